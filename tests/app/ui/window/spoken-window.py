#!/usr/bin/python3
"""The real window as a screen-reader user meets it, through the real Linux stack.

Usage: spoken-window.py PROGRAM SAMPLE_STORE_TOOL [DEMO]

Run under with-accessibility-bus.sh: the program opens on a fresh sample store with
QT_ACCESSIBILITY=1, and everything here goes through AT-SPI as a screen reader's would. The keyboard
chooses the sample store's busiest app and each step in turn. On every step the walk finds controls
without a name, focusable objects that say nothing, grids of Tab stops without the Table interface,
tables whose cells or headers say nothing, and controls heard only as each other. On the overview
and the languages step a Tab cycle must stay under its bound, keep each table one stop and follow
what is seen; on the languages step the board answers the keys a table does, a keyword's detail
takes the focus and gives it back, and a draft's Reject leaves the focus among the drafts. Every
pop-up picker says its choice; Settings and the list of every app have no unnamed Tab stop. With
DEMO (the window signed in to loopback fakes), its pricing step is walked too: the box heard focused
is the one the keyboard is on. A few more checks hold the parts a screen reader once missed: radio
choices, progress, what opens and whether it is open. Prints each problem found and exits 1 when there is any.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
from ctypes import CDLL, POINTER, Structure, byref, c_int, c_long, c_uint, c_ulong, c_void_p

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# This Qt sends one accessibility signal with a signature the bindings don't expect, thousands of
# times; it carries nothing the checks read.
GLib.log_set_handler("dbind", GLib.LogLevelFlags.LEVEL_WARNING, lambda *_: None)

# Keys, as X key symbols.
TAB, RETURN, SPACE, ESCAPE = 0xFF09, 0xFF0D, 0x20, 0xFF1B
LEFT, UP, RIGHT, DOWN = 0xFF51, 0xFF52, 0xFF53, 0xFF54
HOME, END, PAGE_UP, PAGE_DOWN = 0xFF50, 0xFF57, 0xFF55, 0xFF56
# The left Shift and Control keys' codes on the X server's standard keyboard map.
SHIFT_KEYCODE, CONTROL_KEYCODE = 50, 37
COMMA = 0x2C

STEPS = ["Overview", "Main language", "Languages", "Screenshots", "App text", "Pricing", "Ship", "Review"]
# A Tab cycle through the whole window: the sidebar, the step bar, the step (each grid one stop)
# and the footer, with room to spare. The keyword board alone was once 2,041 stops.
TAB_BOUND = 150
# The workspace footer's action on the sample store's languages step.
FOOTER_ACTION = "Continue"
# More Tab stops than this side by side in one container make a grid that should be one stop.
SIBLING_STOPS = 12
# Roles a person acts on; each needs a name.
CONTROLS = {
    Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.RADIO_BUTTON,
    Atspi.Role.LINK, Atspi.Role.COMBO_BOX, Atspi.Role.ENTRY, Atspi.Role.PASSWORD_TEXT,
    Atspi.Role.SPIN_BUTTON, Atspi.Role.SLIDER, Atspi.Role.PAGE_TAB, Atspi.Role.TABLE_COLUMN_HEADER,
    Atspi.Role.LIST_ITEM, Atspi.Role.TABLE_CELL,
}
# Containers a person moves into with Tab, and text a person reads or types in: a focusable one
# needs a name too (a placeholder is no name).
FOCUS_CONTAINERS = {Atspi.Role.LIST, Atspi.Role.TABLE, Atspi.Role.TREE, Atspi.Role.TREE_TABLE,
                    Atspi.Role.TEXT}
CHANGED_COUNTRIES = "Countries the update changed vs everywhere else"
RIVALS = "Keyword ranks against watched competitors"
# Children of a table beyond these are only reached through its Table interface.
TABLE_WALK_CHILDREN = 120


class Problems:
    def __init__(self):
        self.found = []

    def add(self, where, text):
        self.found.append(f"{where}: {text}")


def state_set(accessible):
    try:
        return accessible.get_state_set()
    except GLib.Error:
        return None


def has_state(accessible, state):
    states = state_set(accessible)
    return states is not None and states.contains(state)


def name_of(accessible):
    try:
        return (accessible.get_name() or "").strip()
    except (GLib.Error, AttributeError):
        return ""


def description_of(accessible):
    try:
        return (accessible.get_description() or "").strip()
    except GLib.Error:
        return ""


def role_of(accessible):
    try:
        return accessible.get_role()
    except GLib.Error:
        return None


def role_name(accessible):
    try:
        return accessible.get_role_name()
    except GLib.Error:
        return "gone"


def said(accessible):
    """What a screen reader says of an object, for the messages."""
    if accessible is None:
        return "nothing"
    name = name_of(accessible)
    return f'{role_name(accessible)} "{name}"' if name else f"unnamed {role_name(accessible)}"


def offers(accessible, interface):
    try:
        return accessible is not None and interface in accessible.get_interfaces()
    except GLib.Error:
        return False


def table_of(accessible):
    """The object itself when it offers the Table interface, whose calls it then answers."""
    return accessible if offers(accessible, "Table") else None


def parent_of(accessible):
    try:
        return accessible.get_parent()
    except GLib.Error:
        return None


def focus_x_window(display):
    """Gives the program's biggest mapped window the X input focus, as a window manager would."""
    x11 = CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = c_void_p
    x11.XDefaultRootWindow.restype = c_ulong
    x11.XDefaultRootWindow.argtypes = [c_void_p]
    x11.XQueryTree.argtypes = [c_void_p, c_ulong, POINTER(c_ulong), POINTER(c_ulong),
                               POINTER(POINTER(c_ulong)), POINTER(c_uint)]

    class Attributes(Structure):
        _fields_ = [("x", c_int), ("y", c_int), ("width", c_int), ("height", c_int),
                    ("border_width", c_int), ("depth", c_int), ("visual", c_void_p), ("root", c_ulong),
                    ("class", c_int), ("bit_gravity", c_int), ("win_gravity", c_int),
                    ("backing_store", c_int), ("backing_planes", c_ulong), ("backing_pixel", c_ulong),
                    ("save_under", c_int), ("colormap", c_ulong), ("map_installed", c_int),
                    ("map_state", c_int), ("all_event_masks", c_long), ("your_event_mask", c_long),
                    ("do_not_propagate_mask", c_long), ("override_redirect", c_int), ("screen", c_void_p)]

    x11.XGetWindowAttributes.argtypes = [c_void_p, c_ulong, POINTER(Attributes)]
    x11.XSetInputFocus.argtypes = [c_void_p, c_ulong, c_int, c_ulong]
    x11.XFlush.argtypes = [c_void_p]
    x11.XCloseDisplay.argtypes = [c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        return False
    root, parent, count = c_ulong(), c_ulong(), c_uint()
    children = POINTER(c_ulong)()
    x11.XQueryTree(connection, x11.XDefaultRootWindow(connection), byref(root), byref(parent),
                   byref(children), byref(count))
    best, area = None, 0
    for index in range(count.value):
        attributes = Attributes()
        x11.XGetWindowAttributes(connection, children[index], byref(attributes))
        viewable = attributes.map_state == 2
        if viewable and attributes.width * attributes.height > area:
            best, area = children[index], attributes.width * attributes.height
    if best is not None:
        x11.XSetInputFocus(connection, best, 2, 0)  # RevertToParent, CurrentTime
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)
    return best is not None


