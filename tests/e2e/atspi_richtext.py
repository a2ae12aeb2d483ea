#!/usr/bin/python3
"""Rich text as a screen reader reads it, over AT-SPI (on top of atspi_probe.py).

usage:
  atspi_richtext.py window APP NAME             role of the top-level object named NAME
  atspi_richtext.py named APP ROLE NAME         "role|name|text" of the first object whose
                                                role is ROLE and whose name contains NAME
  atspi_richtext.py links APP ROLE NAME         "name|actions" of each link child of it
  atspi_richtext.py press APP ROLE NAME LINK    runs the press action of its link named LINK
  atspi_richtext.py focus APP SECONDS FILE      writes "role|name" of each object that gains
                                                the focus, as a screen reader hears it
ROLE is an AT-SPI role nick ("label", "document frame", ...).
"""
import os
import sys

from gi.repository import Atspi, GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_probe import application, role_nick, walk  # noqa: E402


def text_of(node):
    text = node.get_text_iface()
    if text is None:
        return ""
    return text.get_text(0, text.get_character_count())


def named(app, role, name):
    for node in walk(app):
        if role_nick(node) == role and name in (node.get_name() or ""):
            return node
    sys.exit("no %s with %r in its name" % (role, name))


def actions_of(node):
    actions = node.get_action_iface()
    if actions is None:
        return []
    return [actions.get_action_name(i) for i in range(actions.get_n_actions())]


def links(node):
    found = []
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None and role_nick(child) == "link":
            found.append(child)
    return found


def watch_focus(seconds, path):
    out = open(path, "w", buffering=1)

    def gained(event):
        if event.detail1 == 1 and event.source is not None:
            out.write("%s|%s\n" % (role_nick(event.source), event.source.get_name()))

    listener = Atspi.EventListener.new(gained)
    listener.register("object:state-changed:focused")
    out.write("listening\n")
    GLib.timeout_add(int(seconds * 1000), Atspi.event_quit)
    Atspi.event_main()
    return 0


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    command, app_name = argv[1], argv[2]
    app = application(app_name)
    if app is None:
        sys.exit("%s is not on the accessibility bus" % app_name)
    if command == "window":
        for index in range(app.get_child_count()):
            window = app.get_child_at_index(index)
            if window is not None and window.get_name() == argv[3]:
                print(role_nick(window))
                return 0
        sys.exit("no window named %r" % argv[3])
    if command == "focus":
        return watch_focus(float(argv[3]), argv[4])
    node = named(app, argv[3], argv[4])
    if command == "named":
        print("%s|%s|%s" % (role_nick(node), node.get_name(), text_of(node).replace("\n", "\\n")))
    elif command == "links":
        for link in links(node):
            print("%s|%s" % (link.get_name(), ",".join(actions_of(link))))
    elif command == "press":
        for link in links(node):
            if link.get_name() == argv[5]:
                actions = link.get_action_iface()
                for index, action in enumerate(actions_of(link)):
                    if action.lower() == "press":
                        actions.do_action(index)
                        return 0
                sys.exit("the link %r has no press action" % argv[5])
        sys.exit("no link named %r" % argv[5])
    else:
        sys.exit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
