# SPDX-License-Identifier: MIT
"""What gdb's printers and lldb's formatters for circular_list::BasicList
agree on: how a ring is walked, what counts as broken, how far a walk goes,
what a list and an iterator are called, and the words each shows. Pure
Python: each debugger hands in a `read` callback that reads one cell, and
shows an element as it shows any value of its type, so the two cannot
drift apart.

A list is one pointer, `sentinel` (beside its allocator, where that has
state); each cell is {value, next, prev}. A sound ring leads from the
sentinel along `next` through every element and back to the sentinel, and
each cell's `prev` is the cell before it. A moved-from list has a null
sentinel and is empty. The sentinel's value is never made, but for a
scalar type, where it is 0.
"""

import re

# The most cells any walk follows, whatever the debugger is told to show:
# a list longer than this is shown as "more than" it, never as broken.
WALK_LIMIT = 100000

# The most frames searched, from the selected one outwards, for the list
# whose end() an iterator is.
FRAME_LIMIT = 64

# What a list is called: List's own name for the instance that is List,
# BasicList<std::int32_t> with std::allocator (std::int32_t is int on
# every target this library is built for), the template's name for any
# other. An iterator's type is that of the lists of its T over every
# allocator, List's too: it is always a BasicList iterator.
LIST = "circular_list::List"
BASIC_LIST = "circular_list::BasicList"
ITERATOR = f"{BASIC_LIST} iterator"

# The names the debuggers give the types, typedefs and qualifiers stripped.
LIST_TYPE = re.compile(r"^circular_list::BasicList<.+>$")
ITERATOR_TYPE = re.compile(
    r"^circular_list::detail::Iterator<circular_list::detail::Node<.+>, ?"
    r"(true|false)>$")
_STD_ALLOCATOR = re.compile(r"^std::(__\w+::)*allocator<")


def list_name(element, allocator):
    """What a BasicList of the type named `element` over the type named
    `allocator` is called (the debugger's names of its two arguments)."""
    if element == "int" and _STD_ALLOCATOR.match(allocator):
        return LIST
    return BASIC_LIST


class Unreadable(Exception):
    """Raised by a `read` callback for a cell it cannot read."""


class Walk:
    """What a bounded walk along a ring found.

    cells: the elements passed, oldest first, as (address, value).
    closed: the ring led back to the sentinel after `cells`.
    broken: what is wrong with the ring, where it breaks, or None.
    unreadable: the sentinel itself could not be read.
    beyond: where none of these holds, the walk stopped at its bound, and
    this is the address of the next element, which it read.
    """

    def __init__(self, cells, closed=False, broken=None, unreadable=False,
                 beyond=None):
        self.cells = cells
        self.closed = closed
        self.broken = broken
        self.unreadable = unreadable
        self.beyond = beyond


def elements(count):
    return f"{count} element" + ("" if count == 1 else "s")


def walk(read, sentinel, limit):
    """Walks the ring closed by the cell at address `sentinel`, over at most
    `limit` elements (and WALK_LIMIT at most), and reads one cell past them,
    so that more elements than shown are known to exist.

    read(address) returns that cell's (value, next, prev), the links as
    addresses (integers) and the value as the debugger's handle on it, or
    raises Unreadable.
    """
    limit = WALK_LIMIT if limit is None else min(limit, WALK_LIMIT)
    if sentinel == 0:
        return Walk([], closed=True)
    try:
        _, address, last_prev = read(sentinel)
    except Unreadable:
        return Walk([], unreadable=True)
    cells = []
    index = {sentinel: None}
    before = sentinel
    while address != sentinel:
        where = f"after {elements(len(cells))}, next"
        if address == 0:
            return Walk(cells, broken=f"{where} is null")
        if address in index:
            return Walk(cells, broken=(
                f"{where} leads back to element [{index[address]}]"))
        try:
            value, following, prev = read(address)
        except Unreadable:
            return Walk(cells, broken=f"{where} is {address:#x}, which "
                        "cannot be read")
        if prev != before:
            return Walk(cells, broken=f"{where} has a prev that does not "
                        "lead back")
        if len(cells) == limit:
            return Walk(cells, beyond=address)
        index[address] = len(cells)
        cells.append((address, value))
        before, address = address, following
    if last_prev != before:
        return Walk(cells, broken=(
            f"after {elements(len(cells))}, the sentinel's prev does not "
            "lead back"))
    return Walk(cells, closed=True)


def list_summary(name, found, sentinel):
    """The one line shown for a list called `name` whose walk found
    `found`."""
    if found.unreadable:
        return f"{name} with an unreadable sentinel at {sentinel:#x}"
    if found.broken is not None:
        return f"{name} with a broken ring ({found.broken})"
    if found.closed and not found.cells:
        return f"empty {name}"
    if found.closed:
        return f"{name} with {elements(len(found.cells))}"
    return f"{name} with more than {elements(len(found.cells))}"


def meets_sentinel(read, cell, following, prev, sentinels):
    """Whether the ring through the cell at address `cell` (whose links are
    `following` and `prev`) leads, along next or along prev, to one of
    `sentinels` within WALK_LIMIT cells in all: then the cell is an element
    of that list, or its end(). Each way stops where the ring breaks."""
    ways = [following, prev]
    seen = {cell}
    for step in range(WALK_LIMIT):
        way = step % 2
        address = ways[way]
        if address is None:
            if ways[1 - way] is None:
                return False
            continue
        if address in sentinels:
            return True
        if address == 0 or address in seen:
            ways[way] = None
            continue
        seen.add(address)
        try:
            _, after, before = read(address)
        except Unreadable:
            ways[way] = None
            continue
        ways[way] = after if way == 0 else before
    return False


def iterator_summary(cell, read, lists, show, is_zero):
    """The one line shown for an iterator standing on the cell at address
    `cell`. `lists` is the lists the debugger can see, as (name, frame,
    sentinel address): those of the selected frame (frame None), then of
    its callers (their frame numbers). show(value) is an element's value
    on one line, as the debugger shows its type; is_zero(value) whether it
    is 0, or None where the type is no scalar.

    A cell is end() when it is one of their sentinels, or when it is linked
    to itself both ways (the sentinel of an empty list); an element when
    its ring leads to one of their sentinels, or where it holds a scalar
    other than 0 (a sentinel holds 0). Any other cell may be either, the
    end() of a list out of sight: a scalar is shown all the same, another
    value is not, as a sentinel's value was never made."""
    if cell == 0:
        return f"{ITERATOR} that belongs to no list"
    lists = list(lists)
    for name, frame, sentinel in lists:
        if sentinel == cell:
            where = "" if frame is None else f" in frame #{frame}"
            return f"{ITERATOR} at end() of {name}{where}"
    try:
        value, following, prev = read(cell)
    except Unreadable:
        return f"{ITERATOR} to an unreadable cell at {cell:#x}"
    if following == cell and prev == cell:
        return f"{ITERATOR} at end() of an empty list"
    zero = is_zero(value)
    if zero is False or meets_sentinel(
            read, cell, following, prev,
            {sentinel for _, _, sentinel in lists if sentinel != 0}):
        return f"{ITERATOR} to {show(value)}"
    if zero:
        return (f"{ITERATOR} to {show(value)}, or at end() of a list out of "
                "sight")
    return f"{ITERATOR} to an element, or at end() of a list out of sight"
