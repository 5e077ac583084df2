#!/usr/bin/env python3
"""Runs each workload in Zorim (the script host), tclsh and jimsh, best of 3, and prints the
seconds, the checksums' agreement and the ratios Zorim/tclsh and Zorim/jimsh. A half-size Zorim
run flags super-linear growth. A closing table gives each interpreter's peak resident size for many
plain variables. --tiny runs small sizes in Zorim only, as a smoke test."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# name, full size, checksum at full size, tiny size (0: not run by --tiny)
WORKLOADS = [
    ("loop", 1000000, "499999500000", 1000),
    ("fib", 24, "46368", 10),
    ("append", 200000, "1488890", 1000),
    ("lappend", 200000, "200000 19999900000", 1000),
    ("lsort", 200000, "200000 0 199999 100", 1000),
    ("array", 200000, "39999800000", 1000),
    ("unset", 200000, "39999800000", 1000),
    ("setlines", 200000, "199999", 1000),
    ("expr", 200000, "59999100006", 1000),
    ("strings", 200000, "4200000", 1000),
    ("textscan", 20, "57671520", 2),
    ("format", 200000, "20005130096", 1000),
    ("defines", 200000, "199999", 1000),
    ("uplevel", 1, "1", 0),
    ("dictget", 100000, "9999900000", 1000),
    ("lindex", 100000, "4999950000", 1000),
    ("lappendset", 200000, "200000 1", 1000),
    ("recurse", 2000, "1000000", 2),
    ("setgrow", 10000, "48890", 1000),
    # The same loops inside a procedure: its variables are locals.
    ("loop_proc", 1000000, "499999500000", 1000),
    ("expr_proc", 200000, "59999100006", 1000),
    ("lappend_proc", 200000, "200000 19999900000", 1000),
    ("lsort_proc", 200000, "200000 0 199999 100", 1000),
    ("array_proc", 200000, "39999800000", 1000),
    # Patterns whose cost must not grow with their container, each inside procedures.
    ("strindex", 200000, "200000 28571", 1000),
    ("dictlappend", 200000, "100 9900000", 1000),
    ("dictunset", 100000, "100000 0", 1000),
    ("switch", 200000, "50000 4999950000 50000 50000", 1000),
    ("global", 200000, "200000 19999900000 400000", 1000),
]
# Peak memory: n plain variables; full size and tiny size.
MEMORY_WORKLOAD = ("manyvars", 1000000, 1000)
PROC_SUFFIX = "_proc"
# Host flags per workload: macro definitions need the preprocessor.
ZORIM_FLAGS = {"defines": ["--pp"]}
# Workloads whose size does not set their work (fib's recursion, uplevel's nesting to the limit).
NO_GROWTH = {"fib", "uplevel"}
GROWTH_LIMIT = 2.5
# Each step of setgrow copies the whole text in every interpreter: quadratic by nature.
GROWTH_LIMITS = {"setgrow": 4.5}
# Workloads the references cannot run as written: their `uplevel` refuses level 1 at the top level
# ("bad level"), so their checksum agrees while they did none of the work. Zorim's time alone is shown.
NO_REFERENCE = {"uplevel": "references stop at once: bad level at the top"}


# The sweep: each command that reads or writes one part of a container, timed on containers of
# SWEEP_SIZE and 16 times that many characters, elements or keys, in Zorim alone. A command whose
# work does not grow with the container ("flat") must not take more than SWEEP_LIMIT times as long
# on the larger one; the others grow by nature and are shown for what they cost.
SWEEP_SIZE = 1000
SWEEP_FACTOR = 16
SWEEP_LIMIT = 2.0
SWEEP_SETUP = {
    # $s: text of n characters; $t: another text of n characters, different at the first; $m: the
    # middle position, element index or key, $n two past it; $l: list, $d: dictionary, $a: array
    # of n parts. A `$name` word read before a bracket word is a copy the evaluator makes of the
    # whole value (the bracket may change it): the operations name their positions in variables.
    "text": "set s [makestr @S@ a]; set t [makestr @S@ b]; set m [/ @S@ 2]; set n [+ $m 2]",
    "list": "set l {}; set i 0; while {< $i @S@} {lappend l $i; incr i}; set m [/ @S@ 2]; set n [+ $m 2]",
    "dict": "set i 0; while {< $i @S@} {dict set d $i $i; incr i}; set m [/ @S@ 2]",
    "array": "set i 0; while {< $i @S@} {set a($i) $i; incr i}; set m [/ @S@ 2]",
}
# family, command as shown, container, one operation, whether its work is flat
SWEEP = [
    ("string", "tolower", "text", "string tolower $s", False),
    ("string", "isempty", "text", "string isempty $s", True),
    ("string", "toupper", "text", "string toupper $s", False),
    ("string", "length", "text", "string length $s", True),
    ("string", "trim", "text", "string trim $s", False),
    ("string", "trimleft", "text", "string trimleft $s", False),
    ("string", "trimright", "text", "string trimright $s", False),
    ("string", "totitle", "text", "string totitle $s", False),
    ("string", "initcaps", "text", "string initcaps $s", False),
    ("string", "is_alpha", "text", "string is_alpha $s", False),
    ("string", "is_alnum", "text", "string is_alnum $s", False),
    ("string", "repeat", "text", "string repeat $s 3", True),
    ("string", "reverse", "text", "string reverse $s", False),
    ("string", "equal", "text", "string equal $s $t", True),
    ("string", "to_wchar", "text", "string to_wchar $s w", False),
    ("string", "slice", "text", "string slice $s 2 4", False),
    ("string", "index", "text", "string index $s $m", True),
    ("string", "left", "text", "string left $s 3", True),
    ("string", "mids", "text", "string mids $s $m 3", True),
    ("string", "match", "text", "string match b* $s", True),
    ("string", "right", "text", "string right $s 3", True),
    ("string", "map", "text", "string map {b c} $s", False),
    ("string", "toarray", "text", "string toarray $s x; unset x", False),
    ("string", "replace", "text", "string replace $s b c", False),
    ("string", "range", "text", "string range $s $m $n", True),
    ("list", "lindex", "list", "lindex $l $m", True),
    ("list", "llength", "list", "llength $l", True),
    ("list", "lrange", "list", "lrange $l $m $n", True),
    ("list", "lappend", "list", "lappend l x", True),
    ("list", "lset", "list", "lset l $m x", True),
    ("list", "lreplace", "list", "lreplace $l $m $m x", False),
    ("list", "lsearch", "list", "lsearch $l $m", False),
    ("dict", "get", "dict", "dict get $d $m", True),
    ("dict", "set", "dict", "dict set d $m x", True),
    ("dict", "exists", "dict", "dict exists d $m", True),
    ("dict", "size", "dict", "dict size d", True),
    ("dict", "item", "dict", "dict item $d $m", True),
    ("dict", "filter", "dict", "dict filter $d $m", True),
    ("dict", "unset", "dict", "dict unset d $m; dict set d $m 1", True),
    ("dict", "lappend", "dict", "dict lappend d $m x", True),
    ("dict", "append", "dict", "dict set d $m 1; dict append d $m x", True),
    ("array", "element", "array", "set x $a($m)", True),
    ("array", "set", "array", "set a($m) x", True),
    ("array", "exists", "array", "array exists a($m)", True),
    ("array", "is_set", "array", "array is_set a($m)", True),
    ("array", "size", "array", "array size a", True),
    ("array", "item", "array", "array item a $m", True),
    ("array", "unset", "array", "array unset a($m); set a($m) 1", True),
    ("array", "find", "array", "array find a $m", False),
]


def sweep_text(setup: str, op: str, size: int, rounds: int) -> str:
    return (SWEEP_SETUP[setup].replace("@S@", str(size)) + "\n"
            f"set i 0; set t0 [timer]\nwhile {{< $i {rounds}}} {{{op}; incr i}}\nputs [- [timer] $t0]\n")


# Passes per size: many for the commands that should take the same time at any size, fewer for
# those that grow (each pass there reads the whole container).
SWEEP_ROUNDS = {True: 100000, False: 2000}


def sweep_table(zorim, tmp, tiny) -> int:
    """Prints each sweep command's milliseconds at both sizes and their ratio; 1 on a cliff."""
    small = 50 if tiny else SWEEP_SIZE
    big = small * SWEEP_FACTOR
    print(f"\n{'sweep (us/op)':<18} {'n=' + str(small):>10} {'n=' + str(big):>11} {'growth':>7}  work")
    cliffs = 0
    for family, name, setup, op, flat in SWEEP:
        rounds = 20 if tiny else SWEEP_ROUNDS[flat]
        times = []
        for size in (small, big):
            path = os.path.join(tmp, f"sweep_{family}_{name}_{size}.tcl")
            with open(path, "w") as f:
                f.write(sweep_text(setup, op, size, rounds))
            best = None
            for _ in range(1 if tiny else 3):
                _, code, output, _ = run_once(zorim, path)
                lines = output.split()
                if code != 0 or not lines or not lines[-1].isdigit():
                    best = None
                    break
                ms = int(lines[-1])
                best = ms if best is None else min(best, ms)
            times.append(best)
        label = f"{family} {name}"
        if None in times:
            print(f"{label:<18} failed")
            cliffs += 1
            continue
        growth = times[1] / max(times[0], 1)
        cliff = flat and not tiny and growth > SWEEP_LIMIT
        cliffs += cliff
        note = ("flat  CLIFF" if cliff else "flat") if flat else "grows"
        per_op = [1000.0 * t / rounds for t in times]
        print(f"{label:<18} {per_op[0]:>10.3f} {per_op[1]:>11.3f} {growth:>7.2f}  {note}")
    return 1 if cliffs else 0


