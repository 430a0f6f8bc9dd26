#!/bin/sh
# The installed manual page renders without a warning and documents exactly
# the options the installed program lists in --help, each with the value it
# takes; it names no other option and gives the program's version.
#   check_manual_page.sh STAGE_DIR      (a tree staged by check_install.sh)
set -eu
root=$1/usr
page=$root/share/man/man1/korvane.1.gz
korvane=$root/bin/korvane
work=$1/manual-page-check
status=0
fail() {
  echo "check_manual_page: $*" >&2
  status=1
}

[ -f "$page" ] || { echo "check_manual_page: no $page" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man could not render the page"
[ -z "$warnings" ] || fail "man warns: $warnings"
MANWIDTH=80 man -l "$page" >"$work/rendered.txt" 2>/dev/null
grep -q '^NAME' "$work/rendered.txt" || fail "the page rendered without a NAME section"

QT_QPA_PLATFORM=offscreen "$korvane" --help >"$work/help.txt" 2>/dev/null || fail "korvane --help failed"
QT_QPA_PLATFORM=offscreen "$korvane" --version >"$work/version.txt" 2>/dev/null || fail "korvane --version failed"

# One line an option: its names in order, then its value's name if it takes
# one, as in "-h --help" and "--export OUT". --help lists an option as
# "  -h, --help  Text" or "  --export <OUT>  Text", the text perhaps on the
# next line.
awk '
  /^  -/ {
    usage = substr($0, 3)
    if (i = index(usage, "  ")) usage = substr(usage, 1, i - 1)
    gsub(/,/, "", usage)
    gsub(/[<>]/, "", usage)
    print usage
  }' "$work/help.txt" | LC_ALL=C sort >"$work/help-options.txt"
[ -s "$work/help-options.txt" ] || fail "no options found in korvane --help"

# The page's OPTIONS section: each entry is a .TP whose tag names the
# option, as in '.BR \-h ", " \-\-help' or '.BI \-\-export " OUT"'.
gzip -dc "$page" | awk '
  /^\.SH/ { in_options = ($0 ~ /^\.SH "?OPTIONS"?$/); next }
  !in_options { next }
  /^\.TP/ { tag = 1; next }
  tag {
    tag = 0
    line = $0
    sub(/^\.[A-Z]+ */, "", line)
    gsub(/\\-/, "-", line)
    gsub(/[",]/, " ", line)
    n = split(line, word, " ")
    out = ""
    for (i = 1; i <= n; i++) out = out (out == "" ? "" : " ") word[i]
    print out
  }' | LC_ALL=C sort >"$work/page-options.txt"

while IFS= read -r entry; do
  case $entry in
    -*) ;;
    *) fail "an entry under OPTIONS names no option: '$entry'" ;;
  esac
done <"$work/page-options.txt"
if ! cmp -s "$work/help-options.txt" "$work/page-options.txt"; then
  fail "the page's OPTIONS differ from korvane --help (< --help, > page):"
  diff "$work/help-options.txt" "$work/page-options.txt" >&2 || true
fi

# Nowhere does the page name an option the program does not have.
tr ' ' '\n' <"$work/help-options.txt" | grep '^--' | LC_ALL=C sort -u >"$work/help-long.txt"
grep -o -- '--[A-Za-z0-9][A-Za-z0-9-]*' "$work/rendered.txt" | LC_ALL=C sort -u >"$work/page-long.txt"
unknown=$(LC_ALL=C comm -13 "$work/help-long.txt" "$work/page-long.txt")
[ -z "$unknown" ] || fail "the page names options korvane --help does not list:" $unknown

# The footer gives the version, as "Korvane 1.0.0.1".
version=$(cat "$work/version.txt")
footer=$(tail -n 1 "$work/rendered.txt")
case $footer in
  "$version "*) ;;
  *) fail "the page is not of $version: $footer" ;;
esac

exit $status
