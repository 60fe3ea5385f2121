#!/usr/bin/env bash
# Builds the asset-bundle fuzz target with clang (libFuzzer, address and undefined behaviour
# sanitizers) and runs it for a bounded time. Usage: run_bundle_fuzz.sh [SECONDS] [WORKDIR]
# Exit status is libFuzzer's: non-zero when it found a crash (the reproducer is in WORKDIR).
set -euo pipefail
seconds="${1:-30}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${2:-${TMPDIR:-/tmp}/qm-bundle-fuzz}"
mkdir -p "$work/corpus"
cxx="${CXX_FUZZ:-clang++-14}"

sources=(
  "$root/fuzz/asset_bundle_fuzz.cpp"
  "$root/platform/scene/asset_bundle.cpp"
  "$root/platform/render/model.cpp"
  "$root/platform/render/texture.cpp"
  "$root/platform/net/picture_decoder.cpp"
  "$root/platform/core/log.cpp"
)
"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" -isystem /usr/include/stb "${sources[@]}" -ltinygltf -lstb -lturbojpeg -o "$work/asset_bundle_fuzz"

# Seeds: whole bundles with a template, a clip, a tiny PNG and a model whose buffer is an entry
# beside it, so the fuzzer starts past the table of contents.
python3 - "$work/corpus" <<'PY'
import struct, sys, zlib, json
def png(w, h):
    raw = b''.join(b'\0' + b'\x80\x40\x20' * w for _ in range(h))
    chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) + \
        chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
def bundle(entries, main=0):
    table = b''.join(struct.pack('<BBHIQQ', k, 0, len(n), 0, 0, 0) + n for k, n, _ in entries)
    offset, rows = 32 + len(table), b''
    for k, n, d in entries:
        rows += struct.pack('<BBHIQQ', k, 0, len(n), 0, offset, len(d)) + n
        offset += len(d)
    return b'QMBUNDLE' + struct.pack('<IIIIQ', 1, len(entries), main, len(rows), offset) + rows + b''.join(d for _, _, d in entries)
tri = struct.pack('<9f', 0, 0, 0, 1, 0, 0, 0, 1, 0)
gltf = {"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"name": "Tri", "mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}], "buffers": [{"uri": "tri.bin", "byteLength": 36}]}
template = {"object": {"name": "P", "components": [{"type": "Renderer", "model": "m/tri.gltf#Tri"}]}}
clip = {"name": "Spin", "duration": 1, "tracks": [{"property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]}]}
seeds = {
    'full': bundle([(1, b'main.json', json.dumps(template).encode()), (4, b'spin.clip.json', json.dumps(clip).encode()),
                    (2, b'skin.png', png(4, 3)), (3, b'm/tri.gltf', json.dumps(gltf).encode()), (5, b'm/tri.bin', tri)]),
    'empty': bundle([], 0xFFFFFFFF),
    'picture': bundle([(2, b'a.png', png(2, 2))], 0xFFFFFFFF),
}
for name, data in seeds.items():
    open(sys.argv[1] + '/' + name, 'wb').write(data)
PY
printf '%s\n' '"QMBUNDLE"' '"\x01\x00\x00\x00"' '"\xff\xff\xff\xff"' '"glTF"' '"\x89PNG"' > "$work/bundle.dict"

cd "$work"
exec ./asset_bundle_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -print_final_stats=1 -dict=bundle.dict corpus