def display_answers(display, deadline=15):
    """Waits until the X server takes a connection."""
    x11 = CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = c_void_p
    x11.XCloseDisplay.argtypes = [c_void_p]
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        connection = x11.XOpenDisplay(display.encode())
        if connection:
            x11.XCloseDisplay(connection)
            return True
        time.sleep(0.1)
    return False


class Window:
    """The program under test, and the keyboard and focus as a screen reader follows them."""

    def __init__(self, command, store, home, own_fakes=False):
        environment = dict(os.environ)
        environment.update({
            "QT_QPA_PLATFORM": "xcb", "QT_ACCESSIBILITY": "1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "LUMO_UNDER_TEST": "1", "LUMO_APPEARANCE": "light", "LUMO_REDUCE_MOTION": "1",
            # Signed in through the environment to a workspace address nothing answers, and every
            # other request sent to a proxy that isn't there: nothing reaches the network.
            "LUMO_VANTOR_URL": "http://127.0.0.1:9", "LUMO_VANTOR_TOKEN": "sample-member",
            "http_proxy": "http://127.0.0.1:9", "https_proxy": "http://127.0.0.1:9",
            "HOME": home, "XDG_CONFIG_HOME": home + "/config", "XDG_DATA_HOME": home + "/data",
            "XDG_CACHE_HOME": home + "/cache", "LUMO_DB": store,
        })
        environment.pop("no_proxy", None)
        if own_fakes:
            # The demo serves its own loopback fakes, and its client reaches nothing else.
            for name in ("LUMO_VANTOR_URL", "LUMO_VANTOR_TOKEN", "http_proxy", "https_proxy"):
                environment.pop(name)
        self.log_path = os.path.join(home, "window.log")
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen(command, env=environment, stdout=self.log, stderr=self.log)
        self.focused = None
        # Every object heard focused, in order, for the checks of where the focus passed.
        self.focus_history = []
        self.last_change = time.monotonic()
        self._listeners = []
        self._listen("object:state-changed:focused", self._on_focus)
        for kind in ("object:children-changed", "object:property-change:accessible-name",
                     "object:state-changed:showing"):
            self._listen(kind, self._on_change)
        # The descriptions heard changing, as (object, new description): how this Qt says a change of
        # state.
        self.descriptions = []
        self._listen("object:property-change:accessible-description", self._on_description)
        self.application = self._find_application()
        self.frame = self.application.get_child_at_index(0) if self.application else None
        # The frame reaches the bus before its X window is mapped.
        end = time.monotonic() + 20
        while self.frame and not focus_x_window(os.environ["DISPLAY"]):
            if time.monotonic() > end:
                self.frame = None
            self.pump(0.1)
        self.settle()

    def _listen(self, kind, callback):
        listener = Atspi.EventListener.new(callback)
        listener.register(kind)
        self._listeners.append(listener)

    def _on_focus(self, event):
        if event.detail1 == 1:
            self.focused = event.source
            self.focus_history.append(event.source)

    def _on_change(self, _event):
        self.last_change = time.monotonic()

    def _on_description(self, event):
        self.descriptions.append((event.source, description_of(event.source)))

    def heard_described(self, accessible, word):
        """Whether a change of `accessible`'s description saying `word` reached the bus."""
        return any(source == accessible and word in text.split(", ") for source, text in self.descriptions)

    def _find_application(self, deadline=60):
        end = time.monotonic() + deadline
        while time.monotonic() < end and self.process.poll() is None:
            desktop = Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                application = desktop.get_child_at_index(index)
                if application and name_of(application) == "Vantor Lumo" and application.get_child_count():
                    return application
            self.pump(0.2)
        return None

    def pump(self, seconds):
        """Lets the program's events arrive for a while."""
        end = time.monotonic() + seconds
        context = GLib.MainContext.default()
        while True:
            while context.iteration(False):
                pass
            if time.monotonic() >= end:
                return
            time.sleep(0.01)

    def settle(self, quiet=0.5, longest=25):
        """Waits until the window has changed nothing for `quiet` seconds."""
        end = time.monotonic() + longest
        self.pump(0.05)
        while time.monotonic() < end and time.monotonic() - self.last_change < quiet:
            self.pump(0.05)

    def press(self, key, wait=0.5, shift=False, control=False):
        """Presses a key and waits for the focus to land; answers the focused object."""
        before = self.focused
        self.focused = None
        held = ([SHIFT_KEYCODE] if shift else []) + ([CONTROL_KEYCODE] if control else [])
        for code in held:
            Atspi.generate_keyboard_event(code, None, Atspi.KeySynthType.PRESS)
        Atspi.generate_keyboard_event(key, None, Atspi.KeySynthType.SYM)
        for code in reversed(held):
            Atspi.generate_keyboard_event(code, None, Atspi.KeySynthType.RELEASE)
        end = time.monotonic() + wait
        while self.focused is None and time.monotonic() < end:
            self.pump(0.01)
        self.pump(0.02)
        if self.focused is None:
            self.focused = before
        return self.focused

    def tab_to(self, wanted, limit=80, backwards=False):
        for _ in range(limit):
            focused = self.press(TAB, wait=1.0, shift=backwards)
            if focused is not None and wanted(focused):
                return focused
        return None

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()


