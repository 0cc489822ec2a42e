"""Brisolt as a screen reader meets it, through the AT-SPI accessibility tree.

atspi_test.py BRISOLT EXAMPLES_DIR WORK_DIR: starts BRISOLT in a scratch copy of the
examples, finds every control by role and name, presses Show files and Convert through
their accessible actions, reads the file list, the count, the error list, the status and
the results back, and checks the output file's bytes. A second run drives the window from
the keyboard alone (keys sent through the X server) and ends it with Ctrl+Q.
"""
import glob
import os
import shutil
import subprocess
import sys
import time

import pyatspi

BRISOLT, EXAMPLES, WORK = sys.argv[1:4]
EXPECTED_OUTPUT = b"".join(line + b"\r\n" for line in [
    b"AB,D,SENSOR A,12.5,13.1,12.9,OSLO,0",
    b"AB,D,SENSOR B,11.8,12.0,12.2,OSLO,0.4",
    b"AB,D,SENSOR C,10.1,10.3,10.0,BERGEN,N/A",
    b"CD,D,PROBE 1,4.2,4.4,4.1,TROMSO,1.5",
    b"CD,D,PROBE 2,4.0,4.1,3.9,TROMSO,1.2",
    b"EF,D,MAST 7,7.7,7.9,8.0,BODO,2.1",
    b"EF,D,MAST 8,N/A,7.6,N/A,BODO,2.4",
])
FILES = ["AB01.AQD", "CD02.AQD", "EF04.AQD", "XY03.AQD"]
failures = []


def check(what, expected, actual):
    if expected != actual:
        failures.append(f"{what}: expected {expected!r}, got {actual!r}")
        print(f"FAIL: {what}\n  expected: {expected!r}\n  actual:   {actual!r}")


# What the test waits for comes however slow the machine is; only a window that never answers
# runs into this limit.
def wait_for(condition, what, seconds=600):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            value = condition()
            if value:
                return value
        except Exception:  # the tree changes under us while the window updates
            pass
        time.sleep(0.1)
    raise SystemExit(f"FAIL: timed out waiting for {what}")


def scratch(name):
    directory = os.path.join(WORK, name)
    os.mkdir(directory)
    for path in glob.glob(os.path.join(EXAMPLES, "*.aqd")):
        shutil.copy(path, directory)
    return directory


def application(process):
    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == process.pid:
                return app
        return None
    try:
        return wait_for(find, "Brisolt on the accessibility bus")
    except SystemExit:
        print("Applications on the bus:",
              [(app.name, app.get_process_id()) for app in pyatspi.Registry.getDesktop(0) if app])
        print("Brisolt still running:", process.poll() is None)
        raise


def control(root, role, name):
    found = pyatspi.findDescendant(root, lambda a: a.getRole() == role and a.name == name)
    if found is None:
        raise SystemExit(f"FAIL: no {pyatspi.Role(role)} named {name!r}")
    return found


def press(accessible, action_name="Press"):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if action_name not in names:
        raise SystemExit(f"FAIL: {accessible.name!r} offers {names}, not {action_name!r}")
    action.doAction(names.index(action_name))


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def item_names(accessible):
    return [child.name for child in accessible]


def focused_name(app):
    """The name of the control with the keyboard focus in the active window. A list's current
    item says it is focused even when its list is not, so lists are not looked into."""
    def walk(node):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node.name
        if node.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE):
            return None
        for child in node:
            found = walk(child)
            if found is not None:
                return found
        return None
    for window in app:
        if window.getState().contains(pyatspi.STATE_ACTIVE):
            return walk(window)
    return None


def start(directory, *arguments):
    log = open(os.path.join(WORK, "brisolt.log"), "ab")
    return subprocess.Popen([BRISOLT, *arguments], cwd=directory, stdout=log, stderr=log)


def focus_window(title="Velnox Brisolt"):
    """Gives a window the keyboard focus, as a window manager would (Xvfb runs none)."""
    window = subprocess.run(["xdotool", "search", "--sync", "--name", title],
                            check=True, capture_output=True, text=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)


