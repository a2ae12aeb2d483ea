#!/usr/bin/env python3
"""known_leaks.py forgives Qt's AT-SPI key event leak and nothing else."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RULE = "=" * 65
QT_KEY_EVENT = """Direct leak of 88 byte(s) in 1 object(s) allocated from:
    #0 0x7f2d488b94c8 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x7f2d47c36349  (/lib/x86_64-linux-gnu/libQt6Gui.so.6+0x436349)
"""
OURS = """Direct leak of 88 byte(s) in 1 object(s) allocated from:
    #0 0x7f2d488b94c8 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x55d0c1a2b3c4 in TForm1::FormCreate() src/app/Unit1Startup.cpp:40
    #2 0x7f2d47c36349  (/lib/x86_64-linux-gnu/libQt6Gui.so.6+0x436349)
"""


def report(pid, *records, error="LeakSanitizer: detected memory leaks"):
    body = "\n".join(records)
    return f"{RULE}\n=={pid}=={'ERROR: ' + error}\n\n{body}\nSUMMARY: AddressSanitizer: leaked.\n"


CASES = [
    # (what, output, pid, forgiven)
    ("only Qt's key event copy", report(41, QT_KEY_EVENT), 41, True),
    ("two of them", report(41, QT_KEY_EVENT, QT_KEY_EVENT), 41, True),
    ("beside another run's report of ours", report(7, OURS) + report(41, QT_KEY_EVENT), 41, True),
    ("one of ours beside it", report(41, QT_KEY_EVENT, OURS), 41, False),
    ("ours alone, with the same Qt frame under it", report(41, OURS), 41, False),
    ("another offset in Qt", report(41, QT_KEY_EVENT.replace("0x436349", "0x436350")), 41, False),
    ("an indirect leak", report(41, QT_KEY_EVENT.replace("Direct", "Indirect")), 41, False),
    ("another size", report(41, QT_KEY_EVENT.replace("88 byte", "96 byte")), 41, False),
    ("a memory error, not a leak", report(41, QT_KEY_EVENT, error="AddressSanitizer: heap-use-after-free"), 41, False),
    ("no report for this run", report(7, QT_KEY_EVENT), 41, False),
    ("no report at all", "Fiskalo beendet\n", 41, False),
]

failures = 0
with tempfile.TemporaryDirectory() as folder:
    for what, output, pid, forgiven in CASES:
        path = os.path.join(folder, "output.txt")
        with open(path, "w", encoding="utf-8") as file:
            file.write(output)
        status = subprocess.run([sys.executable, os.path.join(HERE, "known_leaks.py"), str(pid), path]).returncode
        if (status == 0) != forgiven:
            print(f"FAIL: {what}: exit status {status}")
            failures += 1
        else:
            print(f"ok: {what}")
sys.exit(1 if failures else 0)
