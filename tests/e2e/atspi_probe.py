#!/usr/bin/python3
"""Asks the program what a screen reader would ask, over AT-SPI.

usage:
  atspi_probe.py wait APP SECONDS              until the application is on the bus
  atspi_probe.py tree APP                      role|name|description|states of every object
  atspi_probe.py text APP ROLE NAME            the object's text
  atspi_probe.py description APP ROLE NAME     the object's description
  atspi_probe.py segment APP ROLE NAME UNIT    the word/char/line at the end of the text, as
                                               "start end text" (UNIT: word, char, line)
  atspi_probe.py action APP ROLE NAME ACTION   runs the action of the first such object
  atspi_probe.py watch APP SECONDS FILE        writes description changes as "name|description"
  atspi_probe.py showing APP ROLE NAME         succeeds when such an object is showing
ROLE is an AT-SPI role nick ("text", "push button", ...); NAME is matched exactly.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

MAX_OBJECTS = 5000  # a tree is walked no further than this


def application(name):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == name:
            return app
    return None


def walk(root):
    stack, seen = [root], 0
    while stack and seen < MAX_OBJECTS:
        node = stack.pop()
        seen += 1
        yield node
        try:
            count = node.get_child_count()
        except GLib.Error:
            continue
        for index in reversed(range(count)):
            child = node.get_child_at_index(index)
            if child is not None:
                stack.append(child)


def role_nick(node):
    return node.get_role_name()


def find(app, role, name):
    for node in walk(app):
        if role_nick(node) == role and node.get_name() == name:
            return node
    sys.exit("no %s named %r" % (role, name))


def states(node):
    return ",".join(sorted(Atspi.StateType(s).value_nick for s in node.get_state_set().get_states()))


def main(argv):
    command, app_name = argv[1], argv[2]
    if command == "wait":
        deadline = time.monotonic() + float(argv[3])
        while time.monotonic() < deadline:
            if application(app_name) is not None:
                return 0
            time.sleep(0.1)
        sys.exit("%s is not on the accessibility bus" % app_name)
    app = application(app_name)
    if app is None:
        sys.exit("%s is not on the accessibility bus" % app_name)
    if command == "tree":
        for node in walk(app):
            print("%s|%s|%s|%s" % (role_nick(node), node.get_name(), node.get_description(), states(node)))
    elif command == "text":
        text = find(app, argv[3], argv[4]).get_text_iface()
        print(text.get_text(0, text.get_character_count()))
    elif command == "description":
        print(find(app, argv[3], argv[4]).get_description())
    elif command == "segment":
        text = find(app, argv[3], argv[4]).get_text_iface()
        unit = {"word": Atspi.TextBoundaryType.WORD_START, "char": Atspi.TextBoundaryType.CHAR,
                "line": Atspi.TextBoundaryType.LINE_START}[argv[5]]
        end = text.get_character_count()
        found = text.get_text_at_offset(end, unit)
        print("%d %d %s" % (found.start_offset, found.end_offset, found.content))
    elif command == "showing":
        for node in walk(app):
            if role_nick(node) == argv[3] and node.get_name() == argv[4] and \
                    node.get_state_set().contains(Atspi.StateType.SHOWING):
                return 0
        return 1
    elif command == "action":
        node = find(app, argv[3], argv[4])
        actions = node.get_action_iface()
        for index in range(actions.get_n_actions()):
            if actions.get_action_name(index) == argv[5]:
                actions.do_action(index)
                return 0
        sys.exit("no action %r" % argv[5])
    elif command == "watch":
        out = open(argv[4], "w", buffering=1)

        # The event's own value is the object, not the text (so Qt sends it): ask the object.
        def changed(event):
            if event.source is not None:
                out.write("%s|%s\n" % (event.source.get_name(), event.source.get_description()))

        listener = Atspi.EventListener.new(changed)
        listener.register("object:property-change:accessible-description")
        out.write("listening\n")
        GLib.timeout_add(int(float(argv[3]) * 1000), Atspi.event_quit)
        Atspi.event_main()
    else:
        sys.exit(__doc__)
    return 0


# Further commands:
#   atspi_probe.py watch-shown APP SECONDS FILE   writes "role|name" of every object of APP
#                                                 that comes into view
def watch_shown(argv):
    out = open(argv[4], "w", buffering=1)

    def shown(event):
        if event.source is None or event.detail1 != 1:
            return
        app = event.source.get_application()
        if app is not None and app.get_name() == argv[2]:
            out.write("%s|%s\n" % (role_nick(event.source), event.source.get_name()))

    listener = Atspi.EventListener.new(shown)
    listener.register("object:state-changed:showing")
    # As a screen reader does: names that change reach the cache it reads them from.
    listener.register("object:property-change:accessible-name")
    out.write("listening\n")
    GLib.timeout_add(int(float(argv[3]) * 1000), Atspi.event_quit)
    Atspi.event_main()
    return 0


# The line a screen reader reads at a caret event, on one line of the file.
def line_at(event):
    try:
        text = event.source.get_text_iface()
        if text is None:
            return ""
        found = text.get_text_at_offset(event.detail1, Atspi.TextBoundaryType.LINE_START)
        return " ".join((found.content or "").split())
    except GLib.Error:
        return ""


#   atspi_probe.py events APP SECONDS FILE        writes what a screen reader is sent by APP:
#                                                 "focused|role|name",
#                                                 "caret|role|name|offset|the line there"
#                                                 and "notification|name"
def events(argv):
    out = open(argv[4], "w", buffering=1)

    def ours(event):
        if event.source is None:
            return False
        app = event.source.get_application()
        return app is not None and app.get_name() == argv[2]

    def heard(event):
        try:
            if not ours(event):
                return
            role, name = role_nick(event.source), event.source.get_name()
        except GLib.Error:
            return  # gone before it could be asked
        if event.type.startswith("object:state-changed:focused") and event.detail1 == 1:
            out.write("focused|%s|%s\n" % (role, name))
        elif event.type.startswith("object:text-caret-moved"):
            out.write("caret|%s|%s|%d|%s\n" % (role, name, event.detail1, line_at(event)))
        elif event.type.startswith("object:state-changed:showing") and event.detail1 == 1 \
                and role == "notification":
            out.write("notification|%s\n" % name)

    listener = Atspi.EventListener.new(heard)
    for kind in ("object:state-changed:focused", "object:text-caret-moved",
                 "object:state-changed:showing", "object:property-change:accessible-name"):
        listener.register(kind)
    out.write("listening\n")
    GLib.timeout_add(int(float(argv[3]) * 1000), Atspi.event_quit)
    Atspi.event_main()
    return 0


#   atspi_probe.py focused APP                    "role|name" of each object that says it has
#                                                 the focus (a table and its cell both do)
def focused(argv):
    app = application(argv[2])
    if app is None:
        sys.exit("%s is not on the accessibility bus" % argv[2])
    found = 1
    for node in walk(app):
        if node.get_state_set().contains(Atspi.StateType.FOCUSED):
            print("%s|%s" % (role_nick(node), node.get_name()))
            found = 0
    return found


#   atspi_probe.py caret APP ROLE NAME NEEDLE     puts the caret of the object at the first
#                                                 NEEDLE in its text, as a reader's review does
def caret(argv):
    app = application(argv[2])
    if app is None:
        sys.exit("%s is not on the accessibility bus" % argv[2])
    text = find(app, argv[3], argv[4]).get_text_iface()
    offset = text.get_text(0, text.get_character_count()).find(argv[5])
    if offset < 0:
        sys.exit("no %r in the text" % argv[5])
    return 0 if text.set_caret_offset(offset) else 1


EXTRA_COMMANDS = {"watch-shown": watch_shown, "events": events, "focused": focused,
                  "caret": caret}

if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] in EXTRA_COMMANDS:
        sys.exit(EXTRA_COMMANDS[sys.argv[1]](sys.argv))
    sys.exit(main(sys.argv))
