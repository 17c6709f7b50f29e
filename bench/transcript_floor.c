/* SPDX-License-Identifier: MIT */
/* Writes list_driver's transcript in the same seven write(2) calls and does
   nothing else: the least that a program writing it can cost. */

#include <string.h>
#include <unistd.h>

#include "transcript_writes.h"

#define WHOLE(piece) piece "\n",
static const char *const kWrites[] = {TRANSCRIPT_WRITES(WHOLE)};

int main(void) {
  for (size_t i = 0; i < sizeof kWrites / sizeof kWrites[0]; ++i) {
    const size_t length = strlen(kWrites[i]);
    if (write(STDOUT_FILENO, kWrites[i], length) != (ssize_t)length) {
      return 1;
    }
  }
  return 0;
}