def script_text(dialect: str, name: str, n: int) -> str:
    if name == "setlines":
        lines = [f"set x [set y {i}]" for i in range(n)]
        lines.append("puts $x")
        return "\n".join(lines) + "\n"
    if name == "defines":
        # n macros (n variables where there is no preprocessor), then the last one read.
        if dialect == "zorim":
            lines = [f"#define K{i} {i}" for i in range(n)] + [f"puts K{n - 1}"]
        else:
            lines = [f"set K{i} {i}" for i in range(n)] + [f"puts $K{n - 1}"]
        return "\n".join(lines) + "\n"
    if name == "uplevel":
        # Each level runs a text one byte longer than the last, until the nesting limit.
        return "set s {uplevel $s-}\nputs [catch {uplevel $s}]\n"
    if name.endswith(PROC_SUFFIX):
        return "proc main {} {\n" + script_text(dialect, name[: -len(PROC_SUFFIX)], n) + "}\nmain\n"
    with open(os.path.join(HERE, dialect, name + ".tcl")) as f:
        text = f.read()
    if "# rounds\n" in text:
        # The lines between "# rounds" and "# end" are written out n times: no loop is timed.
        head, rest = text.split("# rounds\n", 1)
        body, tail = rest.split("# end\n", 1)
        return head + body * n + tail
    return text.replace("@N@", str(n))


