#!/bin/sh
# The installed program's window, on an X server of its own, has the class
# its desktop entry names as StartupWMClass, so that a desktop puts the
# window with the entry (its icon, its name in the dock).
#   check_wm_class.sh STAGE_DIR      (a tree staged by check_install.sh)
set -eu
root=$1/usr
entry=$root/share/applications/org.example.korvane.desktop
work=$(mktemp -d "${TMPDIR:-/tmp}/wm-class.XXXXXX")
server=
program=
cleanup() {
  [ -z "$program" ] || kill "$program" 2>/dev/null || :
  [ -z "$server" ] || kill "$server" 2>/dev/null || :
  rm -rf "$work"
}
trap cleanup EXIT

wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wm_class" ] || { echo "check_wm_class: $entry names no StartupWMClass" >&2; exit 1; }

# Xvfb writes the display's number to the pipe when it takes connections.
mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
read -r display <"$work/display" || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$display

# Started as the entry starts it: by the name on its Exec line.
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
PATH=$root/bin:$PATH "$exec_name" 2>"$work/korvane.log" &
program=$!
# xdotool waits for the program's first window to be mapped.
windows=$(timeout 60 xdotool search --sync --onlyvisible --pid "$program") || {
  echo "check_wm_class: no window appeared" >&2
  cat "$work/korvane.log" >&2
  exit 1
}
class=$(xprop -id "$(printf '%s\n' "$windows" | head -n 1)" WM_CLASS)
echo "$class"
# WM_CLASS(STRING) = "instance", "class": a desktop matches either.
case "$class" in
  *"\"$wm_class\""*) ;;
  *) echo "check_wm_class: the window's class is not $wm_class: $class" >&2; exit 1 ;;
esac
