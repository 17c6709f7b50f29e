# SPDX-License-Identifier: MIT
set pagination off
set print address off
break look_here
run
up
print list
print empty
print moved
print taken
print second
print end
print none
# A cell's next points back into the list: the ring is broken there.
set var broken.sentinel->next->next->next->next = broken.sentinel->next->next
print broken