def through_accessible_actions():
    directory = scratch("actions")
    process = start(directory)
    try:
        app = application(process)
        frame = wait_for(lambda: control(app, pyatspi.ROLE_FRAME, "Velnox Brisolt ver. 1.05 beta"),
                         "the main window")
        show_files = control(frame, pyatspi.ROLE_PUSH_BUTTON, "Show files")
        convert = control(frame, pyatspi.ROLE_PUSH_BUTTON, "Convert")
        control(frame, pyatspi.ROLE_PUSH_BUTTON, "Exit")
        output_name = control(frame, pyatspi.ROLE_TEXT, "Output file name")
        count = control(frame, pyatspi.ROLE_TEXT, "Number of .aqd files")
        errors = control(frame, pyatspi.ROLE_TEXT, "Files that failed the check")
        show_results = control(frame, pyatspi.ROLE_CHECK_BOX, "Show results")
        file_list = control(frame, pyatspi.ROLE_LIST, "File list")
        results = control(frame, pyatspi.ROLE_TABLE, "Results")
        control(frame, pyatspi.ROLE_LINK, "Open the home page")
        control(frame, pyatspi.ROLE_MENU_ITEM, "About")
        focus_window()
        check("output name at start", "output.txt", text_of(output_name))
        check("Convert enabled at start", False, convert.getState().contains(pyatspi.STATE_ENABLED))
        check("focus at start", "Number of .aqd files", wait_for(lambda: focused_name(app), "focus"))

        press(show_files)
        check("file list", FILES, wait_for(lambda: item_names(file_list), "the file list"))
        check("count display", '4 ".aqd" files', text_of(count))
        wait_for(lambda: convert.getState().contains(pyatspi.STATE_ENABLED), "Convert enabled")

        press(convert)
        status = wait_for(lambda: pyatspi.findDescendant(
            frame, lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.name.startswith("Errors")),
            "the status")
        check("status", "Errors in 1 files", status.name)
        check("error list", "XY03.AQD", text_of(errors))
        check("count display after Convert", "", text_of(count))
        with open(os.path.join(directory, "output.txt"), "rb") as output:
            check("output bytes", EXPECTED_OUTPUT, output.read())

        press(show_results, "Toggle")
        wait_for(lambda: show_results.getState().contains(pyatspi.STATE_CHECKED), "Show results ticked")
        table = results.queryTable()
        wait_for(lambda: results.getState().contains(pyatspi.STATE_SHOWING), "the results pane")
        check("result rows", 7, table.nRows)
        check("first result", "AB,D,SENSOR A,12.5,13.1,12.9,OSLO,0", table.getAccessibleAt(0, 0).name)
    finally:
        process.kill()
        process.wait()


def keys(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)
        time.sleep(0.15)


def from_the_keyboard():
    directory = scratch("keyboard")
    process = start(directory)
    try:
        app = application(process)
        control(app, pyatspi.ROLE_FRAME, "Velnox Brisolt ver. 1.05 beta")
        focus_window()
        wait_for(lambda: focused_name(app) == "Number of .aqd files", "focus at start")

        walk = []
        for key in ["Tab"] * 5:
            keys(key)
            walk.append(focused_name(app))
        check("Tab from the count display", ["File list", "Files that failed the check",
                                             "Show results", "Exit", "Show files"], walk)
        keys("Return")  # Show files
        frame = control(app, pyatspi.ROLE_FRAME, "Velnox Brisolt ver. 1.05 beta")
        check("listed from the keyboard", FILES,
              wait_for(lambda: item_names(control(frame, pyatspi.ROLE_LIST, "File list")), "list"))
        keys("Tab")
        check("Tab after Show files", "Convert", focused_name(app))
        keys("Return")  # Convert
        wait_for(lambda: os.path.exists(os.path.join(directory, "output.txt")), "the output")
        with open(os.path.join(directory, "output.txt"), "rb") as output:
            check("output bytes from the keyboard", EXPECTED_OUTPUT, output.read())
        keys("Tab", "Tab", "Tab", "Tab", "space")  # to Show results, and tick it
        check("Show results ticked", True, control(frame, pyatspi.ROLE_CHECK_BOX, "Show results")
              .getState().contains(pyatspi.STATE_CHECKED))

        keys("alt")
        check("Alt highlights About", "Menu bar", focused_name(app))
        keys("Return")
        dialog = wait_for(lambda: pyatspi.findDescendant(
            app, lambda a: a.getRole() == pyatspi.ROLE_DIALOG and a.name == "About Brisolt"),
            "the About dialog")
        focus_window("About Brisolt")
        check("focus in About", "OK", wait_for(lambda: focused_name(app) == "OK" and "OK", "OK"))
        keys("Tab")
        check("Tab in About", "https://example.org", focused_name(app))
        keys("Tab")
        check("Tab in About, second link", "info@example.org", focused_name(app))
        keys("Escape")
        wait_for(lambda: not dialog.getState().contains(pyatspi.STATE_SHOWING)
                 or dialog.getRole() != pyatspi.ROLE_DIALOG, "the dialog to close")
        check("back in the main window", "Show results",
              wait_for(lambda: focused_name(app) == "Show results" and "Show results", "focus back"))

        keys("ctrl+q")
        check("exit status after Ctrl+Q", 0, process.wait(timeout=600))
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def started_on_a_file():
    """As "Open With" on an ".aqd" file starts Brisolt: the file's folder is listed at once
    and the focus is on Convert."""
    directory = scratch("open-with")
    process = start(WORK, os.path.join(directory, os.listdir(directory)[0]))
    try:
        app = application(process)
        frame = wait_for(lambda: control(app, pyatspi.ROLE_FRAME, "Velnox Brisolt ver. 1.05 beta"),
                         "the main window")
        focus_window()
        file_list = control(frame, pyatspi.ROLE_LIST, "File list")
        check("listed at start", FILES, wait_for(lambda: item_names(file_list), "the file list"))
        check("count display at start", '4 ".aqd" files',
              text_of(control(frame, pyatspi.ROLE_TEXT, "Number of .aqd files")))
        check("focus at start on a folder", "Convert",
              wait_for(lambda: focused_name(app) == "Convert" and "Convert", "focus on Convert"))
        # Alt let go after a command's Alt key is no lone Alt: the menu bar stays out of it.
        keys("alt+s")
        check("focus after Alt+S", "Show files",
              wait_for(lambda: focused_name(app) == "Show files" and "Show files",
                       "focus on Show files"))
    finally:
        process.kill()
        process.wait()


