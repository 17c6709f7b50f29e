/* SPDX-License-Identifier: MIT */
/* Writes list_driver's transcript in the same seven write(2) calls and does
   nothing else: the least that a program writing it can cost. */

#include <string.h>
#include <unistd.h>

static const char *const kWrites[] = {
    "Testing push_back...\n10 20: 10 20 \n",
    "\nTesting back...\n20: 20\n",
    "10 25: 10 25 \n",
    "\nTesting constant back...\n25: 25\n",
    "\nTesting pop_back...\n10: 10 \n",
    ": \n",
    "37: 37 \n",
};

int main(void) {
  for (size_t i = 0; i < sizeof kWrites / sizeof kWrites[0]; ++i) {
    const size_t length = strlen(kWrites[i]);
    if (write(STDOUT_FILENO, kWrites[i], length) != (ssize_t)length) {
      return 1;
    }
  }
  return 0;
}
