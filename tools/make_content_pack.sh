#!/usr/bin/env bash
# Makes the content pack the application downloads — twelve panorama pictures, four topic
# videos with sound, test.txt, and manifest.json listing each file's size and SHA-256 — in OUTDIR, building the generator first. Does nothing when OUTDIR
# already holds a complete pack from the same generator, sources and settings.
#
#   tools/make_content_pack.sh [--picture-size WxH] [--video-size WxH] [--seconds S] [--fps N] OUTDIR
#
# QM_CONTENT_PACK_EXE: use this make_content_pack instead of building one (tests do).
# QM_TOOLS_BUILD_DIR: where to build it (default build/tools in the repository).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
picture_size=4096x2048
video_size=1920x960
seconds=64 # the video banners show from 5 to 60 s
fps=25
outdir=

usage() {
  echo "usage: $0 [--picture-size WxH] [--video-size WxH] [--seconds S] [--fps N] OUTDIR" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --picture-size) [ $# -ge 2 ] || usage; picture_size=$2; shift 2 ;;
    --video-size) [ $# -ge 2 ] || usage; video_size=$2; shift 2 ;;
    --seconds) [ $# -ge 2 ] || usage; seconds=$2; shift 2 ;;
    --fps) [ $# -ge 2 ] || usage; fps=$2; shift 2 ;;
    -*) usage ;;
    *) [ -z "$outdir" ] || usage; outdir=$1; shift ;;
  esac
done
[ -n "$outdir" ] || usage
# These reach ffmpeg's command line and filter text: numbers only.
[[ $picture_size =~ ^[0-9]+x[0-9]+$ && $video_size =~ ^[0-9]+x[0-9]+$ ]] || usage
[[ $seconds =~ ^[0-9]+(\.[0-9]+)?$ && $fps =~ ^[0-9]+$ ]] || usage

started=$(date +%s)
exe=${QM_CONTENT_PACK_EXE:-}
if [ -z "$exe" ]; then
  build=${QM_TOOLS_BUILD_DIR:-$repo/build/tools}
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$repo" -B "$build" -G Ninja -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >/dev/null
  fi
  ninja -C "$build" make_content_pack >/dev/null
  exe=$build/tools/make_content_pack
fi

mkdir -p "$outdir"
stamp=$outdir/.content-pack
# Everything that decides the bytes of the pack.
wanted=$(
  "$exe" --version
  echo "pictures $picture_size"
  echo "videos $video_size ${seconds}s ${fps}fps"
  cat "$repo"/tools/content_pack/*.h "$repo"/tools/content_pack/*.cpp "${BASH_SOURCE[0]}" | sha256sum | cut -d' ' -f1
  ffmpeg -hide_banner -version | head -n 1
)
mapfile -t files < <("$exe" list)

complete=yes
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ] || complete=no
for f in "${files[@]}" manifest.json; do [ -s "$outdir/$f" ] || complete=no; done
if [ $complete = yes ]; then
  echo "content pack up to date in $outdir"
  exit 0
fi

rm -f "$stamp"
# The pictures are painted while the videos encode: two cores are kept busy that way.
"$exe" pictures "$outdir" --size "$picture_size" --jobs 1 &
pictures=$!
trap 'kill "$pictures" 2>/dev/null || true' EXIT

# A short tune per topic (notes of a major chord, half a second each, fading), so a player's
# sound path has something to play; the same expression gives the same samples every time.
tune() {
  local f=$1
  echo "aevalsrc=exprs='0.25*sin(2*PI*t*$f*pow(2,(4*mod(floor(t*2),2)+3*mod(floor(t),2))/12))*exp(-4*mod(t*2,1))+0.05*sin(2*PI*t*$f/2)':s=48000:d=$seconds"
}

w=${video_size%x*}
h=${video_size#*x}
for entry in VideoEarth:262 VideoWater:294 VideoFlower:330 VideoAnimals:392; do
  name=${entry%%:*}
  tmp=$outdir/.$name.mp4.tmp
  # Bit-exact flags and fixed thread counts keep the files the same from run to run.
  "$exe" frames "$name" --size "$video_size" --fps "$fps" --seconds "$seconds" |
    ffmpeg -hide_banner -loglevel error -y -fflags +bitexact \
      -f rawvideo -pix_fmt rgb24 -s "${w}x${h}" -r "$fps" -i - \
      -f lavfi -i "$(tune "${entry#*:}")" \
      -map 0:v -map 1:a -t "$seconds" -map_metadata -1 \
      -c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p -g "$((fps * 2))" -threads 2 -flags:v +bitexact \
      -c:a aac -b:a 96k -flags:a +bitexact \
      -movflags +faststart -f mp4 "$tmp"
  mv -f "$tmp" "$outdir/$name.mp4"
done

wait "$pictures" || { echo "make_content_pack.sh: painting the pictures failed" >&2; exit 1; }
trap - EXIT

# The manifest the server serves beside the files: name, size and SHA-256 of each, so that the
# application stores a file only when it is the one made here.
{
  echo '{"files": ['
  sep=
  for f in "${files[@]}"; do
    size=$(stat -c %s "$outdir/$f")
    hash=$(sha256sum "$outdir/$f" | cut -d' ' -f1)
    printf '%s  {"name": "%s", "size": %s, "sha256": "%s"}' "$sep" "$f" "$size" "$hash"
    sep=$',\n'
  done
  printf '\n]}\n'
} >"$outdir/.manifest.json.tmp"
mv -f "$outdir/.manifest.json.tmp" "$outdir/manifest.json"
echo "$wanted" >"$stamp"
echo "content pack made in $outdir in $(($(date +%s) - started)) s"
