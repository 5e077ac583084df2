#!/usr/bin/env python3
"""Runs one script test: the host on NAME.tcl in a fresh temporary working folder, its stdout
compared byte for byte with NAME.out, its stderr with NAME.err (when present) and its exit code
with NAME.code (0 when absent). Extra host flags come from NAME.flags, standard input from NAME.in
(else /dev/null; NAME.flags is read with shell quoting, and its words after "--" follow the script
file), the environment from NAME.env (KEY=VALUE lines over TZ=UTC0; $SCRIPTS names this
folder), and the files of the folder NAME.d are copied into the working folder first. NAME.server
names a server script of tests/http that runs in the working folder while the test runs: it writes
the port it listens on to the file "port" there and is ended by its process id afterwards."""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time


def visible(data: bytes) -> str:
    text = data.decode("utf-8", errors="backslashreplace")
    return text.replace("\r", "<CR>").replace("\t", "<TAB>").replace("\n", "<LF>\n")


def read_bytes(path: str):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def compare(what: str, expected: bytes, actual: bytes) -> bool:
    if actual == expected:
        return True
    print(f"--- expected {what}")
    print(visible(expected))
    print(f"--- actual {what}")
    print(visible(actual))
    return False


def start_server(base: str, work: str):
    words = (read_bytes(base + ".server") or b"").decode().split()
    if not words:
        return None
    http = os.path.join(os.path.dirname(os.path.dirname(base)), "http")
    server = subprocess.Popen([sys.executable, os.path.join(http, words[0]), *words[1:]], cwd=work)
    for _ in range(500):
        if os.path.exists(os.path.join(work, "port")) or server.poll() is not None:
            break
        time.sleep(0.01)
    return server


def main() -> int:
    host, script = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    base = script[: -len(".tcl")]
    expected = read_bytes(base + ".out")
    expected_err = read_bytes(base + ".err")
    code = int((read_bytes(base + ".code") or b"0").strip())
    flags = shlex.split((read_bytes(base + ".flags") or b"").decode())
    words = []
    if "--" in flags:  # words after "--" follow the script file
        at = flags.index("--")
        flags, words = flags[:at], flags[at + 1:]
    env = dict(os.environ, TZ="UTC0")
    for line in (read_bytes(base + ".env") or b"").decode().splitlines():
        if "=" in line:
            key, value = line.split("=", 1)
            env[key.strip()] = value.replace("$SCRIPTS", os.path.dirname(script))
    stdin_path = base + ".in" if os.path.exists(base + ".in") else os.devnull
    with tempfile.TemporaryDirectory(prefix="zorim_script_") as work:
        if os.path.isdir(base + ".d"):
            shutil.copytree(base + ".d", work, dirs_exist_ok=True)
        env["XDG_RUNTIME_DIR"] = work  # the clipboard store and other per-user files stay here
        server = start_server(base, work)
        try:
            with open(stdin_path, "rb") as stdin:
                proc = subprocess.run([host, *flags, script, *words], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      stdin=stdin, cwd=work, env=env, timeout=600)
        finally:
            if server:
                server.kill()
                server.wait()
    ok = compare("stdout", expected, proc.stdout)
    if expected_err is not None:
        ok = compare("stderr", expected_err, proc.stderr) and ok
    elif proc.stderr:
        sys.stdout.write("--- stderr\n" + proc.stderr.decode("utf-8", errors="backslashreplace"))
    if proc.returncode != code:
        ok = False
        print(f"exit code {proc.returncode}, expected {code}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
