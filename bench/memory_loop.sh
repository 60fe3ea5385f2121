#!/usr/bin/env bash
# Memory over a long session: the headless host over the default scene, online against the local
# content server, goes round every screen again and again for a bounded time, and the resident
# memory (VmRSS) of the process is printed at the end of each round, with the growth since the
# first round. One round: a panorama opened and closed, the Earth video downloaded, played for a
# few seconds and closed, the planets with a planet's description, the body with an organ, two
# quiz answers, the settings in English, the video deleted there, and Spanish again.
# The goal: the rounds after the first hold their memory (no growth), at most 256 MiB.
# Usage: bench/memory_loop.sh [BUILD_DIR] [SECONDS] [PACK_DIR]
#        (default: build 300 BUILD_DIR/content-pack; QM_BENCH_ROUNDS rounds at most, default 2000;
#        QM_BENCH_CPUS pins the process, default 4-7;
#        QM_CONTENT_SERVER_PORT the server's port, default a free one; QM_BENCH_ROUND a file of
#        script lines to run as the round instead, "$round" in it replaced by the round's number,
#        to see which screen holds memory)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-build}")
seconds=${2:-300}
pack=$(realpath "${3:-$build/content-pack}")
exe="$build/host/quillmere"
[ -x "$exe" ] || { echo "no $exe; build quillmere first" >&2; exit 2; }
[ -f "$pack/manifest.json" ] || { echo "no content pack in $pack (tools/make_content_pack.sh)" >&2; exit 2; }
[[ $seconds =~ ^[0-9]+$ ]] || { echo "bad seconds: $seconds" >&2; exit 2; }

bench_work_dir memory-loop
export QM_CONTENT_SERVER_DIR="$work/server" QM_CONTENT_SERVER_PORT=${QM_CONTENT_SERVER_PORT:-$(free_port)}
server_stop() { "$repo/tools/content_server.sh" stop >/dev/null 2>&1 || true; bench_work_dir_cleanup; }
trap server_stop EXIT
mapfile -t served < <("$repo/tools/content_server.sh" start "$pack")
url=${served[0]} ca=${served[1]}

{
  echo "click /FirstMenu/TouchModeButton"
  echo "frames 1"
  for p in Animals1 Animals2 Animals3 Earth2 Earth3 Plants1 Plants2 Plants3 Water1 Water2 Water3 Water4; do
    echo "wait-log quillmere360/$p.jpeg"
  done
  # The whole script is parsed before it runs, so its rounds are held in memory (some 14 KiB a
  # round); the run ends when its time is up or its rounds are done.
  for round in $(seq "${QM_BENCH_ROUNDS:-2000}"); do
    if [ -n "${QM_BENCH_ROUND:-}" ]; then
      sed "s/\\\$round/$round/g" "$QM_BENCH_ROUND"
      echo "transform /App"
      continue
    fi
    cat <<ROUND
click /PlainMenu/Canvas/MainMenu/EarthButton
click /PlainMenu/MenuEarth/GalleryButton
frames 2
click /PlainMenu/MenuEarth/Gallery/Picture1
wait-shown /PlainMenu/Panorama
frames 2
click /PlainMenu/Panorama/Controls/CloseButton
frames 1
click /PlainMenu/MenuEarth/Gallery/BackButton
click /PlainMenu/MenuEarth/VideoButton
click /PlainMenu/MenuEarth/VideoPopUp/YesButton
wait-log "Onload $round"
wait 3
click /PlainMenu/VideoEarth/Controls/CloseButton
frames 1
click /PlainMenu/MenuEarth/BackButton
click /PlainMenu/Canvas/MainMenu/PlanetsButton
frames 2
click /PlainMenu/SolarSystem/Bodies/SaturnPivot/Saturn
frames 2
click /PlainMenu/SolarSystem/Descriptions/SaturnDescription/CloseDescriptionButton
click /PlainMenu/SolarSystem/UI/CloseButtonPlanets
frames 1
click /PlainMenu/Canvas/MainMenu/HumanBodyButton
wait 1
click /PlainMenu/HumanBody/Arrows/StomachArrow
wait 2
key back
frames 1
key back
frames 1
click /PlainMenu/Canvas/MainMenu/QuizButton
frames 1
click /PlainMenu/Canvas/Quiz/SelectQuizContainer/Unit1
frames 1
click /PlainMenu/Canvas/Quiz/SelectAnswerContainer/Answer1
wait 2.1
click /PlainMenu/Canvas/Quiz/SelectAnswerContainer/Answer2
wait 2.1
click /PlainMenu/Canvas/Quiz/BackButton
frames 1
click /PlainMenu/Canvas/Quiz/BackButton
frames 1
click /PlainMenu/Canvas/MainMenu/SettingsButton
click /PlainMenu/Canvas/Settings/MainSettings/EnglishToggle
frames 1
click /PlainMenu/Canvas/Settings/MainSettings/VideosButton
frames 1
click /PlainMenu/Canvas/Settings/VideoManager/EarthRow/Delete
frames 1
click /PlainMenu/Canvas/Settings/BackButton
frames 1
click /PlainMenu/Canvas/Settings/MainSettings/SpanishToggle
frames 1
click /PlainMenu/Canvas/Settings/BackButton
frames 1
transform /App
ROUND
  done
} >"$work/loop.script"