def started_from_the_menu():
    """Started from a menu, the window works in a folder without ".aqd" files: the box of
    Show files offers "Choose Folder…", and the folder chosen in the desktop's chooser
    is listed with the focus on Convert."""
    home = os.path.join(WORK, "menu-home")
    os.mkdir(home)
    directory = scratch("chosen")
    process = start(home)
    try:
        app = application(process)
        frame = wait_for(lambda: control(app, pyatspi.ROLE_FRAME, "Velnox Brisolt ver. 1.05 beta"),
                         "the main window")
        press(control(frame, pyatspi.ROLE_PUSH_BUTTON, "Show files"))
        box = wait_for(lambda: pyatspi.findDescendant(
            app, lambda a: a.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)
            and a.name == "Brisolt"), "the error box")
        buttons = wait_for(lambda: [a.name for a in pyatspi.findAllDescendants(
            box, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON)], "the box's buttons")
        check("buttons of the box of an empty folder", ["Choose Folder…", "OK"],
              sorted(buttons))
        press(control(box, pyatspi.ROLE_PUSH_BUTTON, "Choose Folder…"))
        chooser = wait_for(lambda: pyatspi.findDescendant(
            app, lambda a: a.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILE_CHOOSER)
            and a.name == "Choose Folder"), "the folder chooser")
        # The folder's name goes in as the chooser's own field takes text, without its
        # completion popup.
        field = wait_for(lambda: pyatspi.findDescendant(
            chooser, lambda a: a.getRole() == pyatspi.ROLE_TEXT
            and a.getState().contains(pyatspi.STATE_EDITABLE)), "the chooser's name field")
        field.queryEditableText().setTextContents(directory)
        press(wait_for(lambda: pyatspi.findDescendant(
            chooser, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON
            and a.name.replace("&", "") == "Choose"), "the chooser's Choose button"))
        file_list = control(frame, pyatspi.ROLE_LIST, "File list")
        check("listed after choosing", FILES,
              wait_for(lambda: item_names(file_list) == FILES and FILES, "the chosen folder"))
        focus_window()
        check("focus after choosing", "Convert",
              wait_for(lambda: focused_name(app) == "Convert" and "Convert", "focus on Convert"))
    finally:
        process.kill()
        process.wait()


def bad_argument():
    """Started from a menu, nobody reads standard error: the error box says it too."""
    process = start(WORK, "--frobnicate")
    try:
        app = application(process)
        box = wait_for(lambda: pyatspi.findDescendant(
            app, lambda a: a.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)
            and a.name == "Brisolt"), "the error box")
        message = wait_for(lambda: pyatspi.findDescendant(
            box, lambda a: a.getRole() == pyatspi.ROLE_LABEL and "frobnicate" in a.name),
            "the error box's text")
        check("error box of a bad argument", 'unknown option "--frobnicate"\n'
              "Try 'brisolt --help' for more information.", message.name)
        focus_window("^Brisolt$")
        keys("Return")
        check("exit status after a bad argument", 2, process.wait(timeout=600))
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


# The registry must be up before Brisolt starts, or Brisolt never registers with it.
wait_for(lambda: pyatspi.Registry.getDesktop(0) is not None and
         pyatspi.Registry.getDesktop(0).childCount >= 0, "the accessibility registry")
through_accessible_actions()
from_the_keyboard()
started_on_a_file()
started_from_the_menu()
bad_argument()
if failures:
    sys.exit(1)
print("All checks passed")
