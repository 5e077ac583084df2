#!/usr/bin/env python3
"""Runs one script test: the host on NAME.tcl, its stdout compared byte for byte with NAME.out
and its exit code with NAME.code (0 when absent). Extra host flags come from NAME.flags."""
import os
import subprocess
import sys


def visible(data: bytes) -> str:
    text = data.decode("utf-8", errors="backslashreplace")
    return text.replace("\r", "<CR>").replace("\t", "<TAB>").replace("\n", "<LF>\n")


def main() -> int:
    host, script = sys.argv[1], sys.argv[2]
    base = script[: -len(".tcl")]
    with open(base + ".out", "rb") as f:
        expected = f.read()
    code = 0
    if os.path.exists(base + ".code"):
        with open(base + ".code") as f:
            code = int(f.read().strip())
    flags = []
    if os.path.exists(base + ".flags"):
        with open(base + ".flags") as f:
            flags = f.read().split()
    proc = subprocess.run([host, *flags, script], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=600)
    ok = True
    if proc.stdout != expected:
        ok = False
        print("--- expected stdout")
        print(visible(expected))
        print("--- actual stdout")
        print(visible(proc.stdout))
    if proc.returncode != code:
        ok = False
        print(f"exit code {proc.returncode}, expected {code}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
