"""Screen readers: the real program under a virtual X display, seen and driven
through the accessibility bus (AT-SPI) as a screen reader sees and drives it,
and clicked with the mouse where the bus places a control.

Usage: dbus-run-session -- /usr/bin/python3 a11y_test.py PROGRAM [unittest names...]
with TARVELIN_VERSION set to the program's version.
(pyatspi is installed for the system's Python.)
"""

import os
import subprocess
import sys
import time
import unittest
import warnings

import e2e_test
import harness
from e2e_test import E2ETest
from gi.repository import GLib

pyatspi = None  # imported once the accessibility bus runs

# What a screen reader lets its user act on or read: each must have a name.
NAMED_ROLES = {"frame", "dialog", "alert", "push button", "text", "password text", "radio button",
               "check box", "list", "combo box", "menu item", "list item"}
# Controls whose insides are parts they speak for (a text box's scroll bars, a
# combo box's drop-down list); the walk does not enter them.
WHOLE_ROLES = {"scroll bar", "combo box"}

# The program's version, from the build (ctest sets it).
VERSION = os.environ["TARVELIN_VERSION"]
WELCOME = ("Welcome to Tarvelin " + VERSION + ". Use the menu to change the text of this field "
           "and the Title Bar.")


def start_accessibility_bus():
    """The bus a desktop session runs for screen readers; it ends with the
    D-Bus session the test runs in."""
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    global pyatspi
    # pyatspi calls libatspi functions that newer libatspi calls deprecated.
    warnings.filterwarnings("ignore", category=DeprecationWarning)
    import pyatspi as module
    pyatspi = module
    return launcher


def wait_for(what, find, timeout=15):
    deadline = time.monotonic() + timeout * harness.PATIENCE
    while time.monotonic() < deadline:
        try:
            found = find()
        except GLib.GError:
            # An object that went away while it was read (a window closing):
            # look again.
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise AssertionError("no %s within %s s" % (what, timeout))


def role(accessible):
    return accessible.getRoleName()


def descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        if role(child) not in WHOLE_ROLES:
            yield from descendants(child)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def actions(accessible):
    action = accessible.queryAction()
    return {action.getName(i): i for i in range(action.nActions)}


def act(accessible, name):
    accessible.queryAction().doAction(actions(accessible)[name])


