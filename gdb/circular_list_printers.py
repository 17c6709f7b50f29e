# SPDX-License-Identifier: MIT
"""gdb pretty-printers for circular_list::List and its iterators.

Load them with `source .../circular_list_printers.py`, or let gdb load them
for a program built with CIRCULAR_LIST_GDB_PRINTERS defined as this file's
path (the CMake target circular_list::gdb_printers defines it): the program
then names this file in its .debug_gdb_scripts section, and gdb sources it
where its auto-load safe-path allows.

    print list      circular_list::List with 3 elements = {10, 20, 30}
    print empty     empty circular_list::List
    print it        circular_list::List iterator to 20
    print list.end()  circular_list::List iterator at end() of list

Every walk along the ring is bounded, so a ring that a fault has broken is
shown up to where it breaks, and marked, rather than followed for ever.
"""

import gdb
import gdb.printing

# The most cells any printer follows: gdb's `print elements` bounds the
# children it shows, not a walk a printer makes on its own to count them.
WALK_LIMIT = 100000


def walk(sentinel):
    """The element cells of the ring closed by `sentinel`, oldest first, and
    what is wrong with the ring, or None: a null link, a next link that
    leads back to a cell already passed, or more cells than WALK_LIMIT."""
    cells = []
    seen = {int(sentinel)}
    cell = sentinel["next"]
    while int(cell) != int(sentinel):
        if int(cell) == 0:
            return cells, f"after {len(cells)} elements, next is null"
        if int(cell) in seen:
            back = next((i for i, c in enumerate(cells)
                         if int(c) == int(cell)), None)
            return cells, (f"after {len(cells)} elements, next leads back "
                           f"to element [{back}]")
        if len(cells) == WALK_LIMIT:
            return cells, f"more than {WALK_LIMIT} elements, not all walked"
        seen.add(int(cell))
        cells.append(cell)
        cell = cell["next"]
    return cells, None


class ListPrinter:
    """A List: its elements, as an array."""

    def __init__(self, value):
        self.sentinel = value["sentinel"]
        self.cells, self.broken = (
            walk(self.sentinel) if int(self.sentinel) != 0 else ([], None))

    def to_string(self):
        if self.broken is not None:
            return f"circular_list::List with a broken ring ({self.broken})"
        if not self.cells:
            return "empty circular_list::List"
        return f"circular_list::List with {len(self.cells)} elements"

    def children(self):
        for i, cell in enumerate(self.cells):
            yield f"[{i}]", cell["value"]

    @staticmethod
    def display_hint():
        return "array"


def lists_in_scope():
    """The Lists the selected frame can see, by name, as (name, sentinel)."""
    try:
        frame = gdb.selected_frame()
        block = frame.block()
    except RuntimeError:
        return
    while block is not None:
        for symbol in block:
            if not symbol.is_variable and not symbol.is_argument:
                continue
            try:
                value = symbol.value(frame)
                kind = value.type.strip_typedefs()
                if kind.code in (gdb.TYPE_CODE_REF, gdb.TYPE_CODE_RVALUE_REF):
                    value = value.referenced_value()
                    kind = value.type.strip_typedefs()
                if kind.unqualified().tag == "circular_list::List":
                    yield symbol.name, value["sentinel"]
            except (gdb.error, RuntimeError):
                continue
        if block.function is not None:
            break
        block = block.superblock


class IteratorPrinter:
    """An iterator: the element it stands on, or that it is end(). A cell
    is known for the sentinel, end(), when it is linked to itself (the end
    of an empty list) or is the sentinel of a List the frame can see."""

    def __init__(self, value):
        self.cell = value["cell_"]

    def to_string(self):
        if int(self.cell) == 0:
            return "circular_list::List iterator that belongs to no list"
        if int(self.cell["next"]) == int(self.cell):
            return "circular_list::List iterator at end() of an empty list"
        for name, sentinel in lists_in_scope():
            if int(sentinel) == int(self.cell):
                return f"circular_list::List iterator at end() of {name}"
        return f"circular_list::List iterator to {int(self.cell['value'])}"


def printers():
    collection = gdb.printing.RegexpCollectionPrettyPrinter("circular_list")
    collection.add_printer("List", "^circular_list::List$", ListPrinter)
    collection.add_printer("iterator",
                           "^circular_list::List::Iterator<(true|false)>$",
                           IteratorPrinter)
    return collection


# Sourced by hand, for every program; auto-loaded, for the program that
# named this file.
gdb.printing.register_pretty_printer(gdb.current_objfile(), printers(),
                                     replace=True)
