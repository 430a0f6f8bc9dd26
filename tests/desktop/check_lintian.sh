#!/bin/sh
# Debian's package checker has nothing to say on the .deb that check_deb.sh
# built: no error and no warning (informational tags are listed, and pass).
# Its changelog's newest entry is the package's version.
#   check_lintian.sh DEB_DIR
set -eu
out=$1
status=0
fail() {
  echo "check_lintian: $*" >&2
  status=1
}

set -- "$out"/korvane_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "check_lintian: not one package in $out: $*" >&2; exit 1; }
deb=$1

# Lintian warns when it runs as root, as test machines often do; that line
# is not about the package.
report=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) || fail "lintian failed on $(basename "$deb")"
printf '%s\n' "$report" | grep -v 'running with root privileges' || true
if printf '%s\n' "$report" | grep -q '^[EW]: '; then
  fail "lintian reports errors or warnings:"
  printf '%s\n' "$report" | grep '^[EW]: ' >&2
fi

# A native package keeps its Debian changelog as changelog.gz.
work=$out/lintian-check
rm -rf "$work"
mkdir -p "$work"
dpkg-deb -x "$deb" "$work"
changelog=$work/usr/share/doc/korvane/changelog.gz
if [ -f "$changelog" ]; then
  gzip -dc "$changelog" >"$work/changelog"
  newest=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
  [ "$newest" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "the changelog's newest entry is $newest, the package $(dpkg-deb -f "$deb" Version)"
else
  fail "no changelog.gz"
fi

exit $status
