#!/usr/bin/env python3
"""Exits 0 when the LeakSanitizer report of one program run holds only leaks known to be
Qt's own, 1 otherwise (no report, another sanitizer error, or any other leak).

Qt 6.4's AT-SPI application adaptor copies each key event (88 bytes) while it asks the
accessibility registry whether a screen reader wants it, and frees the copy only when the
answer comes. A program that ends before the answer, as after Alt+F4 on a loaded machine,
leaks that copy. Qt's libraries have no frame pointers, so the report shows one frame: the
allocation's address inside libQt6Gui, which names that one place in this Qt build exactly.
A different Qt build has other addresses, and its reports fail again instead of passing.

Usage: known_leaks.py PID PROGRAM-OUTPUT
"""
import re
import sys

KNOWN = [
    # QSpiApplicationAdaptor::eventFilter: the queued copy of a key event.
    ("Direct leak of 88 byte(s) in 1 object(s) allocated from:",
     [r"in operator new\(unsigned long\)", r"\(/(usr/)?lib/x86_64-linux-gnu/libQt6Gui\.so\.6\+0x436349\)$"]),
]


def records(pid, text):
    """The leak records of PID's report as (header, frames), or None when there is none or
    the run reported any other sanitizer error."""
    lines = text.splitlines()
    errors = [i for i, line in enumerate(lines) if line.startswith(f"=={pid}==ERROR:")]
    if len(errors) != 1 or "LeakSanitizer: detected memory leaks" not in lines[errors[0]]:
        return None
    found, current = [], None
    for line in lines[errors[0] + 1:]:
        if line.startswith("SUMMARY:"):
            break
        if re.match(r"(Direct|Indirect) leak of ", line):
            current = (line.strip(), [])
            found.append(current)
        elif current is not None and re.match(r"\s+#\d+ ", line):
            current[1].append(line.strip())
        elif not line.strip():
            current = None
    return found or None


def known(record):
    header, frames = record
    for known_header, patterns in KNOWN:
        if header == known_header and len(frames) == len(patterns) and all(
                re.search(pattern, frame) for pattern, frame in zip(patterns, frames)):
            return True
    return False


def main():
    pid, output = sys.argv[1], sys.argv[2]
    with open(output, encoding="utf-8", errors="replace") as file:
        found = records(pid, file.read())
    return 0 if found and all(known(record) for record in found) else 1


if __name__ == "__main__":
    sys.exit(main())