mkdir -p "$work/home"
cpus=${QM_BENCH_CPUS:-4-7}
echo "content server $url; $seconds s of rounds on cores $cpus; $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
# The process's output is read as it comes; each round ends with the line of `transform /App`.
mkfifo "$work/out"
taskset -c "$cpus" "$exe" -v --headless --script "$work/loop.script" --content-url "$url" --ca-file "$ca" \
  --data-dir "$work/home/d" --config-dir "$work/home/c" --cache-dir "$work/home/k" >"$work/out" 2>"$work/host.err" &
pid=$!
exec 3<"$work/out"
start=$(date +%s.%N)
round=0 first="" peak=0
: >"$work/rss"
printf '%6s %9s %10s %14s %10s %10s %8s\n' round "time s" "RSS MiB" "since round 1" "anon MiB" "file MiB" threads
while IFS= read -r line <&3; do
  [[ $line == /App\ position=* ]] || continue
  round=$((round + 1))
  read -r kib anon file threads hwm < <(awk '/^VmRSS:/ { r = $2 } /^RssAnon:/ { a = $2 } /^RssFile:/ { f = $2 }
    /^Threads:/ { t = $2 } /^VmHWM:/ { h = $2 } END { print r, a, f, t, h }' "/proc/$pid/status" 2>/dev/null)
  [ -n "$hwm" ] || break # ended meanwhile
  [ -n "$first" ] || first=$kib
  peak=$hwm
  echo "$kib" >>"$work/rss"
  awk -v r="$round" -v t="$(date +%s.%N)" -v s="$start" -v k="$kib" -v f="$first" -v a="$anon" -v fi="$file" -v th="$threads" \
    'BEGIN { printf "%6d %9.1f %10.1f %+14.1f %10.1f %10.1f %8d\n", r, t - s, k / 1024, (k - f) / 1024, a / 1024, fi / 1024, th }'
  if awk -v t="$(date +%s.%N)" -v s="$start" -v d="$seconds" 'BEGIN { exit !(t - s >= d) }'; then break; fi
done
if kill "$pid" 2>/dev/null; then
  wait "$pid" 2>/dev/null || true
else
  # It ended before its time was up: a command of a round failed, or the rounds ran out.
  wait "$pid" && status=0 || status=$?
  if [ "$status" = 0 ]; then
    echo "the script's $round rounds are done before the time"
  else
    echo "the host ended after $round rounds (status $status); it said last:"
    grep -v '^\[info\]' "$work/host.err" | tail -5
  fi
fi
[ "$round" -gt 0 ] || exit 1
# The first and the last tenth of the rounds after the first, side by side: no growth when their
# medians match.
python3 - "$work/rss" "$peak" <<'PY'
import statistics, sys
rss = [int(x) / 1024 for x in open(sys.argv[1]).read().split()]
rest = rss[1:] or rss
tenth = max(1, len(rest) // 10)
early, late = statistics.median(rest[:tenth]), statistics.median(rest[-tenth:])
print(f"{len(rss)} rounds; round 1 {rss[0]:.1f} MiB; later rounds min {min(rest):.1f}, median "
      f"{statistics.median(rest):.1f}, max {max(rest):.1f} MiB; median of the first tenth {early:.1f}, "
      f"of the last {late:.1f} ({late - early:+.1f} MiB); peak RSS {int(sys.argv[2]) / 1024:.1f} MiB")
PY
