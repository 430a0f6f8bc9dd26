#!/bin/sh
# What the Debian source package says agrees with the tree: this machine has
# every package its build needs, its changelog's newest entry is the
# program's version, and the Makefile compiles build/ with the hardening
# that debian/rules asks for.
#   check_debian_source.sh SOURCE_DIR VERSION
set -eu
source=$1
version=$2
status=0
fail() {
  echo "check_debian_source: $*" >&2
  status=1
}

cd "$source"
dpkg-checkbuilddeps || fail "build dependencies missing (scripts/setup-deps installs them)"
newest=$(dpkg-parsechangelog -S Version)
[ "$newest" = "$version" ] || fail "debian/changelog's newest entry is $newest, the program $version"
options() { sed -n 's/^export DEB_BUILD_MAINT_OPTIONS *= *//p' "$1"; }
rules=$(options debian/rules)
make=$(options Makefile)
[ -n "$rules" ] && [ "$rules" = "$make" ] || fail "debian/rules asks for '$rules', the Makefile for '$make'"
exit $status
