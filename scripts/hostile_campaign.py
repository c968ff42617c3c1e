#!/usr/bin/env python3
"""Feeds `kolv run` mutated input files and corrupted restart sets, one run at a time.

    python3 scripts/hostile_campaign.py --seed 1 --text 3000 --restart 300

Text mutants change one thing in a KOLV.DAT, VESKD.DAT or KOLV.CFG of the examples (a
number replaced by 0, its negative, 1e300, NaN, inf or a word; a line deleted,
duplicated or cut short; bytes flipped). Restart mutants change the VESKP.RES, VESKM.RES
or VESKV.RES of a short run (bytes flipped, file cut short, a block zeroed, a size word
set to 2147483647, -1 or 0), half of them with the checksum made to match again, so that
the checks behind the checksum are reached too.

Each run converts and sets up its case (a text mutant of a KOLV.DAT is converted into
VESKD.DAT, and every case's surfaces, cells and molecules are set up) and takes a few
steps, within a time limit (--timeout, 60 s) and a memory limit (--memory-mb, 8192
megabytes of address space); a run beyond either is a failure.
Every run must end within the time limit with status 0 and its summary line, or with
status 1 and a message on standard error naming the changed file (any restart file for
a restart set); a restart set damaged without a matching checksum must not be continued
unless only its header's padding changed. A status-1 run of a case folder must leave its
VESKD.DAT as it was.
Anything else (a signal, another status, a sanitizer report, a hang, a silent failure)
is counted as a failure and its folder is kept under OUT/failures. Each mutant depends
only on the seed and its number, so `--only N` repeats mutant N alone. The table of
outcomes is printed and written to OUT/summary.md, one line per run to OUT/runs.tsv.
"""
import argparse
import os
import random
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib
from collections import Counter, defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NUMBER = re.compile(rb"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eEdD][-+]?\d+)?")
WORDS = [b"abc", b"x", b"1,5", b"1.0.0", b"0x10", b"++1", b"--", b"1e", b"TRUE", b"\xff\xfe", b"Z" * 200]
RESTART_FILES = ["VESKP.RES", "VESKM.RES", "VESKV.RES"]
HEADER = 40  # mark, version, letter, stamp, record length, CRC-32


MEMORY_LIMIT = 0  # bytes of address space a run may take (0: no limit), set from --memory-mb


def limit_memory():
    if MEMORY_LIMIT:
        resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def run_kolv(kolv, case_dir, args, timeout):
    """Runs kolv in `case_dir` within the time and memory limits; returns (outcome code or
    'timeout', stdout, stderr, seconds)."""
    start = time.monotonic()
    p = subprocess.Popen(["nice", "-n", "10", kolv, "run", case_dir, "--quiet"] + args, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True,
                         preexec_fn=limit_memory)
    try:
        out, err = p.communicate(timeout=timeout)
        code = p.returncode
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        out, err = p.communicate()
        code = "timeout"
    return code, out.decode(errors="replace"), err.decode(errors="replace"), time.monotonic() - start


def classify(code, out, err, names):
    """Outcome class of one run. `names` are the file names an error message may give,
    the changed file first."""
    if code == "timeout":
        return "FAIL beyond the time limit"
    if code == 1 and "COULD NOT ALLOCATE" in err:
        return "FAIL beyond the memory limit"
    if "Sanitizer" in err or "runtime error:" in err:
        return "crash (sanitizer)"
    if code < 0:
        return "crash (signal %d)" % -code
    if code == 0:
        return "0 with summary" if "summary: steps=" in out else "FAIL 0 without summary"
    if code == 1:
        if names[0] in err:
            return "1 naming the file"
        return "1 naming another restart file" if any(n in err for n in names) else "FAIL 1 not naming the file"
    return "crash (status %d)" % code


def is_failure(outcome):
    return not (outcome == "0 with summary" or outcome.startswith("1 naming"))


# ---------------------------------------------------------------- the base cases