def labels_of(accessible):
    return [relation.getTarget(i).name for relation in accessible.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


def text_of(accessible):
    """What a screen reader reads of a control: its text where it offers the
    Text interface, else its name (as labels do before Qt 6.5)."""
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return accessible.name
    return text.getText(0, text.characterCount)


class A11yTest(E2ETest):
    # The user's language: the locale's variables, over the harness's.
    locale = {}

    def setUp(self):
        super().setUp()
        self.s.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.s.env.pop("LANGUAGE", None)
        self.s.env.update(self.locale)
        self.s.start()
        self.app = wait_for("application on the accessibility bus", self._app)

    def _app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.s.proc.pid:
                return app
        return None

    def windows(self, name, roles):
        return [w for w in self.app
                if w is not None and w.name == name and role(w) in roles and showing(w)]

    def window(self, name, roles=("frame",)):
        """The program's showing window of that name and role."""
        return wait_for("%s %r" % ("/".join(roles), name),
                        lambda: next(iter(self.windows(name, roles)), None))

    def wait_closed(self, name, roles=("frame",)):
        wait_for("%r to close" % name, lambda: not self.windows(name, roles))

    def control(self, window, kind, name):
        found = [a for a in descendants(window) if role(a) == kind and a.name == name]
        self.assertEqual(len(found), 1, "one %s %r in %r" % (kind, name, window.name))
        return found[0]

    def assertNamed(self, window, wanted):
        """Every control a user can reach in the window has a name, and the
        window holds the wanted (role, name) pairs."""
        seen = [(role(a), a.name) for a in descendants(window)]
        nameless = [r for r, name in seen if r in NAMED_ROLES and not name]
        self.assertEqual(nameless, [], "controls without a name in %r" % window.name)
        for pair in wanted:
            self.assertIn(pair, seen)


class WelcomeWindow(A11yTest):
    def test_named_message_ok_and_menu_and_ok_ends_it(self):
        self.assertEqual(self.app.name, "Tarvelin")
        w = self.window("Welcome", roles=("alert",))
        self.assertNamed(w, [("push button", "OK"), ("menu item", "Settings"),
                             ("menu item", "About")])
        self.assertEqual(text_of(self.control(w, "label", WELCOME)), WELCOME)

        act(self.control(w, "push button", "OK"), "Press")
        self.assertEndsWithin(10)

    def test_a_click_on_ok_where_the_bus_places_it_ends_it(self):
        ok = self.control(self.window("Welcome", roles=("alert",)), "push button", "OK")
        x, y, width, height = ok.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.s.xdotool("mousemove", x + width // 2, y + height // 2)
        self.s.xdotool("click", 1)
        self.assertEndsWithin(10)


class SettingsDialog(A11yTest):
    def open(self):
        act(self.control(self.window("Welcome", roles=("alert",)), "menu item", "Settings"),
            "Press")
        return self.window("Settings")

    def test_text_boxes_and_options_are_named_and_typed_text_reaches_the_label(self):
        d = self.open()
        self.assertNamed(d, [
            ("text", "Type message text here:"), ("text", "Type title bar text here:"),
            ("text", "Interval, in seconds"), ("radio button", "Auto Disappear: Off"),
            ("radio button", "On"), ("check box", "Use Password"), ("push button", "Font"),
            ("push button", "OK"), ("push button", "Cancel")])

        message = self.control(d, "text", "Type message text here:")
        self.assertTrue(message.queryEditableText().setTextContents("Read aloud"))
        self.control(d, "text", "Type title bar text here:").queryEditableText() \
            .setTextContents("Spoken title")
        act(self.control(d, "push button", "OK"), "Press")

        w = self.window("Spoken title", roles=("alert",))
        label = self.control(w, "label", "Read aloud")
        self.assertEqual(text_of(label), "Read aloud")

    def test_font_chooser_lists_and_fields_are_named(self):
        act(self.control(self.open(), "push button", "Font"), "Press")
        f = self.window("Font", roles=("dialog",))
        self.assertNamed(f, [
            ("text", "Font"), ("list", "Font"), ("text", "Font style"), ("list", "Font style"),
            ("text", "Size"), ("list", "Size"), ("check box", "Strikeout"),
            ("check box", "Underline"), ("combo box", "Black"), ("push button", "OK"),
            ("push button", "Cancel")])
        # A combo box is called by its choice; the label it is labelled by says what it is.
        self.assertIn("Color:", labels_of(self.control(f, "combo box", "Black")))
        self.assertEqual(text_of(self.control(f, "text", "Size")), "14.25")

        act(self.control(f, "push button", "Cancel"), "Press")
        self.wait_closed("Font", roles=("dialog",))
        self.window("Settings")

    def test_password_prompt_names_its_prompt(self):
        d = self.open()
        act(self.control(d, "check box", "Use Password"), "Toggle")
        act(self.control(d, "push button", "OK"), "Press")

        prompt = "Input the password you would like to use."
        p = self.window("Tarvelin", roles=("dialog",))
        self.assertEqual(p.description, prompt)
        self.assertNamed(p, [("password text", prompt), ("label", prompt),
                             ("push button", "OK"), ("push button", "Cancel")])


class RightToLeft(A11yTest):
    locale = {"LANG": "ar_EG.UTF-8", "LC_ALL": "ar_EG.UTF-8"}

    def test_welcome_window_mirrors_its_menu_bar_and_ok(self):
        """In Arabic the menu bar starts from the right, and OK (designed at
        2160 twips from the left, 1335 wide, in a client area 5565 wide) stands
        5565 - 2160 - 1335 twips from the left."""
        w = wait_for("the welcome window", lambda: next(
            (x for x in self.app if x is not None and role(x) == "alert" and showing(x)), None))
        left, _, width, _ = w.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        menu = [a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                for a in descendants(w) if role(a) == "menu item"]
        self.assertEqual(len(menu), 2)
        settings, about = menu
        self.assertGreater(settings[0], about[0], "Settings, the first, right of About")
        self.assertGreater(settings[0] + settings[2], left + width * 3 // 4)

        buttons = [a for a in descendants(w) if role(a) == "push button"]
        self.assertEqual(len(buttons), 1)
        x, _, button_width, _ = buttons[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pixels_per_twip = width / 5565
        self.assertAlmostEqual(x - left, (5565 - 2160 - 1335) * pixels_per_twip, delta=2)
        self.assertAlmostEqual(button_width, 1335 * pixels_per_twip, delta=2)
        act(buttons[0], "Press")
        self.assertEndsWithin(10)


class AboutBox(A11yTest):
    def test_named_and_its_ok_closes_it(self):
        act(self.control(self.window("Welcome", roles=("alert",)), "menu item", "About"), "Press")
        a = self.window("Tarvelin", roles=("alert",))
        self.assertNamed(a, [("label", "Tarvelin"), ("push button", "OK")])
        credits = self.control(a, "label",
                               "Tarvelin " + VERSION + "\nby the Tarvelin contributors\n2026")
        self.assertIn("Tarvelin contributors", text_of(credits))

        act(self.control(a, "push button", "OK"), "Press")
        self.wait_closed("Tarvelin", roles=("alert",))
        self.assertTrue(self.s.running())


if __name__ == "__main__":
    e2e_test.PROGRAM = sys.argv[1]
    bus = start_accessibility_bus()
    try:
        harness.run_tests([sys.argv[0], *sys.argv[2:]])
    finally:
        bus.terminate()
        bus.wait()
