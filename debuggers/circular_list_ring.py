# SPDX-License-Identifier: MIT
"""What gdb's printers and lldb's formatters for circular_list::List agree on:
how a ring is walked, what counts as broken, how far a walk goes, and the
words each shows. Pure Python: each debugger hands in a `read` callback
that reads one cell, so the two cannot drift apart.

A List is one pointer, `sentinel`; each cell is {value, next, prev}. A sound
ring leads from the sentinel along `next` through every element and back to
the sentinel, and each cell's `prev` is the cell before it. A moved-from
List has a null sentinel and is empty.
"""

# The most cells any walk follows, whatever the debugger is told to show:
# a list longer than this is shown as "more than" it, never as broken.
WALK_LIMIT = 100000

# The most frames searched, from the selected one outwards, for the List
# whose end() an iterator is.
FRAME_LIMIT = 64

LIST = "circular_list::List"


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
    addresses (integers), or raises Unreadable.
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


def list_summary(found, sentinel):
    """The one line shown for a List whose walk found `found`."""
    if found.unreadable:
        return f"{LIST} with an unreadable sentinel at {sentinel:#x}"
    if found.broken is not None:
        return f"{LIST} with a broken ring ({found.broken})"
    if found.closed and not found.cells:
        return f"empty {LIST}"
    if found.closed:
        return f"{LIST} with {elements(len(found.cells))}"
    return f"{LIST} with more than {elements(len(found.cells))}"


def iterator_summary(cell, read, lists):
    """The one line shown for an iterator standing on the cell at address
    `cell`. `lists` is the Lists the debugger can see, as (name, frame,
    sentinel address): those of the selected frame (frame None), then of
    its callers (their frame numbers). A cell is end() when it is one of
    their sentinels, or when it is linked to itself both ways (the
    sentinel of an empty list); else it is an element, whose value is
    shown. A sentinel holds 0, so a 0 that no List in sight closes with
    may yet be an end()."""
    what = f"{LIST} iterator"
    if cell == 0:
        return f"{what} that belongs to no list"
    for name, frame, sentinel in lists:
        if sentinel == cell:
            where = "" if frame is None else f" in frame #{frame}"
            return f"{what} at end() of {name}{where}"
    try:
        value, following, prev = read(cell)
    except Unreadable:
        return f"{what} to an unreadable cell at {cell:#x}"
    if following == cell and prev == cell:
        return f"{what} at end() of an empty list"
    if int(value) == 0:
        return f"{what} to 0, or at end() of a list out of sight"
    return f"{what} to {value}"
