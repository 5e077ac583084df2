#!/usr/bin/env python3
"""mnemo end to end: argv[1] the mnemo program, argv[2] the built zorim_asm plug-in, argv[3] the
zorim_bare plug-in. Each case runs in a fresh folder."""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def run(mnemo, folder, words, env=None):
    return subprocess.run([mnemo, *words], cwd=folder, capture_output=True, timeout=30, env=env)


def main():
    mnemo, asm, bare = (os.path.abspath(p) for p in sys.argv[1:4])
    with tempfile.TemporaryDirectory() as d:
        shutil.copy(asm, os.path.join(d, "zorim_asm.so"))
        with open(os.path.join(d, "prog.asm"), "w") as f:
            f.write("mov ax, 5\nadd ax, 3\n")
        r = run(mnemo, d, ["prog"])
        out = r.stdout.decode()
        assert r.returncode == 0
        assert re.search(r" Execution took \d+ ms", out), out
        assert " OrbAsm result in reg:ax is r:'8'" in out, out
        assert "* Done *" in out
        with open(os.path.join(d, "loop.asm"), "w") as f:
            f.write("mov cx, 10\ntop: add ax, cx\nloop top\n")
        assert "r:'55'" in run(mnemo, d, ["loop"]).stdout.decode()
        with open(os.path.join(d, "prog"), "w") as f:
            f.write("mov ax, 1\n")
        assert "r:'1'" in run(mnemo, d, ["prog"]).stdout.decode()
        assert "Debug mode" in run(mnemo, d, ["prog", "-debug"]).stdout.decode()
        # A failing `asm` shows its message (the script stops there, mnemo still exits with 0);
        # a constant beyond 64 bits is a bad operand, never clamped to the limit.
        for text, message in [
            ("mvo bx, 3\n", "asm: line 1: unknown instruction 'mvo'"),
            ("mov ax, 99999999999999999999\n", "asm: line 1: bad operand '99999999999999999999'"),
            ("mov ax, 9223372036854775808\n", "asm: line 1: bad operand '9223372036854775808'"),
            ("mov ax, 1\nadd ax, 0x10000000000000000\n", "asm: line 2: bad operand '0x10000000000000000'"),
        ]:
            with open(os.path.join(d, "bad.asm"), "w") as f:
                f.write(text)
            r = run(mnemo, d, ["bad"])
            assert r.returncode == 0, r
            assert r.stderr.decode() == message + "\n", r.stderr
            assert "* Done *" not in r.stdout.decode(), r.stdout
        with open(os.path.join(d, "limits.asm"), "w") as f:
            f.write("mov ax, -9223372036854775808\nmov bx, 0xFFFFFFFFFFFFFFFF\nadd ax, bx\n")
        assert "r:'9223372036854775807'" in run(mnemo, d, ["limits"]).stdout.decode()
    with tempfile.TemporaryDirectory() as d:
        # A plug-in of the right name without `asm`, and an `asm` program on PATH: the not-found
        # report, never the program.
        # The loader looks beside the program first: the program is copied beside the stand-in.
        shutil.copy(bare, os.path.join(d, "zorim_asm.so"))
        shutil.copy(mnemo, os.path.join(d, "mnemo"))
        marker = os.path.join(d, "marker")
        bin_dir = os.path.join(d, "bin")
        os.mkdir(bin_dir)
        with open(os.path.join(bin_dir, "asm"), "w") as f:
            f.write("#!/bin/sh\ntouch %s\n" % marker)
        os.chmod(os.path.join(bin_dir, "asm"), 0o755)
        with open(os.path.join(d, "prog.asm"), "w") as f:
            f.write("mov ax, 5\n")
        env = dict(os.environ, PATH=bin_dir + ":" + os.environ["PATH"])
        r = run(os.path.join(d, "mnemo"), d, ["prog"], env)
        assert r.returncode == 0
        assert "'asm' was not found" in r.stdout.decode(), r.stdout
        assert not os.path.exists(marker)
    with tempfile.TemporaryDirectory() as d:
        shutil.copy(mnemo, os.path.join(d, "mnemo"))
        r = run(os.path.join(d, "mnemo"), d, ["prog"])
        assert r.returncode == 0 and b"zorim_asm" in r.stdout, r  # the loader's message
    print("mnemo ok")


if __name__ == "__main__":
    main()