def ancestors(accessible, top):
    chain = []
    current = accessible
    for _ in range(60):
        current = parent_of(current)
        if current is None or current == top:
            break
        chain.append(current)
    return chain


def place_in(table, cell):
    try:
        index = cell.get_index_in_parent()
        return table.get_row_at_index(index), table.get_column_at_index(index)
    except (GLib.Error, AttributeError):
        return None


def context_of(accessible, top):
    """What a screen reader gives on the way to an object: its named containers, outermost first, and
    for a table's cell its row's header."""
    context = [name_of(a) for a in reversed(ancestors(accessible, top)) if name_of(a)]
    table = table_of(parent_of(accessible))
    place = place_in(table, accessible) if table is not None else None
    if place is not None and place[0] >= 0:
        try:
            context.append(name_of(table.get_row_header(place[0])))
        except GLib.Error:
            pass
    return tuple(context)


def walk(root, table_children=TABLE_WALK_CHILDREN):
    """Every showing object under `root`, depth first; a table's children only up to a few."""
    found = []

    def visit(accessible, depth):
        if depth > 60:
            return
        try:
            count = accessible.get_child_count()
        except GLib.Error:
            return
        if depth > 0 and not has_state(accessible, Atspi.StateType.SHOWING):
            return
        found.append(accessible)
        if role_of(accessible) == Atspi.Role.MENU_BAR:
            return
        if table_of(accessible) is not None:
            count = min(count, table_children)
        for index in range(count):
            try:
                child = accessible.get_child_at_index(index)
            except GLib.Error:
                continue
            if child is not None:
                visit(child, depth + 1)

    visit(root, 0)
    return found


def where_in(accessible, top):
    return " › ".join(context_of(accessible, top)) or "the window"


def check_names(where, objects, top, problems):
    """No control without a name, no focusable object that says nothing, no controls heard only as
    each other."""
    heard = {}
    for accessible in objects:
        role = role_of(accessible)
        name = name_of(accessible)
        focusable = has_state(accessible, Atspi.StateType.FOCUSABLE)
        if (role in CONTROLS or (focusable and role in FOCUS_CONTAINERS)) and not name:
            problems.add(where, f"a {role_name(accessible)} without a name, in {where_in(accessible, top)}")
        elif focusable and not name and not description_of(accessible):
            problems.add(where, f"a focusable {role_name(accessible)} that says nothing, in "
                                f"{where_in(accessible, top)}")
        if name and role in CONTROLS and role not in (Atspi.Role.LIST_ITEM, Atspi.Role.TABLE_CELL):
            heard.setdefault((context_of(accessible, top), name), []).append(accessible)
        if name == "What this means" and not name_of(parent_of(accessible)):
            problems.add(where, f"an info button that doesn't say which figure it explains, in "
                                f"{where_in(accessible, top)}")
    for (context, name), same in heard.items():
        if len(same) > 1:
            where_said = " › ".join(context) or "the window"
            problems.add(where, f'{len(same)} {role_name(same[0])}s are all heard as "{name}" in {where_said}')


def check_grids(where, objects, problems):
    """A container of many Tab stops side by side is a grid: one Tab stop with the Table interface."""
    for accessible in objects:
        if role_of(accessible) == Atspi.Role.TABLE or table_of(accessible) is not None:
            check_table(where, accessible, problems)
            continue
        count = accessible.get_child_count()
        if count <= SIBLING_STOPS:
            continue
        buttons = sum(1 for index in range(min(count, 200))
                      if role_of(accessible.get_child_at_index(index)) == Atspi.Role.PUSH_BUTTON and
                      has_state(accessible.get_child_at_index(index), Atspi.StateType.FOCUSABLE))
        if buttons > SIBLING_STOPS:
            problems.add(where, f"{said(accessible)} holds {buttons} buttons side by side, each its own Tab "
                                "stop, and no Table interface")


def check_table(where, accessible, problems):
    """A table says what it is, and each cell of its first rows says what it holds under a named
    column header."""
    table = table_of(accessible)
    if table is None:
        problems.add(where, f"{said(accessible)} has no Table interface")
        return
    try:
        rows, columns = table.get_n_rows(), table.get_n_columns()
    except GLib.Error as error:
        problems.add(where, f"{said(accessible)} fails its Table interface: {error.message}")
        return
    if not name_of(accessible):
        problems.add(where, "a table without a name")
    if accessible.get_child_count() and (rows < 1 or columns < 1):
        problems.add(where, f"{said(accessible)} has children but {rows} rows and {columns} columns")
    for row in range(min(rows, 2)):
        for column in range(columns):
            cell = table.get_accessible_at(row, column)
            if cell is not None and not name_of(cell):
                problems.add(where, f"{said(accessible)}: the cell at row {row + 1}, column {column + 1} "
                                    "says nothing")
    for column in range(columns):
        header = table.get_column_header(column)
        if header is not None and not name_of(header):
            problems.add(where, f"{said(accessible)}: column {column + 1}'s header says nothing")


