# Set-up steps the benchmark scripts share; each script sources this file.

# Starts Xvfb at 1920x1080 on a display of its own choosing, its log beside the others in $tmp.
# Sets xvfb (its pid) and display (":N"), and at exit stops it and removes $tmp.
bench_xvfb() {
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
  for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  display=":$(cat "$tmp/display")"
}

# A 4096x2048 test picture at the path given (its folder made first), the gallery's Earth2.jpeg.
# Like the content pack's pictures it has a restart marker at the start of every row of MCUs
# (jpegtran's lossless rewrite, Huffman tables kept optimal).
bench_panorama() {
  mkdir -p "$(dirname "$1")"
  ffmpeg -hide_banner -loglevel error -f lavfi -i "testsrc2=size=4096x2048" -frames:v 1 "$1.plain.jpeg"
  jpegtran -restart 1 -optimize -copy all -outfile "$1" "$1.plain.jpeg"
  rm -f "$1.plain.jpeg"
}

# A throw-away CA (DIR/ca.pem) and a leaf for localhost and 127.0.0.1 signed by it
# (DIR/leaf.pem, DIR/leaf.key), both valid for two days.
bench_tls_certs() {
  local dir=$1
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$dir/ca.key" \
    -out "$dir/ca.pem" -days 2 -subj "/CN=bench CA" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$dir/leaf.key" \
    -out "$dir/leaf.csr" -subj "/CN=localhost" 2>/dev/null
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' >"$dir/leaf.ext"
  openssl x509 -req -in "$dir/leaf.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial \
    -days 2 -extfile "$dir/leaf.ext" -out "$dir/leaf.pem" 2>/dev/null
}

# A temporary directory for a server's files, in work (TMPDIR/qm-NAME.XXXXXX). At exit the nginx
# that bench_nginx started is stopped and the directory removed.
bench_work_dir() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/qm-$1.XXXXXX")
  nginx_pid=""
  trap bench_work_dir_cleanup EXIT
}
bench_work_dir_cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}

# A loopback port free at the moment of asking.
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# The nginx.conf line that lets nginx's workers keep running as root when the script is root.
nginx_user_line() { if [ "$(id -u)" = 0 ]; then echo "user root;"; fi; }

# The nginx.conf lines that keep nginx's temporary files in DIR/tmp.
nginx_temp_paths() {
  echo "client_body_temp_path $1/tmp/b; proxy_temp_path $1/tmp/p; fastcgi_temp_path $1/tmp/f;"
  echo "  uwsgi_temp_path $1/tmp/u; scgi_temp_path $1/tmp/s;"
}

# Starts nginx in the foreground on DIR/nginx.conf (an hour at most) and waits until URL answers.
# Sets nginx_pid.
bench_nginx() {
  timeout 3600 nginx -e "$1/error.log" -p "$1" -c "$1/nginx.conf" &
  nginx_pid=$!
  for _ in $(seq 100); do curl -s -o /dev/null "$2" && break; sleep 0.1; done
}