def run_once(cmd, path):
    """Seconds, exit code, output and peak resident size (KB) of one run."""
    start = time.perf_counter()
    with tempfile.TemporaryFile() as out:
        proc = subprocess.Popen([*cmd, path], stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        timer = threading.Timer(900, proc.kill)
        timer.start()
        _, status, usage = os.wait4(proc.pid, 0)  # reaped here for the child's own peak size
        timer.cancel()
        seconds = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        output = out.read().decode("utf-8", "replace")
    return seconds, proc.returncode, output, usage.ru_maxrss


def missing_command(output: str):
    m = re.search(r"Command or proc '([^']*)' was not found", output)
    if m:
        return m.group(1)
    m = re.search(r'invalid command name "([^"]*)"', output)
    return m.group(1) if m else None


def measure(cmd, dialect, name, n, rounds, tmp):
    """Best time and checksum, or (None, reason)."""
    path = os.path.join(tmp, f"{dialect}_{name}_{n}.tcl")
    with open(path, "w") as f:
        f.write(script_text(dialect, name, n))
    best = None
    checksum = None
    for _ in range(rounds):
        seconds, code, output, _ = run_once(cmd, path)
        lines = [l.strip() for l in output.strip().splitlines() if l.strip()]
        if code != 0 or not lines:
            needed = missing_command(output)
            return None, f"needs: {needed}" if needed else f"failed ({code})"
        checksum = lines[-1]
        best = seconds if best is None else min(best, seconds)
    return best, checksum


def find_program(*names):
    for n in names:
        path = shutil.which(n)
        if path:
            return path
    return None


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True, help="the Zorim script host")
    parser.add_argument("--tiny", action="store_true", help="small sizes, Zorim only, one round")
    args = parser.parse_args()

    zorim = [args.host]
    tclsh = None if args.tiny else find_program("tclsh8.6", "tclsh")
    jimsh = None if args.tiny else find_program("jimsh")
    rounds = 1 if args.tiny else 3
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        header = f"{'workload':<12} {'zorim s':>9} {'tclsh s':>9} {'jimsh s':>9} {'z/tclsh':>8} {'z/jimsh':>8}  growth"
        print(header)
        for name, full, expected, tiny in WORKLOADS:
            n = tiny if args.tiny else full
            if n == 0:
                continue
            z_cmd = zorim + ZORIM_FLAGS.get(name, [])
            z_time, z_sum = measure(z_cmd, "zorim", name, n, rounds, tmp)
            if z_time is None:
                print(f"{name:<12} {z_sum}")
                if args.tiny and not z_sum.startswith("needs:"):
                    failures += 1
                continue
            if not args.tiny and z_sum != expected:
                print(f"{name:<12} checksum {z_sum!r}, expected {expected!r}: no ratio")
                failures += 1
                continue
            cells = [f"{z_time:9.3f}"]
            ratios = []
            for prog in (tclsh, jimsh):
                if not prog or name in NO_REFERENCE:
                    cells.append(f"{'n/a':>9}")
                    ratios.append(f"{'n/a':>8}")
                    continue
                t_time, t_sum = measure([prog], "tcl", name, n, rounds, tmp)
                if t_time is None or t_sum != z_sum:
                    cells.append(f"{'n/a':>9}")
                    ratios.append(f"{'mismatch' if t_time is not None else 'n/a':>8}")
                    continue
                cells.append(f"{t_time:9.3f}")
                ratios.append(f"{z_time / t_time:8.2f}" if t_time > 0 else f"{'n/a':>8}")
            growth = ""
            if not args.tiny and name not in NO_GROWTH:
                h_time, h_sum = measure(z_cmd, "zorim", name, n // 2, rounds, tmp)
                if h_time:
                    g = z_time / h_time
                    growth = f"{g:.2f}" + ("  super-linear!" if g > GROWTH_LIMITS.get(name, GROWTH_LIMIT) else "")
            note = f"  ({NO_REFERENCE[name]})" if name in NO_REFERENCE and not args.tiny else ""
            print(f"{name:<12} {' '.join(cells)} {' '.join(ratios)}  {growth}{note}")
        failures += memory_table(args.tiny, zorim, tclsh, jimsh, tmp)
        failures += sweep_table(zorim, tmp, args.tiny)
    return 1 if failures else 0


def memory_table(tiny, zorim, tclsh, jimsh, tmp) -> int:
    """Prints the peak resident size of each interpreter for the memory workload; 1 on a failure."""
    name, full, tiny_n = MEMORY_WORKLOAD
    n = tiny_n if tiny else full
    print(f"\n{'memory':<12} {'zorim MB':>9} {'tclsh MB':>9} {'jimsh MB':>9} {'z/tclsh':>8} {'z/jimsh':>8}")
    peaks = []
    for prog, dialect in ((zorim, "zorim"), (tclsh and [tclsh], "tcl"), (jimsh and [jimsh], "tcl")):
        if not prog:
            peaks.append(None)
            continue
        path = os.path.join(tmp, f"{dialect}_{name}_{n}.tcl")
        with open(path, "w") as f:
            f.write(script_text(dialect, name, n))
        _, code, output, peak_kb = run_once(prog, path)
        lines = output.split()
        if code != 0 or not lines or lines[-1] != str(n):
            if prog is zorim:
                print(f"{name:<12} failed ({code})")
                return 1
            peak_kb = None
        peaks.append(peak_kb)
    cells = [f"{p / 1024:9.1f}" if p else f"{'n/a':>9}" for p in peaks]
    ratios = [f"{peaks[0] / p:8.2f}" if p else f"{'n/a':>8}" for p in peaks[1:]]
    print(f"{name:<12} {' '.join(cells)} {' '.join(ratios)}  ({n} variables)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
