#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that every file the
# desktop needs is there and valid:  check-install.sh BUILD-FOLDER
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for f in bin/arcwright bin/arcwright-cli \
         share/applications/arcwright.desktop \
         share/mime/packages/arcwright-bsa.xml \
         share/metainfo/arcwright.metainfo.xml \
         share/thumbnailers/arcwright.thumbnailer \
         share/icons/hicolor/scalable/apps/arcwright.svg \
         share/icons/hicolor/16x16/apps/arcwright.png \
         share/icons/hicolor/48x48/apps/arcwright.png \
         share/icons/hicolor/256x256/apps/arcwright.png; do
  if [ ! -s "$prefix/$f" ]; then echo "missing: $f"; status=1; fi
done
[ -x "$prefix/bin/arcwright-cli" ] || { echo "not executable: bin/arcwright-cli"; status=1; }
grep -q '^Exec="arcwright" %f$' "$prefix/share/applications/arcwright.desktop" \
  || { echo "desktop entry: unexpected Exec"; status=1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/arcwright.desktop" || status=1
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/arcwright.metainfo.xml" || status=1
fi
# The installed copy is not portable: no marker beside the executable.
[ ! -e "$prefix/bin/arcwright.portable" ] || { echo "a portable marker was installed"; status=1; }
# The thumbnailer entry runs as a file manager runs it.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/thumbnailers/arcwright.thumbnailer")
[ "$exec_line" = "arcwright-cli thumbnail %i %o %s" ] || { echo "thumbnailer: unexpected Exec"; status=1; }
exit $status