def check_headed_table(where, objects, name, problems):
    """A small grid of figures is a table whose first cell is heard with its row's and column's header."""
    table = next((accessible for accessible in objects if name_of(accessible) == name and
                  role_of(accessible) == Atspi.Role.TABLE and table_of(accessible) is not None), None)
    if table is None:
        problems.add(where, f'no table named "{name}"')
        return
    try:
        cell = table.get_accessible_at(0, 0)
        headers = [table.get_row_header(0), table.get_column_header(0)]
    except GLib.Error as error:
        problems.add(where, f'the table "{name}" fails its Table interface: {error.message}')
        return
    if cell is None or not name_of(cell) or not all(header is not None and name_of(header) for header in headers):
        problems.add(where, f'the table "{name}"\'s first cell {said(cell)} is not heard with a row and a '
                            "column header")


def check_table_keys(window, where, name, problems, required=True):
    """A table is one Tab stop, on a cell heard with its row's and column's header, and the arrows
    move over its cells."""
    def in_table(accessible):
        return name_of(parent_of(accessible)) == name and table_of(parent_of(accessible)) is not None

    cell = window.tab_to(in_table, limit=TAB_BOUND)
    if cell is None:
        if required:
            problems.add(where, f'Tab never lands on a cell of the table "{name}"')
        return
    table = table_of(parent_of(cell))
    place = place_in(table, cell)
    headers = [table.get_row_header(place[0]), table.get_column_header(place[1])] if place else []
    if not name_of(cell) or len(headers) < 2 or not all(name_of(header) for header in headers):
        problems.add(where, f'the focused cell {said(cell)} of "{name}" is not heard with a row and a column '
                            "header")
    for key, (rows, columns) in [(RIGHT, (0, 1)), (DOWN, (1, 0)), (LEFT, (0, -1)), (UP, (-1, 0))]:
        before = place_in(table, window.focused)
        after = place_in(table, window.press(key))
        if before is None or after != (before[0] + rows, before[1] + columns):
            problems.add(where, f'an arrow key in "{name}" moves from {before} to {after}, not by one cell')
            return


def tab_cycle(window, start, bound):
    """The Tab stops from `start` until the focus comes back to it, or `bound` stops; a cycle that
    doesn't come back is walked back with Shift+Tab."""
    stops = []
    for _ in range(bound):
        focused = window.press(TAB, wait=1.0)
        if focused is None or focused == start:
            return stops
        stops.append(focused)
    window.tab_to(lambda accessible: accessible == start, limit=bound + 1, backwards=True)
    return stops


def check_cycle(where, stops, problems):
    """Under the bound, and each table one stop."""
    if len(stops) >= TAB_BOUND:
        problems.add(where, f"a Tab cycle takes more than {TAB_BOUND} presses")
    per_table = []
    for stop in stops:
        parent = parent_of(stop)
        if table_of(parent) is None:
            continue
        known = next((entry for entry in per_table if entry[0] == parent), None)
        if known is None:
            per_table.append([parent, 0])
            known = per_table[-1]
        known[1] += 1
    for table, count in per_table:
        if count > 1:
            problems.add(where, f'the table "{name_of(table)}" is {count} Tab stops, not one')


def first_index(stops, wanted):
    return next((index for index, stop in enumerate(stops) if wanted(stop)), None)


def check_overview(window, button, objects, problems):
    where = "Overview"
    stops = tab_cycle(window, button, TAB_BOUND)
    check_cycle(where, stops, problems)
    # What is seen first is reached first: the top card before the update's agent buttons below it.
    review = first_index(stops, lambda stop: name_of(stop) == "Open the review")
    agents = first_index(stops, lambda stop: name_of(stop).startswith("Run with") or
                         name_of(stop) == "Review performance")
    if review is None or agents is None or review > agents:
        problems.add(where, '"Open the review" at the top is not reached before the buttons below it')
    # One metric of several is chosen: a radio button in a named group.
    seen = next((accessible for accessible in objects if name_of(accessible) == "Seen" and
                 role_of(accessible) in (Atspi.Role.RADIO_BUTTON, Atspi.Role.CHECK_BOX)), None)
    if seen is None or role_of(seen) != Atspi.Role.RADIO_BUTTON or not name_of(parent_of(seen)):
        problems.add(where, f'the chart\'s "Seen" choice is {said(seen)} in {said(parent_of(seen))}, not a '
                            "radio button in a named group")


def check_languages(window, button, problems):
    where = "Languages"
    stops = tab_cycle(window, button, TAB_BOUND)
    check_cycle(where, stops, problems)
    footer = first_index(stops, lambda stop: name_of(stop) == FOOTER_ACTION)
    rejects = [index for index, stop in enumerate(stops) if name_of(stop) == "Reject"]
    if footer is None:
        problems.add(where, f'Tab never reaches the footer\'s "{FOOTER_ACTION}"')
    if not rejects:
        problems.add(where, "Tab never reaches a language draft's Reject")
    if footer is not None and rejects and footer < rejects[-1]:
        problems.add(where, "Tab reaches the footer before the drafts above it")
    check_draft_texts(where, stops, window.frame, " listing draft by ", {"Name", "Why these words"}, problems)
    board = next((parent_of(stop) for stop in stops if table_of(parent_of(stop)) is not None and
                  "keyword" in name_of(parent_of(stop)).lower()), None)
    if board is None:
        problems.add(where, "Tab never lands inside the keyword board as a table")
        return
    check_board_keys(window, board, problems)
    check_reject(window, problems)
    check_purchase_reject(window, problems)


# Most Tab stops one draft may take: a few texts and its decisions, never one per word.
DRAFT_STOPS = 14


