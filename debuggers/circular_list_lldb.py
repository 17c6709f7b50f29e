# SPDX-License-Identifier: MIT
"""lldb data formatters for circular_list::List and its iterators.

Load them with one line, in lldb or in ~/.lldbinit:

    command script import .../circular_list_lldb.py

It reads circular_list_ring.py from its own folder, as gdb's printers do,
so both debuggers walk a ring and word what they find alike.

    frame variable list    (circular_list::List) list = circular_list::List
                           with 3 elements { [0] = 10 [1] = 20 [2] = 30 }
    frame variable it      (circular_list::List::iterator) it =
                           circular_list::List iterator to 20

A walk along a ring goes no further than lldb shows
(`settings set target.max-children-count N`), so a long list shows at once,
and a ring that a fault has broken is shown up to where it breaks, and
marked.
"""

import os
import types

import lldb


def _load_ring():
    """circular_list_ring.py, from beside this file (its own folder need
    not be on sys.path); compiled afresh, so that no cache is written
    beside it."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                        "circular_list_ring.py")
    module = types.ModuleType("circular_list_ring")
    module.__file__ = path
    with open(path, encoding="utf-8") as source:
        exec(compile(source.read(), path, "exec"), module.__dict__)
    return module


ring = _load_ring()


class Cells:
    """Reads cells of the program that `value` (a List or an iterator)
    belongs to, as circular_list_ring's walks want them: each cell with
    one read of its bytes."""

    def __init__(self, value, node_type):
        self.process = value.GetProcess()
        self.target = value.GetTarget()
        self.size = node_type.GetByteSize()
        self.order = ("little" if self.target.GetByteOrder()
                      == lldb.eByteOrderLittle else "big")
        self.fields = {}
        for i in range(node_type.GetNumberOfFields()):
            field = node_type.GetFieldAtIndex(i)
            self.fields[field.GetName()] = (field.GetOffsetInBytes(),
                                            field.GetType())

    def _field(self, cell, name, signed=False):
        offset, kind = self.fields[name]
        return int.from_bytes(cell[offset:offset + kind.GetByteSize()],
                              self.order, signed=signed)

    def __call__(self, address):
        """The cell at `address` as (value, next, prev)."""
        error = lldb.SBError()
        cell = self.process.ReadMemory(address, self.size, error)
        if error.Fail() or cell is None or len(cell) != self.size:
            raise ring.Unreadable(address)
        return (self._field(cell, "value", signed=True),
                self._field(cell, "next"), self._field(cell, "prev"))

    def value_at(self, name, address):
        """The element of the cell at `address`, as a child named `name`."""
        offset, kind = self.fields["value"]
        return self.target.CreateValueFromAddress(
            name, lldb.SBAddress(address + offset, self.target), kind)


def children_shown(value):
    """How many children lldb shows (target.max-children-count)."""
    debugger = value.GetTarget().GetDebugger()
    setting = lldb.SBDebugger.GetInternalVariableValue(
        "target.max-children-count", debugger.GetInstanceName())
    try:
        return int(setting.GetStringAtIndex(0))
    except (TypeError, ValueError):
        return None


def list_walk(value):
    """(sentinel, Walk, Cells) for a List, its walk bounded by what lldb
    shows."""
    raw = value.GetNonSyntheticValue()
    sentinel = raw.GetChildMemberWithName("sentinel")
    cells = Cells(raw, sentinel.GetType().GetPointeeType())
    address = sentinel.GetValueAsUnsigned(0)
    return address, ring.walk(cells, address, children_shown(raw)), cells


def list_summary(value, _internal_dict):
    sentinel, found, _ = list_walk(value)
    return ring.list_summary(found, sentinel)


class ListChildren:
    """A List's elements, in order, as children [0], [1], ..."""

    def __init__(self, value, _internal_dict):
        self.value = value
        self.addresses = []
        self.cells = None

    def update(self):
        _, found, self.cells = list_walk(self.value)
        self.addresses = [address for address, _ in found.cells]
        if found.beyond is not None:
            self.addresses.append(found.beyond)
        return False

    def num_children(self):
        # One more than shown where the ring goes on, so that lldb marks
        # the children it leaves out.
        return len(self.addresses)

    def has_children(self):
        return bool(self.addresses)

    def get_child_index(self, name):
        try:
            return int(name.lstrip("[").rstrip("]"))
        except ValueError:
            return -1

    def get_child_at_index(self, index):
        if not 0 <= index < len(self.addresses):
            return None
        return self.cells.value_at(f"[{index}]", self.addresses[index])


def lists_in_frame(frame):
    """The Lists `frame` can see, by name, as (name, sentinel): its locals
    and arguments, through a reference too, then the globals and statics
    of its source file."""
    for variable in frame.GetVariables(True, True, True, True):
        value = variable
        if value.GetType().IsReferenceType():
            value = value.Dereference()
        kind = value.GetType().GetCanonicalType().GetUnqualifiedType()
        if kind.GetName() == "circular_list::List":
            sentinel = value.GetNonSyntheticValue().GetChildMemberWithName(
                "sentinel")
            # lldb names a global "::name"; gdb, as written, "name".
            yield (variable.GetName().removeprefix("::"),
                   sentinel.GetValueAsUnsigned(0))


def lists_in_sight(frame):
    """The Lists of `frame`, then of its callers, as
    circular_list_ring.iterator_summary wants them."""
    if frame is None or not frame.IsValid():
        return
    thread = frame.GetThread()
    selected = frame.GetFrameID()
    last = min(thread.GetNumFrames(), selected + ring.FRAME_LIMIT)
    for level in range(selected, last):
        for name, sentinel in lists_in_frame(thread.GetFrameAtIndex(level)):
            yield name, None if level == selected else level, sentinel


def iterator_summary(value, _internal_dict):
    raw = value.GetNonSyntheticValue()
    cell = raw.GetChildMemberWithName("cell_")
    cells = Cells(raw, cell.GetType().GetPointeeType())
    return ring.iterator_summary(cell.GetValueAsUnsigned(0), cells,
                                 lists_in_sight(value.GetFrame()))


def __lldb_init_module(debugger, _internal_dict):
    module = __name__
    lists = '-x "^circular_list::List$"'
    iterators = ('-x "^circular_list::detail::Iterator<'
                 'circular_list::List::Node, ?(true|false)>$"')
    for command in (
            f"type summary add -w circular_list -e -F {module}.list_summary "
            f"{lists}",
            f"type synthetic add -w circular_list -l {module}.ListChildren "
            f"{lists}",
            f"type summary add -w circular_list -F {module}.iterator_summary "
            f"{iterators}",
            "type category enable circular_list"):
        debugger.HandleCommand(command)
