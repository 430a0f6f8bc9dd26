#!/bin/sh
# The installed AppStream metadata passes both of Debian's validators:
# appstreamcli without an error or a warning, alone and together with the
# tree's desktop entry, and appstream-util's strict check. It agrees with the
# entry and the program: the entry's name as id, its file type, and a
# release of the program's version; and it says where the project is and
# whom to tell of a change, under the id's domain.
#   check_metainfo.sh STAGE_DIR      (a tree staged by check_install.sh)
set -eu
root=$1/usr
korvane=$root/bin/korvane
status=0
fail() {
  echo "check_metainfo: $*" >&2
  status=1
}

# One desktop entry, one metainfo file, named alike.
set -- "$root"/share/applications/*.desktop
[ $# -eq 1 ] && [ -f "$1" ] || { echo "check_metainfo: not one desktop entry: $*" >&2; exit 1; }
entry=$1
id=$(basename "$entry" .desktop)
metainfo=$root/share/metainfo/$id.metainfo.xml
[ -f "$metainfo" ] || { echo "check_metainfo: no $metainfo for the entry $id.desktop" >&2; exit 1; }
[ "$(ls "$root/share/metainfo")" = "$id.metainfo.xml" ] || fail "other files in share/metainfo: $(ls "$root/share/metainfo")"

# appstreamcli fails on warnings too; its report goes to the log either way.
validate() {
  report=$(appstreamcli "$@" 2>&1) || fail "appstreamcli $* failed:
$report"
  if printf '%s\n' "$report" | grep -q '^ *[EW]: '; then
    fail "appstreamcli $* reports:
$report"
  fi
  printf '%s\n' "$report"
}
validate validate --no-net "$metainfo"
validate validate-tree --no-net "$root"

# appstream-util takes warnings as failures in its strict mode.
report=$(appstream-util validate --nonet "$metainfo" 2>&1) || fail "appstream-util validate failed:
$report"
printf '%s\n' "$report"

# Exactly one element of that name, its text.
element() {
  count=$(grep -c "<$1[ >]" "$metainfo" || true)
  [ "$count" -eq 1 ] || fail "$count <$1> elements"
  sed -n "s|.*<$1[^>]*>\([^<]*\)</$1>.*|\1|p" "$metainfo" | head -n 1
}
[ "$(element id)" = "$id" ] || fail "the id is '$(element id)', the desktop entry $id.desktop"
[ "$(element launchable)" = "$id.desktop" ] || fail "it launches '$(element launchable)'"
[ "$(element project_license)" = MIT ] || fail "the licence is '$(element project_license)'"
[ -n "$(element summary)" ] || fail "no summary"
grep -q '<content_rating type="oars-1\.[01]"' "$metainfo" || fail "no content rating"
grep -q '<category>Engineering</category>' "$metainfo" || fail "not in Engineering"

# The homepage and the contact are under the domain the id is made from:
# org.example.korvane is korvane.example.org.
domain=$(printf '%s\n' "$id" | awk -F. '{ for (i = NF; i > 0; i--) printf "%s%s", $i, (i > 1 ? "." : "\n") }')
parent=${domain#*.}
[ "$(grep -c '<url type="homepage">' "$metainfo")" -eq 1 ] || fail "not one homepage"
grep -q "<url type=\"homepage\">https://$domain/</url>" "$metainfo" || fail "the homepage is not https://$domain/"
contact=$(element update_contact)
[ "${contact#*@}" = "$parent" ] || fail "the update contact '$contact' is not at $parent"

# The file types it opens are those of the entry.
entry_types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | grep . | LC_ALL=C sort | paste -sd ' ')
metainfo_types=$(sed -n 's|.*<mediatype>\([^<]*\)</mediatype>.*|\1|p' "$metainfo" | LC_ALL=C sort | paste -sd ' ')
[ -n "$entry_types" ] || fail "the desktop entry opens no file type"
[ "$metainfo_types" = "$entry_types" ] || fail "it opens '$metainfo_types', the desktop entry '$entry_types'"

# The newest release, listed first, is the program's version.
version=$(QT_QPA_PLATFORM=offscreen "$korvane" --version 2>/dev/null) || fail "korvane --version failed"
release=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n 1)
[ "Korvane $release" = "$version" ] || fail "the newest release is '$release'; the program says '$version'"

exit $status
