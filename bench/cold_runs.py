#!/usr/bin/env python3
"""Times whole cold processes side by side: each case is our command and a peer tool's doing the
same work, run alternately (ours, peer, ours, ...) so that both meet the same machine load.
Prints per case the medians of wall time, CPU time (user + system), peak memory and minor page
faults, and the ratios ours / peer.

  cold_runs.py [--runs N] [--cpus LIST] [--goal RATIO] [--title TEXT]
               --case LABEL OURS PEER [--case LABEL OURS PEER ...]

Each process is started by cold_spawn (bench/cold_spawn.c), which reports its wall time, CPU
time, peak memory and page faults without counting this interpreter's memory. OURS and PEER are shell-free command lines, split like a shell would (shlex); a PEER of "-"
times ours alone. --cpus pins this process and so every command to those cores (default: the
value of QM_BENCH_CPUS, else no pinning). A command that fails stops the run with its output.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys


SPAWN = None  # the cold_spawn launcher


def run_once(argv):
    proc = subprocess.run([SPAWN] + argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = proc.stderr.decode(errors="replace")
    last = err.rstrip().rsplit("\n", 1)[-1].split()
    if proc.returncode != 0 or len(last) != 6 or last[0] != "cold_spawn":
        sys.exit(f"{' '.join(argv)} exited {proc.returncode}:\n{err}")
    wall, cpu, kib, faults, _ = (float(x) for x in last[1:])
    return {"wall": wall, "cpu": cpu, "rss": kib / 1024.0, "faults": faults}


def medians(samples):
    return {k: statistics.median(s[k] for s in samples) for k in samples[0]}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--runs", type=int, default=11)
    p.add_argument("--spawn", default=os.environ.get("QM_COLD_SPAWN", "build/bench/cold_spawn"),
                   help="the cold_spawn launcher (bench/cold_spawn.c)")
    p.add_argument("--cpus", default=os.environ.get("QM_BENCH_CPUS", ""))
    p.add_argument("--goal", type=float, default=None, help="the wall-time ratio each case should meet")
    p.add_argument("--title", default="")
    p.add_argument("--case", nargs=3, action="append", metavar=("LABEL", "OURS", "PEER"), required=True)
    a = p.parse_args()
    global SPAWN
    SPAWN = a.spawn
    if not os.access(SPAWN, os.X_OK):
        sys.exit(f"no {SPAWN}; build the target cold_spawn first")
    if a.cpus:
        os.sched_setaffinity(0, {int(c) for c in a.cpus.split(",")})
    cases = [(label, shlex.split(ours), None if peer == "-" else shlex.split(peer)) for label, ours, peer in a.case]

    for _, ours, peer in cases:  # warm the file cache, not the processes
        run_once(ours)
        if peer:
            run_once(peer)

    if a.title:
        print(a.title)
    pinned = ",".join(str(c) for c in sorted(os.sched_getaffinity(0)))
    print(f"medians of {a.runs} cold processes each, alternating, on cores {pinned}; "
          f"load average {' '.join(open('/proc/loadavg').read().split()[:3])}")
    print(f"{'case':<28}{'wall ms ours / peer':>22}{'ratio':>8}{'CPU ms ours / peer':>22}{'ratio':>8}"
          f"{'peak MiB ours / peer':>24}{'faults ours / peer':>22}")
    worst = 0.0
    for label, ours, peer in cases:
        mine, theirs = [], []
        for _ in range(a.runs):
            mine.append(run_once(ours))
            if peer:
                theirs.append(run_once(peer))
        m = medians(mine)
        if not peer:
            print(f"{label:<28}{m['wall']:>12.1f}{'':>10}{'':>8}{m['cpu']:>12.1f}{'':>10}{'':>8}"
                  f"{m['rss']:>14.1f}{'':>10}{m['faults']:>12.0f}")
            continue
        t = medians(theirs)
        ratio = m["wall"] / t["wall"]
        worst = max(worst, ratio)
        print(f"{label:<28}{m['wall']:>12.1f} / {t['wall']:<7.1f}{ratio:>8.2f}{m['cpu']:>12.1f} / {t['cpu']:<7.1f}"
              f"{m['cpu'] / t['cpu'] if t['cpu'] else float('nan'):>8.2f}{m['rss']:>14.1f} / {t['rss']:<7.1f}"
              f"{m['faults']:>12.0f} / {t['faults']:<7.0f}")
    if a.goal is not None and worst:
        print(f"worst wall-time ratio {worst:.2f} against the goal {a.goal:.2f}: {'met' if worst <= a.goal else 'NOT met'}")


if __name__ == "__main__":
    main()