def check_draft_texts(where, stops, top, card, texts, problems):
    """Tab reaches each text a draft asks a decision on, heard with what it is, in a few stops."""
    inside = [stop for stop in stops if any(card in name for name in groups_around(stop, top))]
    first = next((name for name in groups_around(inside[0], top) if card in name), None) if inside else None
    stops_of_first = [stop for stop in inside if first in groups_around(stop, top)]
    heard = {description_of(stop).split(",")[0] for stop in stops_of_first if name_of(stop)}
    if not texts <= heard:
        problems.add(where, f"Tab reaches no {sorted(texts - heard)} of the draft {first or card!r} "
                            f"(only {sorted(heard)})")
    if len(stops_of_first) > DRAFT_STOPS:
        problems.add(where, f"the draft {first!r} takes {len(stops_of_first)} Tab stops")


def check_main_language(window, button, problems):
    where = "Main language"
    stops = tab_cycle(window, button, TAB_BOUND)
    heard = {description_of(stop) for stop in stops if name_of(stop)}
    for text in ("Keywords", "Why these words"):
        if text not in heard:
            problems.add(where, f'Tab never reaches the proposal\'s "{text}"')


def check_board_keys(window, board, problems):
    where = "Languages board"
    table = table_of(board)
    focused = window.tab_to(lambda accessible: parent_of(accessible) == board, limit=TAB_BOUND)
    if focused is None:
        problems.add(where, "Tab doesn't come back to the board")
        return
    start = place_in(table, focused)
    row_header = table.get_row_header(start[0]) if start else None
    column_header = table.get_column_header(start[1]) if start else None
    if not name_of(row_header) or not name_of(column_header):
        problems.add(where, f"the focused square ({said(focused)}) has no named row and column header")
    for key, (rows, columns) in [(RIGHT, (0, 1)), (DOWN, (1, 0)), (LEFT, (0, -1)), (UP, (-1, 0))]:
        before = place_in(table, window.focused)
        after = place_in(table, window.press(key))
        if before is None or after is None or after != (before[0] + rows, before[1] + columns):
            problems.add(where, f"an arrow key moves from {before} to {after}, not by one square")
    end = place_in(table, window.press(END))
    if end is None or end[1] != table.get_n_columns() - 1:
        problems.add(where, "End doesn't go to the row's last square")
    home = place_in(table, window.press(HOME))
    if home is None or home[1] != 0:
        problems.add(where, "Home doesn't go to the row's first square")
    paged = place_in(table, window.press(PAGE_DOWN))
    if paged is None or home is None or paged[0] <= home[0] + 1:
        problems.add(where, "Page Down doesn't move down a page of rows")
    # Return opens the square's detail, Escape closes it again.
    def detail_shown():
        return any(name_of(accessible) == "All countries" for accessible in walk(window.frame, table_children=0))

    check_detail(window, board, detail_shown, problems)
    # Up from the first row reaches the country headers; Return sorts by one, which then says so.
    window.press(PAGE_UP)
    window.press(PAGE_UP)
    header = window.press(UP)
    if role_of(header) != Atspi.Role.TABLE_COLUMN_HEADER:
        problems.add(where, f"Up from the first row reaches {said(header)}, not a column header")
        return
    sorted_by = name_of(header)
    window.press(RETURN)
    window.settle(quiet=0.4, longest=5)
    header = next((accessible for accessible in walk(board) if name_of(accessible) == sorted_by), None)
    if header is None or not has_state(header, Atspi.StateType.SELECTED):
        problems.add(where, "the column the board is sorted by doesn't say it is sorted")


def groups_around(accessible, top):
    """The names of the named groups around an object, innermost first."""
    return [name_of(a) for a in ancestors(accessible, top)
            if role_of(a) in (Atspi.Role.PANEL, Atspi.Role.GROUPING) and name_of(a)]


def check_detail(window, board, detail_shown, problems):
    """Return on a square moves the focus into its detail, named by the keyword; Tab reaches its
    figures, each in a group named by its caption; Escape from inside closes it and returns to the
    square."""
    where = "Keyword detail"
    square = window.focused
    window.press(RETURN)
    window.settle(quiet=0.4, longest=5)
    if not detail_shown():
        problems.add(where, "Return on a square opens no keyword detail")
        return
    named = groups_around(window.focused, window.frame)
    if parent_of(window.focused) == board or not named:
        problems.add(where, f"opening it leaves the focus on {said(window.focused)}, not inside a detail "
                            "named by its keyword")
        return
    detail = named[-1]
    captions = set()
    for _ in range(12):
        around = groups_around(window.press(TAB), window.frame)
        if detail not in around:
            break
        captions.update(around)
        if "Competition" in captions:
            break
    if not {"Your rank", "Competition"} <= captions:
        problems.add(where, f'Tab reaches no figure under the captions "Your rank" and "Competition" in '
                            f'"{detail}" (only {sorted(captions)})')
    window.focus_history.clear()
    window.press(ESCAPE)
    window.settle(quiet=0.4, longest=5)
    if detail_shown():
        problems.add(where, "Escape from inside doesn't close the keyword detail")
    if any("Search apps" in (name_of(a), description_of(a)) for a in window.focus_history):
        problems.add(where, 'closing it passes the focus through "Search apps" on the way to the square')
    if window.focused != square and parent_of(window.focused) != board:
        problems.add(where, f"closing it leaves the focus on {said(window.focused)}, not the square")


