"""Reads the running Tessivo as a screen reader does (AT-SPI) and checks it.

Without arguments: prints the tree and fails if an edit field, slider,
table or progress bar has no name.

With --checks: also works the window from the keyboard and listens to the
event stream a screen reader listens to:
  - Enter on a focused track bar computes; until then the output image says
    its picture is for the previous value;
  - a sentence is announced (a notification appears) after a PSTH, at the
    end of an experiment and at its stop, and the focus stays on an enabled
    control (Stop) during the run;
  - the tab bar's name change is sent; each tab says whether it is
    selected, and Ctrl+Tab changes the page from a number field;
  - with the live window open, a change in the main window is answered by
    one announcement of the average once it settles;
  - a reset says what it computed again;
  - the live window is a window, takes the focus, reads its average with
    its unit, describes its plots (at most a few changes a second while a
    parameter moves), lets Tab reach every control and closes on Escape,
    giving the focus back to the main window;
  - menus tell their keys; the computed radius is read-only and not
    editable; the never-shown buttons are not in the tree and send no
    events.

With --scroll: on a small screen, the output image takes the focus and the
arrow and page keys scroll the window's client area.

Run by accessibility_tree.sh."""
import ctypes
import ctypes.util
import re
import sys
import time

import pyatspi
from gi.repository import GLib

CHECKED = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SLIDER, pyatspi.ROLE_TABLE,
           pyatspi.ROLE_PROGRESS_BAR}
SKIPPED = {pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TABLE_ROW_HEADER, pyatspi.ROLE_TABLE_COLUMN_HEADER}

KEY_RETURN = 0xff0d
KEY_SPACE = 0x20
KEY_RIGHT = 0xff53
KEY_DOWN = 0xff54
KEY_LEFT = 0xff51
KEY_UP = 0xff52
KEY_PAGE_UP = 0xff55
KEY_PAGE_DOWN = 0xff56
KEY_ESCAPE = 0xff1b
KEY_TAB = 0xff09
KEYCODE_CONTROL = 37  # Control_L of the virtual display's keyboard
KEYCODE_SHIFT = 50  # Shift_L
KEYCODE_TAB = 23

HIDDEN_BUTTONS = ("Create neuron", "Create stimulus", "Calculate peri-stimulus-time-histogram (PSTH)")
LIVE_TITLE = "Live response - Tessivo"

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)
    return condition


def find_application(name, tries=40):
    for _ in range(tries):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name and name.lower() in app.name.lower():
                return app
        time.sleep(0.5)
    return None


def describe(node):
    line = f"[{node.getRoleName()}] {node.name!r}"
    try:
        value = node.queryValue()
        line += f" value={value.currentValue:g} ({value.minimumValue:g}..{value.maximumValue:g})"
    except NotImplementedError:
        pass
    if node.description:
        line += f" description={node.description!r}"
    return line


def walk(node, depth, counts, unnamed, show=True):
    role = node.getRole()
    if role in SKIPPED:
        return
    if show:
        print("  " * depth + describe(node))
    if role in CHECKED:
        counts[node.getRoleName()] = counts.get(node.getRoleName(), 0) + 1
        if not (node.name or "").strip():
            unnamed.append(describe(node))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, counts, unnamed, show)


def nodes(root, role=None, name=None):
    """Every node below root (cells left out) with the role and name."""
    found = []

    def visit(node):
        if node is None or node.getRole() in SKIPPED:
            return
        if (role is None or node.getRole() == role) and (name is None or node.name == name):
            found.append(node)
        for i in range(node.childCount):
            visit(node.getChildAtIndex(i))

    visit(root)
    return found


def one(root, role, name):
    found = nodes(root, role, name)
    if not found:
        raise SystemExit(f"no {pyatspi.Accessible.getRoleName if False else role} named {name!r}")
    return found[0]


def states(node):
    return set(node.getState().getStates())


