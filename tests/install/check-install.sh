#!/usr/bin/env bash
# Installs a build folder into a scratch prefix and checks what a desktop finds
# there. Usage: check-install.sh <build-dir>
set -euo pipefail
build="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$root/usr" >/dev/null
cd "$root/usr"

[ -x bin/tonaro ] || fail "bin/tonaro is not an installed program"
for f in share/applications/tonaro.desktop \
         share/metainfo/org.example.tonaro.metainfo.xml \
         share/icons/hicolor/scalable/apps/tonaro.svg; do
  [ -s "$f" ] || fail "$f is missing"
done
for size in 48 128; do
  png="share/icons/hicolor/${size}x${size}/apps/tonaro.png"
  [ -s "$png" ] || fail "$png is missing"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "$png: $(file -b "$png")"
done

# Clean means no warnings either: both tools print nothing but success.
out="$(desktop-file-validate share/applications/tonaro.desktop 2>&1)" || fail "desktop entry: $out"
[ -z "$out" ] || fail "desktop entry: $out"
out="$(appstreamcli validate --no-net share/metainfo/org.example.tonaro.metainfo.xml 2>&1)" ||
  fail "metainfo: $out"
grep -q "^.*Validation was successful\.$" <<<"$out" || fail "metainfo: $out"
out="$(appstreamcli validate-tree --no-net "$root" 2>&1)" || fail "install tree: $out"

# The entry starts the installed program with the file it is given.
desktop="share/applications/tonaro.desktop"
grep -qx 'Exec=tonaro %f' "$desktop" || fail "Exec line: $(grep ^Exec= "$desktop")"
grep -qx 'Icon=tonaro' "$desktop" || fail "Icon line"
for type in audio/mpeg audio/x-wav audio/x-vorbis+ogg audio/x-mod audio/x-scpls audio/x-mpegurl \
  audio/flac audio/x-opus+ogg audio/x-flac+ogg audio/mp4 audio/x-m4b audio/aac; do
  grep -q "^MimeType=.*$type;" "$desktop" || fail "MimeType lacks $type"
done
echo "install layout ok"
