# SPDX-License-Identifier: MIT
"""lldb data formatters for circular_list::BasicList, of any element type
over any allocator (List among them), and its iterators.

Load them with one line, in lldb or in ~/.lldbinit:

    command script import .../circular_list_lldb.py

It reads circular_list_ring.py from its own folder, as gdb's printers do,
so both debuggers walk a ring and word what they find alike.

    frame variable list    (circular_list::List) list = circular_list::List
                           with 3 elements { [0] = 10 [1] = 20 [2] = 30 }
    frame variable words   (Words) words = circular_list::BasicList with 2
                           elements { [0] = "ant" [1] = "bee" }
    frame variable it      (...::iterator) it = circular_list::BasicList
                           iterator to 20

Each element is a child of the element type, shown as lldb shows a value
of that type, with the formatters it has for it (a std::string's, say). A
walk along a ring goes no further than lldb shows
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


def member(kind, name, offset=0):
    """(offset, type) of the data member `name` of `kind`, looked for
    through its anonymous members too, or None."""
    for i in range(kind.GetNumberOfFields()):
        field = kind.GetFieldAtIndex(i)
        at = offset + field.GetOffsetInBytes()
        if field.GetName() == name:
            return at, field.GetType()
        if not field.GetName():
            found = member(field.GetType(), name, at)
            if found is not None:
                return found
    return None


# The types whose sentinel value is 0.
SCALARS = (lldb.eTypeClassBuiltin | lldb.eTypeClassEnumeration
           | lldb.eTypeClassPointer)


class Cells:
    """Reads cells of the program that `value` (a list or an iterator)
    belongs to, as circular_list_ring's walks want them: the links of each
    cell with one read, and for its value the cell's address, from which
    the value is made only where it is shown."""

    def __init__(self, value, node_type):
        self.process = value.GetProcess()
        self.target = value.GetTarget()
        self.order = ("little" if self.target.GetByteOrder()
                      == lldb.eByteOrderLittle else "big")
        node_type = node_type.GetCanonicalType()
        self.next, pointer = member(node_type, "next")
        self.prev, _ = member(node_type, "prev")
        self.pointer_size = pointer.GetByteSize()
        self.value, self.value_type = member(node_type, "value")
        self.scalar = bool(self.value_type.GetCanonicalType().GetTypeClass()
                           & SCALARS)

    def _read(self, address, size):
        error = lldb.SBError()
        data = self.process.ReadMemory(address, size, error)
        if error.Fail() or data is None or len(data) != size:
            raise ring.Unreadable(address)
        return data

    def __call__(self, address):
        """The cell at `address` as (value, next, prev): its value is the
        cell's address."""
        start = min(self.next, self.prev)
        links = self._read(address + start,
                           max(self.next, self.prev) - start
                           + self.pointer_size)

        def link(offset):
            offset -= start
            return int.from_bytes(links[offset:offset + self.pointer_size],
                                  self.order)

        return address, link(self.next), link(self.prev)

    def value_at(self, name, address):
        """The element of the cell at `address`, as a child named `name`."""
        return self.target.CreateValueFromAddress(
            name, lldb.SBAddress(address + self.value, self.target),
            self.value_type)

    def is_zero(self, address):
        """Whether the cell's value is a scalar 0 (each of its bytes), or
        None where its type is no scalar."""
        if not self.scalar:
            return None
        try:
            return not any(self._read(address + self.value,
                                      self.value_type.GetByteSize()))
        except ring.Unreadable:
            return None

    def shown(self, address):
        """The cell's value as lldb shows a value of its type, on one
        line."""
        stream = lldb.SBStream()
        self.value_at("value", address).GetDescription(stream)
        _, _, shown = stream.GetData().partition(" = ")
        return " ".join(line.strip() for line in shown.splitlines()
                        if line.strip())


def children_shown(value):
    """How many children lldb shows (target.max-children-count)."""
    debugger = value.GetTarget().GetDebugger()
    setting = lldb.SBDebugger.GetInternalVariableValue(
        "target.max-children-count", debugger.GetInstanceName())
    try:
        return int(setting.GetStringAtIndex(0))
    except (TypeError, ValueError):
        return None


def list_name(value):
    """What the list `value` (or a reference to it) is called."""
    kind = value.GetType()
    if kind.IsReferenceType():
        kind = kind.GetDereferencedType()
    kind = kind.GetCanonicalType().GetUnqualifiedType()
    if kind.GetNumberOfTemplateArguments() < 2:
        return ring.BASIC_LIST
    return ring.list_name(
        kind.GetTemplateArgumentType(0).GetCanonicalType().GetName(),
        kind.GetTemplateArgumentType(1).GetCanonicalType().GetName())


def list_walk(value):
    """(sentinel, Walk, Cells) for a list, its walk bounded by what lldb
    shows."""
    raw = value.GetNonSyntheticValue()
    sentinel = raw.GetChildMemberWithName("sentinel")
    cells = Cells(raw, sentinel.GetType().GetPointeeType())
    address = sentinel.GetValueAsUnsigned(0)
    return address, ring.walk(cells, address, children_shown(raw)), cells


def list_summary(value, _internal_dict):
    sentinel, found, _ = list_walk(value)
    return ring.list_summary(list_name(value.GetNonSyntheticValue()), found,
                             sentinel)


class ListChildren:
    """A list's elements, in order, as children [0], [1], ..."""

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
    """The lists `frame` can see, by name, as (name, sentinel): its locals
    and arguments, through a reference too, then the globals and statics
    of its source file."""
    for variable in frame.GetVariables(True, True, True, True):
        value = variable
        if value.GetType().IsReferenceType():
            value = value.Dereference()
        kind = value.GetType().GetCanonicalType().GetUnqualifiedType()
        if ring.LIST_TYPE.match(kind.GetName() or ""):
            sentinel = value.GetNonSyntheticValue().GetChildMemberWithName(
                "sentinel")
            # lldb names a global "::name"; gdb, as written, "name".
            yield (variable.GetName().removeprefix("::"),
                   sentinel.GetValueAsUnsigned(0))


def lists_in_sight(frame):
    """The lists of `frame`, then of its callers, as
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
                                 lists_in_sight(value.GetFrame()),
                                 cells.shown, cells.is_zero)


def __lldb_init_module(debugger, _internal_dict):
    module = __name__
    lists = f'-x "{ring.LIST_TYPE.pattern}"'
    iterators = f'-x "{ring.ITERATOR_TYPE.pattern}"'
    for command in (
            f"type summary add -w circular_list -e -F {module}.list_summary "
            f"{lists}",
            f"type synthetic add -w circular_list -l {module}.ListChildren "
            f"{lists}",
            f"type summary add -w circular_list -F {module}.iterator_summary "
            f"{iterators}",
            "type category enable circular_list"):
        debugger.HandleCommand(command)