class Listener:
    """The events a screen reader hears, kept in order."""

    KINDS = ("object:state-changed:showing", "object:state-changed:focused",
             "object:property-change:accessible-name", "object:property-change:accessible-description",
             "window:activate", "object:state-changed:selected")

    def __init__(self, kinds=KINDS):
        self.events = []
        self.kinds = kinds
        for kind in kinds:
            pyatspi.Registry.registerEventListener(self.record, kind)

    def stop(self):
        for kind in self.kinds:
            pyatspi.Registry.deregisterEventListener(self.record, kind)

    def record(self, event):
        try:
            source = event.source
            entry = (event.type, source.getRole() if source else None, source.name if source else "",
                     event.detail1, str(event.any_data) if event.any_data is not None else "")
        except Exception:  # the source may be gone already
            return
        self.events.append(entry)

    def pump(self, seconds):
        """Lets the events in for a while."""
        end = time.time() + seconds
        context = GLib.MainContext.default()
        while time.time() < end:
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)

    def wait_for(self, matches, seconds=15, start=0):
        end = time.time() + seconds
        while time.time() < end:
            for event in self.events[start:]:
                if matches(event):
                    return event
            self.pump(0.1)
        return None

    def announcements(self, start=0):
        return [e[2] for e in self.events[start:]
                if e[0] == "object:state-changed:showing" and e[1] == pyatspi.ROLE_NOTIFICATION and e[3] == 1]


def activate_window(title):
    """Gives the window the keyboard, as a window manager does when it is
    clicked (the virtual display has no window manager)."""
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x11.XRaiseWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        return False
    # Windows of that name that are not on the screen refuse the focus;
    # the one that is takes it.
    handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
    x11.XSetErrorHandler(handler)
    root = x11.XDefaultRootWindow(display)
    parent, root_return = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    x11.XQueryTree(display, root, ctypes.byref(root_return), ctypes.byref(parent), ctypes.byref(children),
                   ctypes.byref(count))
    found = False
    for i in range(count.value):
        name = ctypes.c_char_p()
        if x11.XFetchName(display, children[i], ctypes.byref(name)) and name.value == title.encode():
            x11.XRaiseWindow(display, children[i])
            x11.XSetInputFocus(display, children[i], 2, 0)  # RevertToParent, CurrentTime
            found = True
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)
    return found