def prepare_bases(kolv, work, timeout):
    """Case folders of the examples, (name, folder): the cylinder set up from its KOLV.DAT,
    the others holding their VESKD.DAT."""
    bases = []
    cyl = os.path.join(work, "base-cylinder")
    os.makedirs(cyl)
    shutil.copy(os.path.join(ROOT, "examples/cylinder/KOLV.DAT"), cyl)
    code, _, err, _ = run_kolv(kolv, cyl, ["--steps", "0"], timeout)
    if code != 0:
        sys.exit("the cylinder example does not set up: " + err)
    bases.append(("cylinder", cyl))
    for name in ("closed-box", "free-molecular-cylinder"):
        d = os.path.join(work, "base-" + name)
        os.makedirs(d)
        shutil.copy(os.path.join(ROOT, "examples", name, "VESKD.DAT"), d)
        bases.append((name, d))
    return bases


def text_targets(bases):
    """(label, base folder, changed file, kolv arguments) with their weights."""
    targets = [(("cylinder KOLV.DAT", bases[0][1], "KOLV.DAT", []), 4),
               (("cylinder KOLV.CFG", bases[0][1], "KOLV.CFG", []), 2)]
    for name, d in bases:
        targets.append(((name + " VESKD.DAT", d, "VESKD.DAT", ["--use-general-data"]), 2))
    return targets


# ---------------------------------------------------------------- text mutations

def mutate_number(rng, data, kind):
    spans = [m.span() for m in NUMBER.finditer(data) if kind != "negative" or not m.group().startswith(b"-")]
    if not spans:
        return data, "no number"
    a, b = rng.choice(spans)
    old = data[a:b]
    new = {"zero": lambda: b"0",
           "negative": lambda: b"-" + old.lstrip(b"+-"),
           "1e300": lambda: rng.choice([b"1e300", b"-1e300"]),
           "nan": lambda: rng.choice([b"NaN", b"nan", b"-nan"]),
           "inf": lambda: rng.choice([b"inf", b"-inf", b"Infinity"]),
           "word": lambda: rng.choice(WORDS)}[kind]()
    return data[:a] + new + data[b:], "%r -> %r at byte %d" % (old, new, a)


def mutate_lines(rng, data, kind):
    lines = data.split(b"\n")
    i = rng.randrange(len(lines))
    if kind == "line deleted":
        del lines[i]
    elif kind == "line duplicated":
        lines.insert(i, lines[i])
    else:
        lines[i] = lines[i][:rng.randrange(len(lines[i]) + 1)]
    return b"\n".join(lines), "line %d" % (i + 1)


def flip_bytes(rng, data, count):
    b = bytearray(data)
    where = []
    for _ in range(count):
        if not b:
            break
        i = rng.randrange(len(b))
        b[i] ^= 1 << rng.randrange(8)
        where.append(i)
    return bytes(b), "bytes %s" % where


TEXT_KINDS = ["zero", "negative", "1e300", "nan", "inf", "word", "line deleted", "line duplicated",
              "line truncated", "bytes flipped"]


def mutate_text(rng, data):
    kind = rng.choice(TEXT_KINDS)
    for _ in range(100):  # a mutation that changes nothing (0 for 0) is drawn again
        if kind in ("line deleted", "line duplicated", "line truncated"):
            new, detail = mutate_lines(rng, data, kind)
        elif kind == "bytes flipped":
            new, detail = flip_bytes(rng, data, rng.randint(1, 4))
        else:
            new, detail = mutate_number(rng, data, kind)
        if new != data:
            break
    return kind, new, detail


# ---------------------------------------------------------------- restart mutations

def size_word_offsets(data, name):
    """Offsets of words that give a size: every dimension of VESKP.RES; in the other
    files the extents of arrays, found as a small lower bound followed by a count."""
    if name == "VESKP.RES":
        return list(range(HEADER, len(data) - 3, 4))
    found = []
    for k in range(HEADER, len(data) - 8, 4):
        lo, n = struct.unpack_from("<ii", data, k)
        if -2 <= lo <= 2 and 0 < n < 10_000_000:
            found.append(k + 4)
    return found or [HEADER]


def reseal(data):
    """The record length and CRC-32 in the header made to match the bytes that follow."""
    if len(data) < HEADER:
        return data
    record = data[HEADER:]
    return data[:24] + struct.pack("<QI", len(record), zlib.crc32(record)) + data[36:]


RESTART_KINDS = ["bytes flipped", "truncated", "block zeroed", "size word"]