def check_reject(window, problems):
    """A draft's Reject leaves the focus among the drafts, on something that says what happened."""
    where = "Languages drafts"
    reject = window.tab_to(lambda accessible: name_of(accessible) == "Reject", limit=TAB_BOUND)
    if reject is None:
        problems.add(where, "Tab never reaches a draft's Reject")
        return
    window.press(SPACE)
    window.settle(quiet=0.5, longest=8)
    focused = window.focused
    named = [name for name in groups_around(focused, window.frame) if "draft" in name]
    if not has_state(focused, Atspi.StateType.FOCUSED) or not name_of(focused) or \
            not (named or name_of(focused) == "Language drafts"):
        problems.add(where, f"after a Reject the focus is on {said(focused)}, not on a named object "
                            "among the drafts")
    elif "rejected" not in description_of(focused) and not named:
        problems.add(where, f"after a Reject {said(focused)} doesn't say the draft was rejected")


def check_purchase_reject(window, problems):
    """A purchase draft's Reject leaves the focus among the purchase drafts, saying which was rejected."""
    where = "Languages purchase drafts"
    reject = window.tab_to(lambda accessible: name_of(accessible) == "Reject" and
                           any(" text of " in name for name in groups_around(accessible, window.frame)),
                           limit=TAB_BOUND)
    if reject is None:
        problems.add(where, "Tab never reaches a purchase draft's Reject")
        return
    card = next(name for name in groups_around(reject, window.frame) if " text of " in name)
    window.press(SPACE)
    window.settle(quiet=0.5, longest=8)
    focused = window.focused
    if not has_state(focused, Atspi.StateType.FOCUSED) or name_of(focused) != "In-app purchases" or \
            description_of(focused) != f"{card} rejected":
        problems.add(where, f'after a Reject on "{card}" the focus is on {said(focused)} '
                            f'("{description_of(focused)}"), not on the purchase drafts saying it was rejected')


def check_pickers(where, objects, problems):
    """A pop-up picker says its current choice, which this Qt carries only in a name or description."""
    for accessible in objects:
        if role_of(accessible) == Atspi.Role.COMBO_BOX and not description_of(accessible):
            problems.add(where, f"the picker {said(accessible)} doesn't say its current choice")


def check_screenshots(objects, problems):
    where = "Screenshots"
    bars = [accessible for accessible in objects if role_of(accessible) == Atspi.Role.PROGRESS_BAR]
    if not any(offers(accessible, "Value") and accessible.get_current_value() > 0 and name_of(accessible)
               for accessible in bars):
        problems.add(where, "the steps' progress is no progress bar with a value")
    strip = next((accessible for accessible in objects if name_of(accessible) == "Steps" and
                  accessible.get_child_count()), None)
    if strip is None or not all(description_of(strip.get_child_at_index(index))
                                for index in range(strip.get_child_count())):
        problems.add(where, "the steps don't say whether each is done")


def check_app_text(window, objects, problems):
    """A language tile opens its drafts however it is pressed, and says whether they are open."""
    where = "App text"
    tiles = [accessible for accessible in objects if has_state(accessible, Atspi.StateType.EXPANDABLE)
             and role_of(accessible) == Atspi.Role.PUSH_BUTTON and "translated" in name_of(accessible)]
    if not tiles:
        problems.add(where, "no language tile says it opens its drafts")
        return
    tile = tiles[0]
    language = name_of(tile).split(",")[0]
    window.descriptions.clear()
    tile.do_action(0)
    window.settle(quiet=0.4, longest=5)
    if not window.heard_described(tile, "expanded"):
        problems.add(where, f"opening {said(tile)} is never heard: no change saying it is expanded")
    opened = walk(window.frame)
    if not any(name_of(accessible).startswith(language + ":") for accessible in opened):
        problems.add(where, f"the screen reader's press on {said(tile)} opens no drafts")
    if not any(role_of(accessible) == Atspi.Role.LIST and name_of(accessible) == f"{language} drafts"
               for accessible in opened):
        problems.add(where, f'the drafts {said(tile)} opens are no list named "{language} drafts"')
    if not has_state(tile, Atspi.StateType.EXPANDED):
        problems.add(where, f"{said(tile)} doesn't say its drafts are open")
    tile.do_action(0)
    window.settle(quiet=0.4, longest=5)


def check_pricing(objects, problems):
    where = "Pricing"
    rows = [accessible for accessible in objects if name_of(accessible) == "Pro Lifetime" and
            role_of(accessible) == Atspi.Role.PUSH_BUTTON]
    if not rows or not all(has_state(row, Atspi.StateType.EXPANDABLE) for row in rows):
        problems.add(where, "a price change that opens doesn't say whether it is open")


def check_price_choices(window, problems):
    """The countries whose prices change are chosen with the arrows and Space: what is heard focused
    is the box the keyboard is on, named by its country, and Space is heard ticking it."""
    where = "Pricing table"

    def in_table(accessible):
        return "Prices by country" in (name_of(accessible), name_of(parent_of(accessible)))

    # The table takes the focus, then tells which of its boxes has it.
    window.tab_to(in_table, limit=TAB_BOUND)
    window.pump(0.3)
    focused = window.focused
    if not in_table(focused) or name_of(focused) == "Prices by country":
        problems.add(where, f'Tab never lands on a box inside a table named "Prices by country" ({said(focused)})')
        return
    table = table_of(parent_of(focused))
    columns = [name_of(table.get_column_header(column)) for column in range(table.get_n_columns())]
    suggested = columns.index("Suggested") if "Suggested" in columns else None
    for _ in range(4):
        before = place_in(table, focused)
        focused = window.press(DOWN)
        place = place_in(table, focused)
        header = table.get_row_header(place[0]) if place else None
        if before is None or place is None or place[0] != before[0] + 1:
            problems.add(where, f"Down moves the focus heard from row {before} to {place}, not the next row")
            return
        price = name_of(table.get_accessible_at(place[0], suggested)) if suggested is not None else ""
        country = name_of(header).split(",")[0]
        if role_of(focused) != Atspi.Role.CHECK_BOX or not country or not price or \
                not name_of(focused).startswith(country) or price not in name_of(focused):
            problems.add(where, f"the focus is heard as {said(focused)} in the row of {said(header)}, not as "
                                f'that row\'s box with its country and suggested price "{price}"')
            return
    window.focus_history.clear()
    window.press(RIGHT)
    if any(accessible != focused for accessible in window.focus_history):
        problems.add(where, f"Right from {said(focused)} is heard moving to {said(window.focus_history[0])}")
    checked = has_state(focused, Atspi.StateType.CHECKED)
    window.press(SPACE)
    window.settle(quiet=0.3, longest=3)
    if has_state(focused, Atspi.StateType.CHECKED) == checked:
        problems.add(where, f"Space on {said(focused)} is not heard ticking it")


