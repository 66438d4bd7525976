#!/usr/bin/python3
"""Drives the real window as an assistive tool would: through its accessibility interface.

    window_end_to_end.py TOLVANE TOLVANE_CLI SITE_FOLDER SERVE_FOLDER_SCRIPT

Serves the fixture site on 127.0.0.1, starts the program with its data folder in a fresh temporary
folder, reads the setting of every drop-down as a screen reader does, types the site's address
into "Starting URL:", presses "Start", waits for the finish notice, reads the results table and
compares its addresses with the site's, and opens the help topic of the page with "Help". Then
picks another "Searching depth:" from its list, closes the window as a window manager would,
checks that the close saved the typed address and the depth, and starts the program again to
read every drop-down's setting once more."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from dogtail.config import config

# The desktop's accessibility switch is not set under Xvfb; the program is told directly.
config.checkForA11y = False
config.searchShowingOnly = False
config.logDebugToStdOut = False
from dogtail import tree  # noqa: E402  (must come after the configuration)
import pyatspi  # noqa: E402
from Xlib import X, XK, display, protocol  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

WINDOW_TITLE = "Tolvane E-mail finder"
HELP_TITLE = "Tolvane E-mail finder Help"
FINISHED = "Searching for E-mails has been finished!"
EXPECTED = {
    "Boss@Fixture.org",
    "info@fixture.org",
    "docs@fixture.org",
    "sales@fixture.org",
    "support@fixture.org",
    "faq.team@fixture.org",
}


# Every drop-down of the window, in the order of its pages, with the setting a screen reader must
# hear for it; None where the text is typed and may be anything.
BROWSER = "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; bgft)"
DROP_DOWNS_AT_FIRST_START = [
    ("Starting URL:", ""),
    ("Searching depth:", "All pages (no depth limit)"),
    ("Searching depth for external links:", "Only first page (depth 0)"),
    ("Search engines", "Google"),
    ("Pages:", "100"),
    ("Searching depth:", "Only first page (depth 0)"),
    ("Searching depth:", "Only first page (depth 0)"),
    ("Identify as:", BROWSER),
]
# The site page's depth, two items down from the first: what the change below picks.
CHANGED_DEPTH = "First page and sublinks (depth 1)"
DROP_DOWNS_AFTER_RESTART = [
    ("Starting URL:", None),
    ("Searching depth:", CHANGED_DEPTH),
] + DROP_DOWNS_AT_FIRST_START[2:]


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, find, seconds=30.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # the tree changes while it is walked
            found = None
        if found:
            return found
        time.sleep(0.2)
    fail("timed out waiting for " + what)


def descendants(node, role=None, name=None):
    return node.findChildren(
        lambda n: (role is None or n.roleName == role) and (name is None or n.name == name),
        recursive=True,
    )


def find_application(pid):
    def find():
        for app in tree.root.children:
            try:
                if app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None

    return wait_for("the program on the accessibility bus", find)


def starting_url_entry(app):
    combo = descendants(app, name="Starting URL:")
    if not combo:
        return None
    for node in [combo[0]] + descendants(combo[0]):
        if node.roleName in ("text", "entry", "editbar"):
            return node
    return None


def press(node):
    node.doActionNamed("Press")


def offered_text(node):
    """The text a node offers through its text interface; None when it offers none."""
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def is_selected(node):
    return node.getState().contains(pyatspi.STATE_SELECTED)


def drop_down_problems(app, expected):
    """What a screen reader would miss in the drop-downs' settings, compared with expected.

    A drop-down offers its setting as its text: where the text is typed, the text of its entry;
    otherwise the item its list has selected, which must be the only one selected."""
    combos = descendants(app, role="combo box")
    found = [(combo.name, offered_text(combo)) for combo in combos]
    problems = []
    if [name for name, _ in found] != [name for name, _ in expected]:
        problems.append("the drop-downs are %s, expected %s" % (
            [name for name, _ in found], [name for name, _ in expected]))
    for combo, (name, value), (_, wanted) in zip(combos, found, expected):
        if value is None:
            problems.append("%s offers no setting" % name)
            continue
        entries = [child for child in combo.children if child.roleName == "text"]
        if entries:
            if entries[0].text != value:
                problems.append("%s offers %r, its entry holds %r" % (name, value, entries[0].text))
        else:
            lists = [child for child in combo.children if child.roleName == "list"]
            selected = [item.name for item in lists[0].children if is_selected(item)] if lists else []
            if selected != [value]:
                problems.append("%s offers %r, its list has selected %s" % (name, value, selected))
        if wanted is not None and value != wanted:
            problems.append("%s offers %r, expected %r" % (name, value, wanted))
    return problems


def check_drop_downs(app, expected, when):
    problems = []

    def settled():
        problems[:] = drop_down_problems(app, expected)
        return not problems

    # The pages are built while the window opens; a moment may pass before every one is there.
    deadline = time.monotonic() + 30
    while not settled() and time.monotonic() < deadline:
        time.sleep(0.2)
    if problems:
        fail("the drop-downs %s:\n  %s" % (when, "\n  ".join(problems)))


def press_keys(*names):
    """Types keys as the keyboard would, to whatever window has the keyboard."""
    screen = display.Display()
    for name in names:
        code = screen.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(screen, X.KeyPress, code)
        xtest.fake_input(screen, X.KeyRelease, code)
        screen.sync()
        time.sleep(0.2)


def pick_site_depth(app):
    """Opens the site page's "Searching depth:" list and picks the item two below the first."""
    combo = descendants(app, role="combo box", name="Searching depth:")[0]
    combo.doActionNamed("ShowMenu")
    wait_for("the depth list to open",
             lambda: combo.children[0].showing and is_selected(combo.children[0].children[0]))
    # The open list has the keyboard.
    press_keys("Down", "Down", "Return")
    wait_for("the depth list to close", lambda: not combo.children[0].showing)


