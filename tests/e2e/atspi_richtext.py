#!/usr/bin/python3
"""Rich text as a screen reader reads it, over AT-SPI (on top of atspi_probe.py).

usage:
  atspi_richtext.py window APP NAME             role of the top-level object named NAME
  atspi_richtext.py named APP ROLE NAME         "role|name|text" of the first object whose
                                                role is ROLE and whose name contains NAME
  atspi_richtext.py links APP ROLE NAME         "name|actions" of each link child of it
  atspi_richtext.py press APP ROLE NAME LINK    runs the press action of its link named LINK
ROLE is an AT-SPI role nick ("label", "document frame", ...).
"""
import os
import sys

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
