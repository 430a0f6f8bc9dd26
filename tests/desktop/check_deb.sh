#!/bin/sh
# Builds the .deb from a build folder into OUT_DIR and checks its control
# fields and that it holds what `cmake --install` installs, under /usr.
#   KORVANE_VERSION=1.0.0.1 check_deb.sh CPACK BUILD_DIR OUT_DIR
set -eu
cpack=$1
build=$2
out=$3
status=0
fail() {
  echo "check_deb: $*" >&2
  status=1
}

rm -rf "$out"
mkdir -p "$out"
(cd "$build" && "$cpack" -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; exit 1; }
deb=$(ls "$out"/korvane_*.deb)
[ "$(basename "$deb")" = "korvane_${KORVANE_VERSION}_$(dpkg --print-architecture).deb" ] ||
  fail "the package file is named $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korvane ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$KORVANE_VERSION" ] || fail "Version is $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
for dep in fonts-liberation2 fonts-urw-base35 libqt6core6 libqt6gui6 libstdc++6; do
  field Depends | tr ',' '\n' | grep -q "^ *$dep\( \|$\)" || fail "Depends lacks $dep: $(field Depends)"
done

expected=$(sed 's|^|usr/|' "$(dirname "$0")/installed_files.txt" | LC_ALL=C sort)
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  fail "package files differ from installed_files.txt (< listed, > packaged):"
  printf '%s\n' "$actual" > "$out/packaged.txt"
  printf '%s\n' "$expected" | diff - "$out/packaged.txt" >&2 || true
fi
exit $status
