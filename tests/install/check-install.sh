#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks that every file the
# desktop needs is there and valid, then follows the README's steps for a
# prefix in a fresh environment and asks the desktop's own library what it
# found:  check-install.sh BUILD-FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
fail() { echo "$*"; status=1; }

for f in bin/arcwright bin/arcwright-cli \
         share/applications/arcwright.desktop \
         share/mime/packages/arcwright-bsa.xml \
         share/metainfo/io.github.arcwright.arcwright.metainfo.xml \
         share/thumbnailers/arcwright.thumbnailer \
         share/icons/hicolor/scalable/apps/arcwright.svg \
         share/icons/hicolor/16x16/apps/arcwright.png \
         share/icons/hicolor/48x48/apps/arcwright.png \
         share/icons/hicolor/256x256/apps/arcwright.png \
         share/man/man1/arcwright.1.gz share/man/man1/arcwright-cli.1.gz \
         share/doc/arcwright/copyright share/doc/arcwright/changelog.Debian.gz; do
  [ -s "$prefix/$f" ] || fail "missing: $f"
done
[ -x "$prefix/bin/arcwright-cli" ] || fail "not executable: bin/arcwright-cli"
# The installed copy is not portable: no marker beside the executable.
[ ! -e "$prefix/bin/arcwright.portable" ] || fail "a portable marker was installed"

# The entries name the installed programs by full path, whatever the PATH.
desktop=$prefix/share/applications/arcwright.desktop
thumbnailer=$prefix/share/thumbnailers/arcwright.thumbnailer
grep -qxF "Exec=\"$prefix/bin/arcwright\" %f" "$desktop" || fail "desktop entry: unexpected Exec"
grep -qxF "TryExec=$prefix/bin/arcwright-cli" "$thumbnailer" || fail "thumbnailer: unexpected TryExec"
grep -qxF "Exec=\"$prefix/bin/arcwright-cli\" thumbnail %i %o %s" "$thumbnailer" \
  || fail "thumbnailer: unexpected Exec"
desktop-file-validate "$desktop" || status=1
# Under DESTDIR (the package's staging) they name the final paths.
DESTDIR=$scratch/dest cmake --install "$build" --prefix /usr >/dev/null
grep -qxF 'Exec="/usr/bin/arcwright" %f' "$scratch/dest/usr/share/applications/arcwright.desktop" \
  || fail "DESTDIR: desktop entry does not start /usr/bin/arcwright"

# AppStream, pedantic: not even a hint.
metainfo=$prefix/share/metainfo/io.github.arcwright.arcwright.metainfo.xml
said=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "$said"
if grep -qE '^[EWIP]:' <<<"$said"; then fail "$said"; fi

# The manual pages read without a warning, as lintian reads them.
for page in arcwright arcwright-cli; do
  warned=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
           "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null) || fail "man $page failed"
  [ -z "$warned" ] || fail "man $page: $warned"
done

# The README's steps for a prefix, in a fresh environment (no XDG_DATA_DIRS,
# an empty home), then what GIO answers: the type of a .bsa file, its
# default program, that program's Exec, and the thumbnailer found on the
# data path, run as a file manager runs it.
sample=$(find "$build/demo/demo-files" -name '*.dds' -print -quit 2>/dev/null || true)
mkdir -p "$scratch/home"
printf 'BSA\0' >"$scratch/Some Mod.BSA"
env -i HOME="$scratch/home" PATH=/usr/bin:/bin PREFIX="$prefix" SCRATCH="$scratch" \
    SAMPLE="$sample" bash -eu <<'STEPS' || status=1
export XDG_DATA_DIRS="$PREFIX/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
update-mime-database "$PREFIX/share/mime"
update-desktop-database "$PREFIX/share/applications"

type=$(gio info -a standard::content-type "$SCRATCH/Some Mod.BSA" | sed -n 's/^ *standard::content-type: //p')
[ "$type" = application/x-bsa ] || { echo "gio: a .bsa file is $type"; exit 1; }
gio mime application/x-bsa | head -1 | grep -q 'arcwright\.desktop' \
  || { echo "gio mime: arcwright.desktop is not the default"; gio mime application/x-bsa; exit 1; }
python3 - <<'PY'
import os, subprocess, sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib

prefix, sample = os.environ["PREFIX"], os.environ["SAMPLE"]
app = Gio.DesktopAppInfo.new("arcwright.desktop")
if app is None:
    sys.exit("Gio.DesktopAppInfo: arcwright.desktop not found")
if app.get_filename() != prefix + "/share/applications/arcwright.desktop":
    sys.exit("Gio.DesktopAppInfo: found " + app.get_filename())
program = GLib.shell_parse_argv(app.get_commandline())[1][0]
if program != prefix + "/bin/arcwright" or not os.access(program, os.X_OK):
    sys.exit("Gio.DesktopAppInfo: Exec starts " + program)
default = Gio.AppInfo.get_default_for_type("application/x-bsa", False)
if default is None or default.get_id() != "arcwright.desktop":
    sys.exit("no default program for application/x-bsa")
entries = [d + "/thumbnailers/arcwright.thumbnailer" for d in GLib.get_system_data_dirs()]
entries = [e for e in entries if os.path.exists(e)]
if not entries:
    sys.exit("no thumbnailer entry on the data path")
if sample:
    keys = GLib.KeyFile()
    keys.load_from_file(entries[0], GLib.KeyFileFlags.NONE)
    out = os.environ["SCRATCH"] + "/thumbnail.png"
    fields = {"%i": sample, "%o": out, "%s": "128"}
    argv = [fields.get(a, a) for a in GLib.shell_parse_argv(keys.get_string("Thumbnailer Entry", "Exec"))[1]]
    subprocess.run(argv, check=True)
    with open(out, "rb") as f:
        if f.read(8) != b"\x89PNG\r\n\x1a\n":
            sys.exit("the thumbnailer wrote no PNG")
PY
STEPS
exit $status