def table_addresses(app):
    tables = descendants(app, role="table")
    if not tables:
        return None
    cells = descendants(tables[0], role="table cell")
    columns = 4
    return [cells[i].name for i in range(0, len(cells), columns)]


def close_window_as_a_window_manager(title):
    """Sends WM_DELETE_WINDOW to the top-level window with the title."""
    screen = display.Display()
    protocols = screen.intern_atom("WM_PROTOCOLS")
    delete = screen.intern_atom("WM_DELETE_WINDOW")

    def find(window):
        try:
            if window.get_wm_name() == title:
                return window
            for child in window.query_tree().children:
                found = find(child)
                if found is not None:
                    return found
        except Exception:
            return None
        return None

    window = find(screen.screen().root)
    if window is None:
        fail("no X window titled " + title)
    event = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
    )
    window.send_event(event, event_mask=X.NoEventMask)
    screen.flush()


def main():
    tolvane, cli, site_folder, serve_folder = sys.argv[1:5]
    data_home = tempfile.mkdtemp(prefix="tolvane-e2e-")
    environment = dict(os.environ)
    environment.update(
        {
            "XDG_DATA_HOME": data_home,
            # The keyring that the session bus starts keeps its files here, not in the user's.
            "HOME": data_home,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "QT_QPA_PLATFORM": "xcb",
        }
    )
    server = subprocess.Popen(
        [sys.executable, serve_folder, site_folder], stdout=subprocess.PIPE, text=True
    )
    program = None
    try:
        port = int(server.stdout.readline())
        site = "http://127.0.0.1:%d/" % port
        started = time.time()
        program = subprocess.Popen([tolvane], env=environment)
        app = find_application(program.pid)
        check_drop_downs(app, DROP_DOWNS_AT_FIRST_START, "at the first start")

        entry = wait_for("the field Starting URL:", lambda: starting_url_entry(app))
        entry.text = site
        start = wait_for("the Start button", lambda: descendants(app, "push button", "Start"))
        press(start[0])

        def finished_alert():
            for alert in descendants(app, role="alert"):
                if descendants(alert, name=FINISHED) or FINISHED in alert.name:
                    return alert
            return None

        alert = wait_for("the finish notice", finished_alert, seconds=60)
        press(descendants(alert, "push button", "OK")[0])

        addresses = wait_for("rows in the results table", lambda: table_addresses(app))
        if set(addresses) != EXPECTED or len(addresses) != len(EXPECTED):
            fail("the results table holds %s, expected %s" % (sorted(addresses), sorted(EXPECTED)))

        # "Help" shows the topic of the page on view, "Search on site", in a window of its own.
        press(wait_for("the Help button", lambda: descendants(app, "push button", "Help"))[0])

        def help_topic():
            for window in descendants(app, name=HELP_TITLE):
                for topic in descendants(window, name="Help topic"):
                    text = topic.text or ""
                    if "Search on site" in text and "Starting URL:" in text:
                        return topic
            return None

        wait_for("the help topic of the site page", help_topic)
        close_window_as_a_window_manager(HELP_TITLE)
        wait_for("the help window to close",
                 lambda: not any(w.showing for w in descendants(app, name=HELP_TITLE)))

        # Another depth, picked from the list as a keyboard user does; the drop-down tells it.
        pick_site_depth(app)
        check_drop_downs(app, [("Starting URL:", None), ("Searching depth:", CHANGED_DEPTH)] +
                         DROP_DOWNS_AT_FIRST_START[2:], "after a change")

        close_window_as_a_window_manager(WINDOW_TITLE)
        # Rows that were never saved: the window asks before it closes; No lets it close.
        question = wait_for("the question before quitting", lambda: descendants(app, role="alert"))
        press(descendants(question[0], "push button", "No")[0])
        try:
            program.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the window did not close")

        listing = subprocess.run(
            [cli, "settings"], env=environment, capture_output=True, text=True, check=True
        ).stdout
        # The address was typed, not picked from the recent addresses: the drop-down's setting
        # selects no item, and the address heads the recent addresses that fill its list.
        settings_file = os.path.join(data_home, "Tolvane", "optset.dat")
        if not os.path.exists(settings_file) or os.path.getmtime(settings_file) < started:
            fail("the close did not write optset.dat")
        if "ComboBox4=-1" not in listing.splitlines():
            fail("the settings select an item of Starting URL:\n" + listing)
        if "ComboBox2=2" not in listing.splitlines():
            fail("the settings do not keep the depth picked:\n" + listing)
        recent = os.path.join(data_home, "Tolvane", "recent.dat")
        with open(recent, "rb") as file:
            if not file.read().startswith(site.encode() + b"\r\n"):
                fail("recent.dat does not begin with the typed address")

        # The next start shows the saved settings, and a screen reader hears them.
        program = subprocess.Popen([tolvane], env=environment)
        app = find_application(program.pid)
        check_drop_downs(app, DROP_DOWNS_AFTER_RESTART, "after a restart")
        close_window_as_a_window_manager(WINDOW_TITLE)
        try:
            program.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the window did not close after the restart")
        print("window end to end: %d rows, settings saved, drop-downs heard" % len(addresses))
    finally:
        if program is not None and program.poll() is None:
            program.kill()
        server.kill()
        shutil.rmtree(data_home, ignore_errors=True)


if __name__ == "__main__":
    main()
