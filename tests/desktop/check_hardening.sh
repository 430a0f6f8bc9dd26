#!/bin/sh
# The program is built with Debian's hardening flags (hardening=+all, as
# debian/rules and the Makefile ask): hardening-check finds each of them.
# Control flow protection is not among Debian 12's flags, so it is not
# asked for here.
#   check_hardening.sh [--not-hardened] PROGRAM
# With --not-hardened (a build given no hardening flags, such as a plain
# cmake build) it says that it skips, with exit status 77.
set -eu
if [ "$1" = --not-hardened ]; then
  echo "check_hardening: skipped: $2 was built without Debian's hardening flags" \
    "(make and debian/rules give them: dpkg-buildflags with hardening=+all)"
  exit 77
fi
program=$1
# hardening-check reads readelf's words, which LANGUAGE translates in any
# locale but C.
export LC_ALL=C
unset LANGUAGE
report=$(hardening-check --nocfprotection "$program" 2>&1) && status=0 || status=$?
printf '%s\n' "$report"
for feature in 'Position Independent Executable' 'Stack protected' 'Fortify Source functions' \
               'Read-only relocations' 'Immediate binding'; do
  printf '%s\n' "$report" | grep -q "^ $feature: yes" || {
    echo "check_hardening: $feature: not yes" >&2
    status=1
  }
done
exit "$status"
