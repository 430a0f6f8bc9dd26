#!/bin/sh
# The program is built with Debian's hardening flags (hardening=+all, as
# debian/rules and the Makefile ask): hardening-check finds each of them.
# Control flow protection is not among Debian 12's flags, so it is not
# asked for here.
#   check_hardening.sh PROGRAM
set -eu
program=$1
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