def corrupt(rng, data, name, kind):
    if kind == "bytes flipped":
        return flip_bytes(rng, data, rng.randint(1, 8))
    if kind == "truncated":
        n = rng.randrange(len(data))
        return data[:n], "to %d of %d bytes" % (n, len(data))
    if kind == "block zeroed":
        a = rng.randrange(len(data))
        n = min(len(data) - a, rng.choice([4, 64, 4096, 100_000]))
        return data[:a] + bytes(n) + data[a + n:], "%d bytes at %d" % (n, a)
    k = rng.choice(size_word_offsets(data, name))
    v = rng.choice([2147483647, -1, 0])
    return data[:k] + struct.pack("<i", v) + data[k + 4:], "%d at %d" % (v, k)


def mutate_restart(rng, data, name):
    """(mutation, new contents, detail, whether a reader may take it as sound)."""
    kind = rng.choice(RESTART_KINDS)
    for _ in range(100):  # a mutation that changes nothing (0 for 0) is drawn again
        new, detail = corrupt(rng, data, name, kind)
        if new != data:
            break
    sealed = rng.random() < 0.5
    if sealed:
        new = reseal(new)
    # Unsealed, only the header's padding may change without the set being damaged.
    padding = set(range(12, 16)) | set(range(36, 40))
    sound = sealed or (len(new) == len(data) and all(i in padding for i in range(len(data)) if new[i] != data[i]))
    return kind + (", resealed" if sealed else ""), new, detail, sound


def prepare_restart_bases(kolv, bases, work, timeout):
    """Each base case run for two outputs, leaving its restart set."""
    sets = []
    for name, d in bases:
        r = os.path.join(work, "restart-" + name)
        shutil.copytree(d, r)
        args = ["--outputs", "2"] + ([] if name == "cylinder" else ["--use-general-data"])
        code, _, err, _ = run_kolv(kolv, r, args, timeout)
        if code != 0:
            sys.exit("the %s example does not run: %s" % (name, err))
        sets.append((name, r))
    return sets


# ---------------------------------------------------------------- the campaign

class Campaign:
    def __init__(self, a):
        self.a = a
        self.table = defaultdict(Counter)
        self.rows = open(os.path.join(a.out, "runs.tsv"), "w")
        self.rows.write("set\tnumber\ttarget\tmutation\tdetail\toutcome\tstatus\tseconds\tmessage\n")
        self.failures = 0

    def record(self, part, number, label, kind, detail, case_dir, args, names, keep_veskd, sound=True):
        code, out, err, secs = run_kolv(self.a.kolv, case_dir, args, self.a.timeout)
        outcome = classify(code, out, err, names)
        if outcome == "0 with summary" and not sound:
            outcome = "FAIL 0 from a damaged set"
        if code == 1 and keep_veskd is not None and not is_failure(outcome):
            if read_or_none(os.path.join(case_dir, "VESKD.DAT")) != keep_veskd:
                outcome = "FAIL 1 after overwriting VESKD.DAT"
        self.table[(part, kind)][outcome] += 1
        first = (err.strip().splitlines() or [""])[-1][:160].replace("\t", " ")
        self.rows.write("%s\t%d\t%s\t%s\t%s\t%s\t%s\t%.1f\t%s\n" % (part, number, label, kind, detail, outcome, code,
                                                                   secs, first))
        self.rows.flush()
        if is_failure(outcome):
            self.failures += 1
            kept = os.path.join(self.a.out, "failures", "%s-%04d" % (part, number))
            shutil.copytree(case_dir, kept, dirs_exist_ok=True)
            with open(os.path.join(kept, "OUTCOME.txt"), "w") as f:
                f.write("kolv run DIR --quiet %s\n%s, status %s, %.1f s\n%s: %s\n--- stdout\n%s\n--- stderr\n%s\n" % (
                    " ".join(args), outcome, code, secs, kind, detail, out[-2000:], err[-4000:]))
            print("%s %d (%s, %s): %s" % (part, number, label, kind, outcome), flush=True)
        shutil.rmtree(case_dir, ignore_errors=True)

    def text_mutant(self, number, targets, work):
        rng = random.Random("%d-text-%d" % (self.a.seed, number))
        (label, base, name, args), = rng.choices([t for t, _ in targets], [w for _, w in targets])
        case_dir = os.path.join(work, "case")
        shutil.rmtree(case_dir, ignore_errors=True)
        shutil.copytree(base, case_dir)
        with open(os.path.join(base, name), "rb") as f:
            kind, data, detail = mutate_text(rng, f.read())
        with open(os.path.join(case_dir, name), "wb") as f:
            f.write(data)
        veskd = read_or_none(os.path.join(case_dir, "VESKD.DAT"))
        self.record("text", number, label, kind, detail, case_dir, args + ["--steps", str(self.a.steps)], [name],
                    veskd)

    def restart_mutant(self, number, sets, work):
        rng = random.Random("%d-restart-%d" % (self.a.seed, number))
        label, base = rng.choice(sets)
        name = rng.choice(RESTART_FILES)
        case_dir = os.path.join(work, "case")
        shutil.rmtree(case_dir, ignore_errors=True)
        shutil.copytree(base, case_dir)
        with open(os.path.join(base, name), "rb") as f:
            kind, data, detail, sound = mutate_restart(rng, f.read(), name)
        with open(os.path.join(case_dir, name), "wb") as f:
            f.write(data)
        args = [rng.choice(["--continue", "--continue", "--new-sample"]), "--steps", "5"]
        self.record("restart", number, label + " " + name, kind, detail, case_dir, args, [name] + RESTART_FILES,
                    None, sound)

    def summary(self):
        outcomes = sorted({o for c in self.table.values() for o in c})
        lines = ["| set | mutation | runs | " + " | ".join(outcomes) + " |",
                 "|---|---|---|" + "---|" * len(outcomes)]
        for (part, kind), c in sorted(self.table.items()):
            lines.append("| %s | %s | %d | " % (part, kind, sum(c.values())) +
                         " | ".join(str(c.get(o, 0)) for o in outcomes) + " |")
        total = Counter()
        for c in self.table.values():
            total.update(c)
        lines.append("| all | | %d | " % sum(total.values()) + " | ".join(str(total.get(o, 0)) for o in outcomes) +
                     " |")
        return "\n".join(lines)


