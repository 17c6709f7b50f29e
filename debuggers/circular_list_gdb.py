# SPDX-License-Identifier: MIT
"""gdb pretty-printers for circular_list::BasicList, of any element type
over any allocator (List among them), and its iterators.

Load them with `source .../circular_list_gdb.py`, or let gdb load them for
a program built with CIRCULAR_LIST_GDB_PRINTERS defined as this file's path
(the CMake target circular_list::gdb_printers defines it): the program then
names this file in its .debug_gdb_scripts section, and gdb sources it where
its auto-load safe-path allows. Either way it reads circular_list_ring.py
from its own folder.

    print list      circular_list::List with 3 elements = {10, 20, 30}
    print empty     empty circular_list::List
    print words     circular_list::BasicList with 2 elements = {"ant", "bee"}
    print it        circular_list::BasicList iterator to 20
    print end       circular_list::BasicList iterator at end() of list

Each element is shown as gdb shows a value of its type, with the printers
it has for that type (a std::string's, say). A walk along a ring goes no
further than gdb shows (`set print elements`), so a long list prints at
once, and a ring that a fault has broken is shown up to where it breaks,
and marked.
"""

import os
import types

import gdb
import gdb.printing


def _load_ring():
    """circular_list_ring.py, from beside this file, wherever gdb found it
    (its own folder need not be on sys.path); compiled afresh, so that no
    cache is written beside it."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                        "circular_list_ring.py")
    module = types.ModuleType("circular_list_ring")
    module.__file__ = path
    with open(path, encoding="utf-8") as source:
        exec(compile(source.read(), path, "exec"), module.__dict__)
    return module


ring = _load_ring()


class Cells:
    """Reads cells through `pointer`, a pointer to a cell (a list's
    sentinel or an iterator's cell_), as circular_list_ring's walks want
    them: the links, and the value as a gdb.Value that is read only when
    it is shown."""

    def __init__(self, pointer):
        self.pointer_type = pointer.type

    def __call__(self, address):
        """The cell at `address` as (value, next, prev)."""
        try:
            cell = gdb.Value(address).cast(self.pointer_type).dereference()
            return cell["value"], int(cell["next"]), int(cell["prev"])
        except gdb.MemoryError as error:
            raise ring.Unreadable(address) from error


# The types whose sentinel value is 0.
SCALARS = (gdb.TYPE_CODE_INT, gdb.TYPE_CODE_FLT, gdb.TYPE_CODE_ENUM,
           gdb.TYPE_CODE_PTR, gdb.TYPE_CODE_BOOL, gdb.TYPE_CODE_CHAR)


def is_zero(value):
    """Whether a scalar value is 0 (each of its bytes), or None for a value
    of any other type."""
    kind = value.type.strip_typedefs()
    if kind.code not in SCALARS:
        return None
    memory = gdb.selected_inferior().read_memory(int(value.address),
                                                 kind.sizeof)
    return not any(bytes(memory))


def shown(value):
    """A value on one line, as gdb prints a value of its type."""
    try:
        return value.format_string(pretty_structs=False, pretty_arrays=False)
    except gdb.error as error:
        return f"<error: {error}>"


def list_name(kind):
    """What the list type `kind` (typedefs stripped) is called."""
    try:
        return ring.list_name(str(kind.template_argument(0).strip_typedefs()),
                              str(kind.template_argument(1).strip_typedefs()))
    except RuntimeError:
        return ring.BASIC_LIST


def elements_shown():
    """How many children gdb shows, or None for no limit."""
    if hasattr(gdb, "print_options"):  # gdb 14 on: `print -elements N` too
        return gdb.print_options()["max_elements"] or None
    return gdb.parameter("print elements") or None


class ListPrinter:
    """A list: its elements, as an array."""

    def __init__(self, value):
        sentinel = value["sentinel"]
        self.name = list_name(value.type.strip_typedefs().unqualified())
        self.sentinel = int(sentinel)
        self.found = ring.walk(Cells(sentinel), self.sentinel,
                               elements_shown())

    def to_string(self):
        return ring.list_summary(self.name, self.found, self.sentinel)

    def children(self):
        for i, (_, value) in enumerate(self.found.cells):
            yield f"[{i}]", value

    @staticmethod
    def display_hint():
        return "array"


def lists_in_frame(frame):
    """The lists `frame` can see, by name, as (name, sentinel): its locals
    and arguments, through a reference too, then the globals and statics
    of its source file."""
    try:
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
                if ring.LIST_TYPE.match(kind.unqualified().tag or ""):
                    yield symbol.name, int(value["sentinel"])
            except (gdb.error, RuntimeError):
                continue
        block = block.superblock


def lists_in_sight():
    """The lists of the selected frame, then of its callers, as
    circular_list_ring.iterator_summary wants them."""
    try:
        frame = gdb.selected_frame()
    except gdb.error:
        return
    selected = frame.level()
    for _ in range(ring.FRAME_LIMIT):
        if frame is None:
            return
        level = frame.level()
        for name, sentinel in lists_in_frame(frame):
            yield name, None if level == selected else level, sentinel
        frame = frame.older()


class IteratorPrinter:
    """An iterator: the element it stands on, or that it is end()."""

    def __init__(self, value):
        self.cell = value["cell_"]

    def to_string(self):
        return ring.iterator_summary(int(self.cell), Cells(self.cell),
                                     lists_in_sight(), shown, is_zero)


def printers():
    collection = gdb.printing.RegexpCollectionPrettyPrinter("circular_list")
    collection.add_printer("BasicList", ring.LIST_TYPE.pattern, ListPrinter)
    collection.add_printer("iterator", ring.ITERATOR_TYPE.pattern,
                           IteratorPrinter)
    return collection


# Sourced by hand, for every program; auto-loaded, for the program that
# named this file.
gdb.printing.register_pretty_printer(gdb.current_objfile(), printers(),
                                     replace=True)