def press(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


def press_with(keycodes, keycode):
    """The key with the modifier keys held down, all by keycode (a key
    given by its symbol is sent with the modifiers that symbol needs)."""
    for code in keycodes + [keycode]:
        pyatspi.Registry.generateKeyboardEvent(code, None, pyatspi.KEY_PRESS)
    for code in reversed(keycodes + [keycode]):
        pyatspi.Registry.generateKeyboardEvent(code, None, pyatspi.KEY_RELEASE)


def focus(node, listener):
    node.queryComponent().grabFocus()
    listener.pump(0.3)


def pick_page(app, index, listener):
    tabs = nodes(app, pyatspi.ROLE_PAGE_TAB_LIST)[0]
    tab = [n for n in nodes(tabs, pyatspi.ROLE_PAGE_TAB)][index]
    tab.queryAction().doAction(0)
    listener.pump(0.5)


def tree_checks(app):
    radius = one(app, pyatspi.ROLE_TEXT, "Radius of receptive field")
    check(pyatspi.STATE_READ_ONLY in states(radius) and pyatspi.STATE_EDITABLE not in states(radius),
          "the computed radius is read-only and not editable")
    for hidden in HIDDEN_BUTTONS:
        check(not nodes(app, pyatspi.ROLE_PUSH_BUTTON, hidden), f"{hidden!r} is not in the tree")
    load = one(app, pyatspi.ROLE_MENU_ITEM, "Load neuron parameters")
    binding = load.queryAction().getKeyBinding(0)
    check("Ctrl+O" in binding and binding.startswith("L;"), f"menu item tells its keys ({binding!r})")
    speed = one(app, pyatspi.ROLE_SLIDER, "Parameter #1")
    check(speed.description == "Parameter #1: propagation speed of the signal, pixels per time unit",
          f"bar says what it is ({speed.description!r})")
    image = nodes(app, pyatspi.ROLE_IMAGE)[0]
    check("ON centre" in image.description and "surround" in image.description,
          f"receptive field described by centre and surround ({image.description!r})")


def psth_checks(app, listener):
    pick_page(app, 3, listener)
    image = [n for n in nodes(app, pyatspi.ROLE_IMAGE) if n.name.startswith("Output image")][0]
    before = image.description
    bar = one(app, pyatspi.ROLE_SLIDER, "Spontaneous activity")
    focus(bar, listener)
    check(pyatspi.STATE_FOCUSED in states(bar), "the spontaneous activity bar has the focus")
    start = len(listener.events)
    value = bar.queryValue().currentValue
    press(KEY_RIGHT)
    listener.pump(0.5)
    moved = bar.queryValue().currentValue
    check(moved == value + 1, f"the arrow key moves the bar ({value:g} to {moved:g})")
    check(not listener.announcements(start), "moving the bar by key computes nothing")
    pending = image.description
    check("Enter" in pending and pending != before, f"until Enter, the picture is said to be old ({pending!r})")
    # Every change of state, to hear whether the never-shown buttons say
    # anything while the computation turns them off and on.
    states_heard = Listener(("object:state-changed",))
    press(KEY_RETURN)
    said = listener.wait_for(lambda e: e[0] == "object:state-changed:showing"
                             and e[1] == pyatspi.ROLE_NOTIFICATION and e[3] == 1, start=start)
    check(said is not None and said[2].startswith("PSTH computed: peak ")
          and "spikes per second at time" in said[2],
          f"after Enter a sentence is announced ({said[2] if said else None!r})")
    listener.pump(0.3)
    check("Enter" not in image.description and image.description != before,
          f"the description follows the new value ({image.description!r})")
    states_heard.pump(0.3)
    states_heard.stop()
    hidden = [e for e in listener.events[start:] + states_heard.events if e[2] in HIDDEN_BUTTONS]
    check(not hidden, f"the never-shown buttons send no events while it computes ({hidden[:3]!r})")


def experiment_checks(app, listener):
    pick_page(app, 2, listener)
    tabs = nodes(app, pyatspi.ROLE_PAGE_TAB_LIST)[0]
    check(listener.wait_for(lambda e: e[0] == "object:property-change:accessible-name"
                            and e[1] == pyatspi.ROLE_PAGE_TAB_LIST, seconds=3) is not None
          and tabs.name == "Circular stimulus of variable radius experiment",
          "the tab bar sends its new name when the page changes")
    run = one(app, pyatspi.ROLE_PUSH_BUTTON, "Run experiment")
    stop = one(app, pyatspi.ROLE_PUSH_BUTTON, "Stop experiment")
    focus(run, listener)
    start = len(listener.events)
    press(KEY_SPACE)
    moved = listener.wait_for(lambda e: e[0] == "object:state-changed:focused" and e[3] == 1
                              and e[2] == "Stop experiment", seconds=10, start=start)
    check(moved is not None, "running the experiment moves the focus to Stop")
    said = listener.wait_for(lambda e: e[1] == pyatspi.ROLE_NOTIFICATION and e[3] == 1
                             and e[2].startswith("Experiment"), seconds=120, start=start)
    check(said is not None and said[2].startswith("Experiment finished: peak at radius "),
          f"the end of the experiment is announced ({said[2] if said else None!r})")
    listener.pump(0.5)
    check(pyatspi.STATE_FOCUSED in states(run) and pyatspi.STATE_ENABLED in states(run),
          "after the run the focus is back on Run, enabled")

    # Again, on a wider field (a longer run), stopped from the keyboard: the
    # second Space reaches the focus while the run goes on, so it must be on
    # Stop by then.
    pick_page(app, 0, listener)
    for name, value in (("Parameter #1", 20), ("Parameter #2", 15)):
        bar = one(app, pyatspi.ROLE_SLIDER, name)
        focus(bar, listener)
        bar.queryValue().currentValue = value
        press(KEY_RETURN)
        listener.pump(0.5)
    said = listener.announcements(-4)
    check(said and said[-1].startswith("Receptive field computed: ON centre of radius"),
          f"Enter on a neuron bar computes the field ({said[-1] if said else None!r})")
    pick_page(app, 2, listener)
    # A run lasts a fraction of a second; on a busy machine the second key
    # can arrive after it ended, which says nothing about the stop. Try a few
    # times and judge the first run that the key reached in time.
    for _attempt in range(4):
        focus(run, listener)
        start = len(listener.events)
        press(KEY_SPACE)
        press(KEY_SPACE)
        said = listener.wait_for(lambda e: e[1] == pyatspi.ROLE_NOTIFICATION and e[3] == 1
                                 and e[2].startswith("Experiment"), seconds=120, start=start)
        if said is None or not said[2].startswith("Experiment finished"):
            break
        listener.pump(1.5)  # a run the late key started again ends too
    check(said is not None and said[2].startswith("Experiment stopped at radius "),
          f"the stop is announced ({said[2] if said else None!r})")
    listener.pump(0.5)
    check(pyatspi.STATE_FOCUSED in states(run) and pyatspi.STATE_ENABLED in states(run),
          "after the stop the focus is back on Run, enabled")


def selected_tab(app):
    tabs = nodes(app, pyatspi.ROLE_PAGE_TAB_LIST)[0]
    return [n.name for n in nodes(tabs, pyatspi.ROLE_PAGE_TAB) if pyatspi.STATE_SELECTED in states(n)]


def page_key_checks(app, listener):
    pick_page(app, 0, listener)
    check(selected_tab(app) == ["Receptive field"], f"the tab in front says it is selected ({selected_tab(app)!r})")
    speed = one(app, pyatspi.ROLE_TEXT, "Parameter #1")
    focus(speed, listener)
    text = speed.queryText().getText(0, -1)
    start = len(listener.events)
    press_with([KEYCODE_CONTROL], KEYCODE_TAB)
    heard = listener.wait_for(lambda e: e[0] == "object:state-changed:selected" and e[3] == 1
                              and e[1] == pyatspi.ROLE_PAGE_TAB, seconds=5, start=start)
    check(selected_tab(app) == ["Stimulus"], f"Ctrl+Tab from a number field goes to the next page "
                                             f"({selected_tab(app)!r})")
    check(heard is not None and heard[2] == "Stimulus", f"the newly selected tab says so ({heard!r})")
    press_with([KEYCODE_CONTROL, KEYCODE_SHIFT], KEYCODE_TAB)
    listener.pump(0.5)
    check(selected_tab(app) == ["Receptive field"], f"Ctrl+Shift+Tab goes back ({selected_tab(app)!r})")
    check(speed.queryText().getText(0, -1) == text, "the field typed nothing of it")

    # A reset says all it computed again, not only the PSTH.
    reset = one(app, pyatspi.ROLE_PUSH_BUTTON, "Reset neuron settings")
    start = len(listener.events)
    reset.queryAction().doAction(0)
    said = listener.wait_for(lambda e: e[1] == pyatspi.ROLE_NOTIFICATION and e[3] == 1
                             and e[0] == "object:state-changed:showing", seconds=10, start=start)
    check(said is not None and said[2].startswith("Neuron settings reset. Receptive field computed: ")
          and "PSTH computed: peak " in said[2], f"the reset says what it computed ({said[2] if said else None!r})")


def settled_average_checks(app, listener, main_title):
    """With the live window open, a change in the main window is said once,
    with the live average, when it has settled."""
    pick_page(app, 3, listener)
    item = one(app, pyatspi.ROLE_MENU_ITEM, "Live response")
    item.queryAction().doAction(0)
    listener.pump(1.5)
    activate_window(main_title)
    listener.pump(0.5)
    bar = one(app, pyatspi.ROLE_SLIDER, "Spontaneous activity")
    focus(bar, listener)
    listener.pump(1.0)
    value = bar.queryValue()
    start = len(listener.events)
    began = time.time()
    for step in range(1, 14):
        value.currentValue = 40 + 2 * step
        listener.pump(0.1)
    listener.pump(2.0)
    averages = [e for e in listener.announcements(start) if e.startswith("Average spike frequency: ")]
    check(len(averages) == 1 and re.fullmatch(r"Average spike frequency: -?[0-9.]+ spikes per second", averages[0]),
          f"13 changes in {time.time() - began:.1f} s are answered by one average ({averages!r})")
    item.queryAction().doAction(0)
    listener.pump(0.5)


def focused_since(listener, start):
    """Names of the objects that took the focus since `start`, in order."""
    return [e[2] for e in listener.events[start:] if e[0] == "object:state-changed:focused" and e[3] == 1]


def live_checks(app, listener):
    pick_page(app, 3, listener)
    bar = one(app, pyatspi.ROLE_SLIDER, "Spontaneous activity")
    focus(bar, listener)
    start = len(listener.events)
    item = one(app, pyatspi.ROLE_MENU_ITEM, "Live response")
    item.queryAction().doAction(0)
    listener.wait_for(lambda e: e[0] == "window:activate" and e[2] == LIVE_TITLE, seconds=5, start=start)
    windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
    live = [w for w in windows if w is not None and w.name == LIVE_TITLE]
    if not check(bool(live), "the live window is in the tree"):
        return
    live = live[0]
    check(live.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_DIALOG),
          f"the live window is a window, not a filler ({live.getRoleName()})")
    check(listener.wait_for(lambda e: e[0] == "window:activate" and e[2] == LIVE_TITLE, seconds=5, start=start)
          is not None, "its activation is announced")
    took = listener.wait_for(lambda e: e[0] == "object:state-changed:focused" and e[3] == 1
                             and e[2].startswith("Average spike frequency: "), seconds=5, start=start)
    check(took is not None, f"it opens with the focus on the average ({focused_since(listener, start)!r})")
    labels = [n for n in nodes(live, pyatspi.ROLE_LABEL) if n.name.startswith("Average spike frequency: ")]
    average = labels[0] if labels else None
    check(average is not None and re.fullmatch(r"Average spike frequency: -?[0-9.]+ spikes per second", average.name)
          and pyatspi.STATE_FOCUSED in states(average),
          f"the average is read with its unit ({average.name if average else None!r})")
    check(average is not None and average.description.startswith("Over bins "),
          f"the average says what it is taken over ({average.description if average else None!r})")

    plot = one(live, pyatspi.ROLE_IMAGE, "Live PSTH plot")
    strip = one(live, pyatspi.ROLE_IMAGE, "Average spike frequency over the last 20 seconds")
    field = one(live, pyatspi.ROLE_IMAGE, "Receptive field with the stimulus")
    check(re.match(r"PSTH: peak -?[0-9.]+ spikes per second at time [0-9.]+.*; average -?[0-9.]+ spikes per second "
                   r"over bins \d+ to \d+", plot.description) is not None,
          f"the PSTH plot says its peak, its time and the average ({plot.description!r})")
    check(strip.description.startswith("Average spike frequency over the last 20 seconds: ")
          and "spikes per second" in strip.description, f"the strip says its range ({strip.description!r})")
    check(field.description.startswith("Circular stimulus of radius") and "ON centre" in field.description,
          f"the field says what it shows ({field.description!r})")

    # The response follows the bar as it moves; what the plot says changes
    # a few times a second at most, and ends with the last value.
    value = bar.queryValue()
    before = plot.description
    start = len(listener.events)
    began = time.time()
    for step in range(1, 21):
        value.currentValue = step
        listener.pump(0.05)
    listener.pump(1.5)
    seconds = time.time() - began
    said = [e for e in listener.events[start:]
            if e[0] == "object:property-change:accessible-description" and e[2] == "Live PSTH plot"]
    check(1 <= len(said) <= seconds / 0.5 + 2,
          f"the plot's description changed {len(said)} times in {seconds:.1f} s of 20 changes")
    check(plot.description != before and "average" in plot.description,
          f"it ends on the last value ({plot.description!r})")

    # Tab goes round every control of the window.
    activate_window(LIVE_TITLE)
    listener.pump(0.3)
    average.queryComponent().grabFocus()
    listener.pump(0.3)
    start = len(listener.events)
    for _ in range(6):
        press(KEY_TAB)
        listener.pump(0.3)
    passed = focused_since(listener, start)
    wanted = ["Average spike frequency over the last 20 seconds", "Listen", "Keep",
              "Receptive field with the stimulus", "Live PSTH plot"]
    check(passed[:5] == wanted and passed[5].startswith("Average spike frequency: "),
          f"Tab reaches every control in order ({passed!r})")
    listen = one(live, pyatspi.ROLE_CHECK_BOX, "Listen")
    if pyatspi.STATE_ENABLED not in states(listen):
        check(listen.description.startswith("Sound is not available: ") and pyatspi.STATE_FOCUSABLE in states(listen),
              f"without sound, Listen is found and says why ({listen.description!r})")

    # Escape closes it; the bar in the main window has the focus again.
    start = len(listener.events)
    press(KEY_ESCAPE)
    back = listener.wait_for(lambda e: e[0] == "object:state-changed:focused" and e[3] == 1
                             and e[2] == "Spontaneous activity", seconds=5, start=start)
    listener.pump(0.3)
    check(pyatspi.STATE_SHOWING not in states(live) or live.name != LIVE_TITLE, "Escape closes the live window")
    check(back is not None and pyatspi.STATE_FOCUSED in states(bar),
          f"the focus is back on the bar it was on ({focused_since(listener, start)!r})")