def read_or_none(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--kolv", default=os.path.join(ROOT, "build/kolv"), help="the kolv program (release build)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--text", type=int, default=3000, help="number of text mutants")
    ap.add_argument("--restart", type=int, default=300, help="number of corrupted restart sets")
    ap.add_argument("--only", type=int, help="run this mutant number alone (of each set asked for)")
    ap.add_argument("--steps", type=int, default=20, help="time steps of a run from a text mutant")
    ap.add_argument("--timeout", type=float, default=60, help="seconds a run may take (a longer one is a failure)")
    ap.add_argument("--memory-mb", type=int, default=8192,
                    help="megabytes of address space a run may take (an allocation beyond it is a failure; 0: none)")
    ap.add_argument("--out", default="hostile-campaign", help="folder for the table and the failing inputs")
    a = ap.parse_args()
    a.kolv = os.path.abspath(a.kolv)
    global MEMORY_LIMIT
    MEMORY_LIMIT = a.memory_mb * 1024 * 1024
    if os.path.exists(a.out):
        sys.exit(a.out + " exists: choose another --out")
    os.makedirs(os.path.join(a.out, "failures"))
    work = os.path.join(a.out, "work")
    os.makedirs(work)
    c = Campaign(a)
    start = time.monotonic()
    bases = prepare_bases(a.kolv, work, a.timeout)
    numbers = lambda n: [a.only] if a.only is not None else range(n)
    if a.text:
        targets = text_targets(bases)
        for i in numbers(a.text):
            c.text_mutant(i, targets, work)
    if a.restart:
        sets = prepare_restart_bases(a.kolv, bases, work, a.timeout)
        for i in numbers(a.restart):
            c.restart_mutant(i, sets, work)
    shutil.rmtree(work, ignore_errors=True)
    table = c.summary()
    with open(os.path.join(a.out, "summary.md"), "w") as f:
        f.write("seed %d, %d text mutants, %d restart sets, %s, %.0f s\n\n%s\n" % (
            a.seed, a.text, a.restart, a.kolv, time.monotonic() - start, table))
    print(table)
    print("%d failures (kept in %s)" % (c.failures, os.path.join(a.out, "failures")))
    return 1 if c.failures else 0


if __name__ == "__main__":
    sys.exit(main())
