#!/bin/bash
# The installed bash completion, sourced alone as bash-completion would load
# it: it offers the options the installed program lists in --help, knows
# which of them take a value, and offers the files each option takes.
#   check_completion.sh STAGE_DIR      (a tree staged by check_install.sh)
set -eu
root=$1/usr
script=$root/share/bash-completion/completions/korvane
korvane=$root/bin/korvane
work=$1/completion-check
status=0
fail() {
  echo "check_completion: $*" >&2
  status=1
}

[ -f "$script" ] || { echo "check_completion: no $script" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/files/sub"
cd "$work/files"
touch a.csv B.CSV c.kvn d.pdf e.PNG f.svg g.txt "h i.csv" sub/x.pdf sub/y.txt

# Completes the last word of a line into $work/reply: what it offers, sorted,
# one a line. Each argument is one word of the line as bash splits it
# ("--export=x" is "--export" "=" "x").
complete_words() {
  if ! bash --norc --noprofile -c '
    source "$1" || exit 1
    shift
    complete -p korvane >/dev/null || exit 1
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _korvane korvane "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}"
  ' check "$script" korvane "$@" >"$work/unsorted" 2>"$work/stderr"; then
    fail "completing 'korvane $*' failed: $(cat "$work/stderr")"
  elif [ -s "$work/stderr" ]; then
    fail "completing 'korvane $*' wrote to stderr: $(cat "$work/stderr")"
  fi
  LC_ALL=C sort -u "$work/unsorted" >"$work/reply"
}

# A line, then what completing its last word offers, joined by '|'.
expect() {
  local expected=$1 actual
  shift
  complete_words "$@"
  actual=$(paste -sd '|' "$work/reply")
  [ "$actual" = "$expected" ] || fail "'korvane $*' completes to '$actual', not '$expected'"
}

# Each option and what its value is completed from.
expect '--batch' --ba
expect '--engineer|--export' --e
expect 'B.CSV|a.csv|h i.csv|sub' --batch ''
expect 'h i.csv' --batch h
expect 'B.CSV|a.csv|h i.csv|sub' --results ''
expect 'B.CSV|a.csv|h i.csv|sub' --batch = ''
expect 'd.pdf|e.PNG|f.svg|sub' --export ''
expect 'd.pdf|e.PNG|f.svg|sub' --export = ''
expect 'sub/x.pdf' --export sub/
expect 'd.pdf|sub' --batch a.csv --export ''
expect 'c.kvn|sub' ''
expect 'c.kvn|sub' --export d.pdf ''
expect 'c.kvn|sub' --batch a.csv --quiet ''
expect '' --dpi ''
expect '' --side-a ''
expect '' --engineer ''

# The options offered are those of --help, and an option takes a value in
# the completion exactly when --help gives it one: after it, a value
# (never the document) is completed.
QT_QPA_PLATFORM=offscreen "$korvane" --help >"$work/help.txt" 2>/dev/null || fail "korvane --help failed"
awk '/^  -/ {
    usage = substr($0, 3)
    if (i = index(usage, "  ")) usage = substr(usage, 1, i - 1)
    n = split(usage, word, /[ ,]+/)
    value = (word[n] ~ /^</)
    for (i = 1; i <= n; i++) if (word[i] ~ /^--/) print word[i], value
  }' "$work/help.txt" >"$work/help-long.txt"
[ -s "$work/help-long.txt" ] || fail "no options found in korvane --help"
complete_words --
offered=$(paste -sd ' ' "$work/reply")
listed=$(cut -d ' ' -f 1 "$work/help-long.txt" | LC_ALL=C sort | paste -sd ' ')
[ "$offered" = "$listed" ] || fail "korvane --<TAB> offers '$offered'; --help lists '$listed'"
while read -r option value <&3; do
  complete_words "$option" ''
  case $value,$(paste -sd ' ' "$work/reply") in
    1,*c.kvn*) fail "$option takes a value, but the completion offers a document after it" ;;
    0,*c.kvn*) ;;
    0,*) fail "$option takes no value, but the completion offers no document after it" ;;
  esac
done 3<"$work/help-long.txt"

exit $status
