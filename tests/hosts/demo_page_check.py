#!/usr/bin/env python3
"""Checks demohost's CGI page end to end: runs the program (argv[1]) in its build folder with
SERVER_NAME set to markup, then reads the page with integers of its own. Moves into the host tests
once every command of the page's script is registered."""
import os
import re
import subprocess
import sys
import time


def fib(n):
    a, b = 0, 1
    for _ in range(n):
        a, b = b, a + b
    return a


def main():
    program = os.path.abspath(sys.argv[1])
    env = dict(os.environ, SERVER_NAME="<b>")
    start = time.monotonic()
    proc = subprocess.run([program], cwd=os.path.dirname(program), env=env, capture_output=True, timeout=60)
    took = time.monotonic() - start
    page = proc.stdout.decode()
    assert proc.returncode == 1, proc.returncode  # no at_exit: 1 by design
    assert page.startswith("Content-type: text/html\r\n\r\n"), page[:60]
    assert page.endswith("</body></html>\n")
    rows = {}
    for m in re.finditer(r"^\|([ 0-9]{4})\| ([ 0-9]{63})\|([ 0-9]{5})\|$", page, re.M):
        rows.setdefault(int(m.group(1)), []).append((m.group(2).strip(), int(m.group(3))))
    for i in range(300):
        assert i in rows, i
        for digits, length in rows[i]:
            assert digits == str(fib(i)) and length == len(digits), (i, digits, length)
    assert len(rows[216]) == 2 and len(rows[299]) == 2  # the two reference rows
    assert len(str(fib(299))) == 63
    lines = re.findall(r"^([0-9]{1,50})\r?$", page, re.M)
    assert "".join(lines) == str(fib(20000)), "F(20000) does not rejoin"
    assert len(str(fib(20000))) == 4180
    assert "1.26" in page
    assert "&lt;b&gt;" in page and "<b></small>" not in page
    if "--no-time" not in sys.argv:
        assert took < 1.0, took
    print("page ok")


if __name__ == "__main__":
    main()