def check_demo_pricing(demo, work, problems):
    """The pricing step as a signed-in owner meets it, in the demo signed in to loopback fakes."""
    home = os.path.join(work, "demo-home")
    os.makedirs(home)
    store = os.path.join(work, "Demo.sqlite")
    window = Window([demo, store], store, home, own_fakes=True)
    try:
        if window.frame is None:
            problems.add("Pricing table", "the demo window never reached the accessibility bus")
            return
        button = window.tab_to(lambda accessible: role_of(accessible) == Atspi.Role.PUSH_BUTTON and
                               name_of(accessible) == "Pricing", limit=TAB_BOUND)
        if button is None:
            problems.add("Pricing table", "Tab never reaches the Pricing step in the demo")
            return
        window.press(SPACE)
        window.settle()
        check_price_choices(window, problems)
    finally:
        window.close()


def check_colour_by(window, problems):
    """Tab lands on the chosen segment of "Colour by", and an arrow chooses the next one."""
    where = "Review"
    in_picker = lambda accessible: name_of(parent_of(accessible)) == "Colour by"
    chosen = window.tab_to(in_picker, limit=TAB_BOUND)
    if chosen is None:
        problems.add(where, 'Tab never lands inside "Colour by"')
        return
    if not has_state(chosen, Atspi.StateType.CHECKED):
        problems.add(where, f'Tab lands on {said(chosen)} in "Colour by", not on the chosen segment')
        return
    moved = window.press(RIGHT)
    if moved == chosen or not in_picker(moved) or not has_state(moved, Atspi.StateType.CHECKED):
        problems.add(where, f'Right from {said(chosen)} in "Colour by" lands on {said(moved)}, not on the next '
                            "segment, chosen")
    window.press(LEFT)


def check_step(window, step, button, problems):
    objects = walk(window.frame)
    check_names(step, objects, window.frame, problems)
    check_grids(step, objects, problems)
    check_pickers(step, objects, problems)
    extra = {
        "Overview": lambda: (check_overview(window, button, objects, problems),
                             check_headed_table(step, objects, CHANGED_COUNTRIES, problems),
                             check_table_keys(window, step, CHANGED_COUNTRIES, problems),
                             check_table_keys(window, step, "Every country", problems, required=False),
                             check_table_keys(window, step, RIVALS, problems, required=False)),
        "Languages": lambda: (check_headed_table(step, objects, "Now and proposed", problems),
                              check_languages(window, button, problems),
                              check_table_keys(window, step, "Now and proposed", problems)),
        "Main language": lambda: check_main_language(window, button, problems),
        "Screenshots": lambda: check_screenshots(objects, problems),
        "App text": lambda: check_app_text(window, objects, problems),
        "Pricing": lambda: check_pricing(objects, problems),
        "Review": lambda: check_colour_by(window, problems),
    }
    if step in extra:
        extra[step]()


def choose_busiest_app(window, problems):
    """Tab from the search field to the list of apps, heard as its current app, then down to the
    busiest one."""
    if window.tab_to(lambda accessible: name_of(accessible) == "Search apps" or
                     description_of(accessible) == "Search apps") is None:
        problems.add("Sidebar", "Tab never reaches the search field")
        return False
    window.press(TAB, wait=1.0)
    window.pump(0.3)
    if role_of(window.focused) != Atspi.Role.LIST_ITEM:
        problems.add("Sidebar", f"Tab into the list of apps is heard as {said(window.focused)}, not its app")
    for _ in range(10):
        focused = window.press(DOWN)
        if name_of(focused) == "Chess Clock Pro":
            window.settle()
            return True
    problems.add("Sidebar", "the arrow keys never reach Chess Clock Pro in the list of apps")
    return False


# Step changes made from inside a step: the step it starts on, the control (what it is, how it is
# found), the step it goes to, and what the landing says happened.
VERDICT_GROUPS = {"Keep", "Replace", "Try", "Watch"}
STEP_CHANGES = [
    ("Overview", "a keyword chip", lambda a: role_of(a) == Atspi.Role.PUSH_BUTTON and
     bool(VERDICT_GROUPS & set(groups_around(a, None)[:2])), "Languages", ""),
    ("Main language", '"See the review"', lambda a: name_of(a) == "See the review", "Review", ""),
    ("Main language", 'the footer\'s "Approve …"', lambda a: name_of(a).startswith("Approve "), "Languages", "approved"),
    ("Languages", 'the footer\'s "Continue"', lambda a: name_of(a) == "Continue", "Screenshots", ""),
    ("Screenshots", 'the footer\'s "Continue"', lambda a: name_of(a) == "Continue", "App text", ""),
]


def step_button(window, step):
    return next((a for a in walk(window.frame, table_children=0) if role_of(a) == Atspi.Role.PUSH_BUTTON and
                 name_of(a) == step and name_of(parent_of(a)) != f"{step} step"), None)