def scroll_checks(app, listener):
    image = [n for n in nodes(app, pyatspi.ROLE_IMAGE) if n.name.startswith("Output image")][0]
    bars = {n.name: n for n in nodes(app, pyatspi.ROLE_SCROLL_BAR) if n.name.startswith("Scroll the window")}
    across = bars.get("Scroll the window horizontally")
    down = bars.get("Scroll the window vertically")
    if not check(across is not None and down is not None
                 and pyatspi.STATE_SHOWING in states(across) and pyatspi.STATE_SHOWING in states(down),
                 "the client area does not fit and scrolls"):
        return
    # Scrolled to the far right, the picture's left part (the PSTH's axis)
    # is out of view until the picture takes the focus.
    across.queryValue().currentValue = across.queryValue().maximumValue
    listener.pump(0.3)
    focus(image, listener)
    check(pyatspi.STATE_FOCUSABLE in states(image) and pyatspi.STATE_FOCUSED in states(image),
          "the output image takes the focus")
    check(bool(image.description), f"its description can be read ({image.description!r})")
    window = app.getChildAtIndex(0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    left = image.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x
    check(window.x <= left < window.x + window.width, "the picture's left edge is in view")

    def value(bar):
        return bar.queryValue().currentValue

    x0, y0 = value(across), value(down)
    press(KEY_RIGHT)
    listener.pump(0.3)
    check(value(across) > x0, f"Right scrolls the area sideways ({x0:g} to {value(across):g})")
    press(KEY_LEFT)
    listener.pump(0.3)
    check(value(across) == x0, "Left scrolls it back")
    press(KEY_DOWN)
    listener.pump(0.3)
    check(value(down) > y0, f"Down scrolls the area down ({y0:g} to {value(down):g})")
    press(KEY_PAGE_DOWN)
    listener.pump(0.3)
    check(value(down) == down.queryValue().maximumValue or value(down) > y0 + 20,
          f"Page Down scrolls a page ({value(down):g})")
    press(KEY_PAGE_UP)
    press(KEY_UP)
    listener.pump(0.3)
    check(value(down) == y0, "Page Up and Up scroll back")
    check(pyatspi.STATE_FOCUSED in states(image), "the picture keeps the focus while it scrolls")


def main():
    app = find_application("tessivo")
    if app is None:
        print("Tessivo is not on the accessibility bus")
        return 2
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    counts, unnamed = {}, []
    walk(app, 0, counts, unnamed, show=not mode)
    frame = app.getChildAtIndex(0)
    extents = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print(f"window at {extents.x},{extents.y} size {extents.width}x{extents.height}")
    print("checked:", ", ".join(f"{n} {r}" for r, n in sorted(counts.items())))
    print("unnamed:", len(unnamed))
    for line in unnamed:
        print("  ", line)
    check(not unnamed, "every field, bar, table and progress bar has a name")
    if mode:
        check(activate_window(frame.name), "the window is on the display")
    if mode == "--checks":
        listener = Listener()
        listener.pump(1)
        tree_checks(app)
        psth_checks(app, listener)
        experiment_checks(app, listener)
        page_key_checks(app, listener)
        live_checks(app, listener)
        settled_average_checks(app, listener, frame.name)
    if mode == "--scroll":
        listener = Listener()
        listener.pump(1)
        scroll_checks(app, listener)
    print(f"{len(failures)} failed")
    return 1 if failures else 0


sys.exit(main())
