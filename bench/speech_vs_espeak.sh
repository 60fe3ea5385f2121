#!/usr/bin/env bash
# Reading a 200-character banner aloud, ours against the espeak-ng command (the same synthesiser
# and voices, as its own program), in one run on the same texts, Spanish and English:
#   first sample  whole cold processes timed from their start to the first sound on their output:
#                 `speech_bench first` (a fresh speech service: the library opened, its voice
#                 loaded, the text given, the first sample handed to the output) against
#                 `espeak-ng --stdout` (the first bytes of sound after its WAV header), alternating;
#                 medians and 99th percentiles;
#   taps          in one process, the time from a tap (speak()) to the first sample, each stopped
#                 there as a second tap would; the first tap opens the library;
#   speaking it   the whole banner spoken, as whole cold processes (bench/cold_runs.py): CPU time
#                 and peak memory of `speech_bench whole` (paced as it plays, so its wall time is
#                 the sound's length) against `espeak-ng -w /dev/null` (as fast as it can).
# Goal: the first sample within 150 ms of the tap.
# Usage: bench/speech_vs_espeak.sh [build directory]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-build}")
bench="$build/bench/speech_bench"
spawn=${QM_COLD_SPAWN:-$build/bench/cold_spawn}
for f in "$bench" "$spawn"; do
  [ -x "$f" ] || { echo "no $f; build speech_bench and cold_spawn first" >&2; exit 2; }
done
command -v espeak-ng >/dev/null || { echo "no espeak-ng (Debian package espeak-ng)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Two banners of the Earth panorama, title and description, 200 characters each.
printf '%s' "Las montañas
Las montañas son grandes elevaciones del terreno. Se forman durante millones de años, cuando las placas de la corteza terrestre chocan y se levantan. ¿Ves alguna? Busca la más alta, mira." >"$tmp/es.txt"
printf '%s' "Mountains
Mountains are large raised parts of the land. They form over millions of years, when the plates of the Earth's crust push against each other and rise. Can you see the highest one around you?" >"$tmp/en.txt"
echo "texts: es $(wc -m <"$tmp/es.txt") characters, en $(wc -m <"$tmp/en.txt") characters"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

runs=${QM_BENCH_RUNS:-41}
python3 - "$bench" "$tmp" "$runs" <<'PY'
import os, statistics, subprocess, sys, time
bench, tmp, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

def first_sound(argv, ours):
    """Milliseconds from the start of a cold process to its first sound on standard output."""
    start = time.perf_counter()
    p = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    got = b""
    # Ours announces its first sample with a line; espeak-ng writes a 44-byte WAV header first.
    while (b"first\n" not in got) if ours else (len(got) <= 44):
        chunk = os.read(p.stdout.fileno(), 65536)
        if not chunk:
            sys.exit(f"{argv} ended before any sound")
        got += chunk
    t = (time.perf_counter() - start) * 1000
    p.kill() if not ours else None
    p.stdout.close()
    p.wait()
    return t

def q(v, f):
    v = sorted(v)
    return v[min(len(v) - 1, int(f * len(v)))]

print(f"\nfirst sample, whole cold processes, {runs} each, alternating (ms)")
print(f"{'':8}{'ours median / p99':>22}{'espeak-ng median / p99':>28}{'ratio of medians':>20}")
for lang, voice in (("es", "es"), ("en", "en-gb")):
    text = f"{tmp}/{lang}.txt"
    ours, peer = [], []
    first_sound([bench, "first", lang, text], True)  # the file cache, not the processes
    first_sound(["espeak-ng", "-v", voice, "--stdout", "-f", text], False)
    for _ in range(runs):
        ours.append(first_sound([bench, "first", lang, text], True))
        peer.append(first_sound(["espeak-ng", "-v", voice, "--stdout", "-f", text], False))
    mo, mp = statistics.median(ours), statistics.median(peer)
    print(f"{lang:8}{mo:>12.1f} / {q(ours, 0.99):<8.1f}{mp:>16.1f} / {q(peer, 0.99):<10.1f}{mo / mp:>12.2f}")
PY

echo
echo "taps in one process, 200 each (ms; first sample / first audible sample)"
for lang in es en; do
  printf '%-8s' "$lang"
  "$bench" taps 200 "$lang" "$tmp/$lang.txt"
done

echo
python3 "$repo/bench/cold_runs.py" --spawn "$spawn" --runs "${QM_BENCH_WHOLE_RUNS:-5}" \
  --title "speaking the whole banner (ours paced as it plays: compare CPU and memory, not wall time)" \
  --case "es banner" "$bench whole es $tmp/es.txt" "espeak-ng -v es -w /dev/null -f $tmp/es.txt" \
  --case "en banner" "$bench whole en $tmp/en.txt" "espeak-ng -v en-gb -w /dev/null -f $tmp/en.txt"