def check_step_changes(window, problems):
    """A step changed from inside a step lands the focus on a named object inside the new step that
    says where the user is, never passing the window's top; a second Space there runs nothing."""
    for start, control, wanted, target, happened in STEP_CHANGES:
        where = f"{start} › {control}"
        button = step_button(window, start)
        if button is None:
            problems.add(where, f'no step button "{start}"')
            continue
        button.do_action(0)
        window.settle(quiet=0.4, longest=8)
        if window.tab_to(wanted, limit=TAB_BOUND) is None:
            problems.add(where, "Tab never reaches it")
            continue
        window.focus_history.clear()
        window.press(SPACE)
        window.settle(quiet=0.5, longest=8)
        passed = [a for a in window.focus_history if "Search apps" in (name_of(a), description_of(a))]
        landed = window.focused
        inside = f"{target} step" in [name_of(a) for a in ancestors(landed, window.frame)]
        if passed:
            problems.add(where, 'the focus passes through "Search apps" on the way to the next step')
        if not inside or not name_of(landed) or not has_state(landed, Atspi.StateType.FOCUSED):
            problems.add(where, f"the focus lands on {said(landed)} in {where_in(landed, window.frame)}, not "
                                f'on a named object inside the "{target}" step')
            continue
        if target not in description_of(landed) or happened not in description_of(landed):
            problems.add(where, f'{said(landed)} says "{description_of(landed)}", not that this is {target}'
                                + (f" and the draft {happened}" if happened else ""))
        window.press(SPACE)
        window.settle(quiet=0.3, longest=3)
        if window.focused != landed:
            problems.add(where, f"a second Space moves the focus to {said(window.focused)}")


def check_settings(window, problems):
    """Each Settings tab opens with nothing unnamed to Tab to, and its pickers say their choice."""
    window.press(COMMA, wait=1.0, control=True)
    window.settle(quiet=0.4, longest=5)
    settings = None
    for index in range(window.application.get_child_count()):
        child = window.application.get_child_at_index(index)
        if name_of(child) == "Settings" and has_state(child, Atspi.StateType.SHOWING):
            settings = child
    if settings is None:
        problems.add("Settings", "Ctrl+, opens no Settings window")
        return
    for _ in range(3):
        tab = next((a for a in walk(settings) if role_of(a) == Atspi.Role.PAGE_TAB and
                    has_state(a, Atspi.StateType.SELECTED)), None)
        where = f"Settings › {name_of(tab) or 'a tab'}"
        objects = walk(settings)
        check_names(where, objects, settings, problems)
        check_pickers(where, objects, problems)
        if window.tab_to(lambda accessible: role_of(accessible) in (Atspi.Role.PAGE_TAB, Atspi.Role.PAGE_TAB_LIST),
                         limit=40) is None:
            problems.add(where, "Tab never reaches the tabs")
            break
        window.press(RIGHT)
        window.settle(quiet=0.3, longest=3)
    window.press(ESCAPE)
    window.settle(quiet=0.3, longest=3)
    focus_x_window(os.environ["DISPLAY"])
    window.pump(0.3)


def check_all_apps(window, problems):
    """The list of every app has nothing unnamed to Tab to, and no controls heard only as each other."""
    if window.tab_to(lambda accessible: role_of(accessible) == Atspi.Role.LIST_ITEM and
                     role_of(parent_of(accessible)) == Atspi.Role.LIST, limit=TAB_BOUND) is None:
        problems.add("All apps", "Tab never comes back to the list of apps")
        return
    for _ in range(12):
        if name_of(window.press(UP)) == "All apps":
            break
    window.press(SPACE)
    window.settle()
    objects = walk(window.frame)
    check_names("All apps", objects, window.frame, problems)
    check_pickers("All apps", objects, problems)
    stops = tab_cycle(window, window.focused, TAB_BOUND)
    for stop in stops:
        if not name_of(stop) and not description_of(stop):
            problems.add("All apps", f"Tab stops at {said(stop)} in {where_in(stop, window.frame)}, which says nothing")


def run(window, problems):
    if not choose_busiest_app(window, problems):
        return
    button = window.tab_to(lambda accessible: role_of(accessible) == Atspi.Role.PUSH_BUTTON and
                           name_of(accessible) == STEPS[0])
    for step in STEPS:
        if name_of(button) != step:
            problems.add(step, "Tab from the step before doesn't reach this step's button")
            return
        window.descriptions.clear()
        already = has_state(button, Atspi.StateType.SELECTED)
        window.press(SPACE)
        window.settle()
        if not already and not window.heard_described(button, "selected"):
            problems.add(step, f"choosing {said(button)} is never heard: no change saying it is selected")
        check_step(window, step, button, problems)
        if window.focused != button:
            window.tab_to(lambda accessible: accessible == button, limit=TAB_BOUND)
        button = window.press(TAB, wait=1.0)
    check_step_changes(window, problems)
    check_settings(window, problems)
    check_all_apps(window, problems)


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    program, sample_store = sys.argv[1], sys.argv[2]
    demo = sys.argv[3] if len(sys.argv) == 4 else None
    work = tempfile.mkdtemp()
    problems = Problems()
    window = None
    try:
        store = os.path.join(work, "Lumo.sqlite")
        subprocess.run([sample_store, store], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=dict(os.environ, HOME=work))
        home = os.path.join(work, "home")
        os.makedirs(home)
        if not display_answers(os.environ["DISPLAY"]):
            print(f"The X server on {os.environ['DISPLAY']} takes no connection.")
            return 1
        window = Window([program], store, home)
        if window.frame is None:
            status = window.process.poll()
            window.close()
            print("The window never reached the accessibility bus" +
                  (f" (it ended with status {status})." if status is not None else "."))
            with open(window.log_path) as log:
                print(log.read()[-2000:])
            window = None
            return 1
        run(window, problems)
        window.close()
        window = None
        if demo:
            check_demo_pricing(demo, work, problems)
    finally:
        if window is not None:
            window.close()
        shutil.rmtree(work, ignore_errors=True)
    for problem in problems.found:
        print(problem)
    if problems.found:
        print(f"{len(problems.found)} problems a screen-reader user meets.")
        return 1
    print("Everything a screen-reader user met was named and in order, and every grid one Tab stop.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
