#!/bin/sh
# What people read is spelt right, as codespell reads it: the program's
# texts (messages, menus, dialogs and the comments beside them) and the
# browser page's, the manual, the manual page, the desktop entry and the
# AppStream metadata.
#   check_spelling.sh SOURCE_DIR
set -eu
cd "$1"
# Names of the code that codespell takes for misspelt words (pEvent,
# nNumber: a pointer to an event, a number).
ignored=pevent,nnumber
exec codespell --ignore-words-list="$ignored" \
  src web help desktop/korvane.1.in desktop/korvane.desktop desktop/korvane.metainfo.xml.in
