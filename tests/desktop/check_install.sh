#!/bin/sh
# Installs a build into a fresh staging folder, as a package would, and checks
# what a desktop needs of the tree.
#   check_install.sh CMAKE BUILD_DIR STAGE_DIR [DOC_FILES]
# DOC_FILES 0 says the build leaves share/doc/korvane to the Debian
# package's tools (KORVANE_INSTALL_DOC_FILES off).
set -eu
cmake=$1
build=$2
stage=$3
doc_files=${4:-1}
root="$stage/usr"
status=0
fail() {
  echo "check_install: $*" >&2
  status=1
}

rm -rf "$stage"
DESTDIR="$stage" "$cmake" --install "$build" --prefix /usr >/dev/null

# Exactly the listed files below the prefix: no headers, libraries or caches.
expected=$(LC_ALL=C sort "$(dirname "$0")/installed_files.txt")
[ "$doc_files" = 1 ] || expected=$(printf '%s\n' "$expected" | grep -v '^share/doc/korvane/')
actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  fail "installed files differ from installed_files.txt (< listed, > installed):"
  printf '%s\n' "$actual" > "$stage/installed.txt"
  printf '%s\n' "$expected" | diff - "$stage/installed.txt" >&2 || true
fi
[ -x "$root/bin/korvane" ] || fail "bin/korvane is not executable"

# Each icon is a PNG of the size its folder says.
for size in 16 32 48 128 256; do
  for icon in apps/korvane.png mimetypes/application-x-korvane-document.png; do
    file="$root/share/icons/hicolor/${size}x${size}/$icon"
    [ -f "$file" ] || continue
    dims=$(od -An -tu1 -j16 -N8 "$file" | awk '{ printf "%d %d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
    [ "$dims" = "$size $size" ] || fail "$icon in ${size}x${size} is $dims"
  done
done

# The menu entry starts the installed program, with its icon and file type.
entry="$root/share/applications/org.example.korvane.desktop"
grep -qx 'Exec=korvane %f' "$entry" || fail "the desktop entry does not start 'korvane %f'"
grep -qx 'Icon=korvane' "$entry" || fail "the desktop entry has another icon"
grep -qx 'MimeType=application/x-korvane-document;' "$entry" || fail "the desktop entry has another MIME type"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refused the desktop entry"
else
  echo "check_install: desktop-file-validate not found, entry not validated"
fi

# The file type compiles into a MIME database without a warning.
if command -v update-mime-database >/dev/null 2>&1; then
  # Run as the target system would, with the tree on its search path.
  warnings=$(XDG_DATA_DIRS="$root/share" update-mime-database "$root/share/mime" 2>&1) || fail "update-mime-database failed"
  [ -z "$warnings" ] || fail "update-mime-database: $warnings"
  [ -f "$root/share/mime/application/x-korvane-document.xml" ] || fail "the MIME type did not compile"
else
  echo "check_install: update-mime-database not found, MIME type not compiled"
fi

# The installed program runs and writes a sheet.
QT_QPA_PLATFORM=offscreen "$root/bin/korvane" --export "$stage/sheet.pdf" || fail "the installed korvane did not export"
[ "$(head -c 5 "$stage/sheet.pdf" 2>/dev/null)" = "%PDF-" ] || fail "the installed korvane wrote no PDF"

exit $status
