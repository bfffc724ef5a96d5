#!/usr/bin/env bash
# The English translation holds every text the window shows, each one
# translated: lupdate run over the sources changes nothing in it, and no
# text is left unfinished.
set -euo pipefail
SOURCE=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$SOURCE/gui" "$SOURCE/core" "$SOURCE/scripts" "$WORK/"
mkdir "$WORK/i18n"
cp "$SOURCE/i18n/arcwright_en.ts" "$WORK/i18n/"
"$WORK/scripts/translations" 2>"$WORK/lupdate.log" || { cat "$WORK/lupdate.log"; exit 1; }
if ! diff -u "$SOURCE/i18n/arcwright_en.ts" "$WORK/i18n/arcwright_en.ts"; then
  echo "i18n/arcwright_en.ts is behind the sources: run scripts/translations and translate" >&2
  exit 1
fi
if grep -n 'type="unfinished"\|type="vanished"\|type="obsolete"' "$SOURCE/i18n/arcwright_en.ts"; then
  echo "texts above are not translated" >&2
  exit 1
fi
echo "every text translated: $(grep -c '<message>' "$SOURCE/i18n/arcwright_en.ts")"
