#!/usr/bin/env bash
# Measures arcwright-cli against tar on the same trees, side by side in one
# run, in a temporary folder: listing a 200,000-entry archive, extracting and
# creating 20,000 files of 4 KiB, extracting a data set of 225,010 paths,
# listing and extracting the later archive formats (BSA 104 and 105), a
# model drawn against a texture's thumbnail, and the peak memory of opening
# 200,000 entries. The two tools run in turn, RUNS times each (default 7) after a
# warm-up, and each time is the median of its runs; the disk is synced
# before each run so that no run pays for the last one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build" release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cli=$root/build/release/arcwright-cli
fixtures=$root/build/release/arcwright-fixtures
runs=${RUNS:-7}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

# time_once PREPARE COMMAND...: PREPARE runs untimed, then COMMAND is timed
# (in nanoseconds).
time_once() {
  local prepare=$1
  shift
  eval "$prepare"
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $((end - start))
}

median() { sort -n | awk '{a[NR]=$1} END {printf "%.4f", a[int((NR+1)/2)]/1e9}'; }

# paired PREPARE "OURS" "THEIRS": runs both commands in turn RUNS times after
# a warm-up of each, so that both meet the same state of the machine, and
# prints the two medians in seconds.
paired() {
  local prepare=$1 ours=$2 theirs=$3 a=() b=()
  time_once "$prepare" $ours >/dev/null
  time_once "$prepare" $theirs >/dev/null
  for _ in $(seq "$runs"); do
    a+=("$(time_once "$prepare" $ours)")
    b+=("$(time_once "$prepare" $theirs)")
  done
  echo "$(printf '%s\n' "${a[@]}" | median) $(printf '%s\n' "${b[@]}" | median)"
}

rows=()
row() { # name ours theirs goal
  local ratio verdict
  ratio=$(awk -v a="$2" -v b="$3" 'BEGIN {printf "%.2f", a / b}')
  verdict=$(awk -v r="$ratio" -v g="$4" 'BEGIN {print (r <= g) ? "met" : "MISSED"}')
  rows+=("$(printf '%-56s %9.3f s %9.3f s %6s   <= %-4s %s' "$1" "$2" "$3" "$ratio" "$4" "$verdict")")
}

echo "making trees (200,000 empty files; 20,000 files of 4 KiB) ..." >&2
"$fixtures" tree:200000:0 many
tar -cf many.tar -C many textures
"$cli" create many.bsa -C many textures
"$fixtures" tree:20000:4096 small
tar -cf small.tar -C small textures
"$cli" create small.bsa -C small textures

# A data set as large as a heavily modded setup's (8 archives of 50,000
# entries, 4 folders of 20,000 files, 225,010 paths), extracted as the game
# sees it, against tar unpacking the very tree that extraction gives.
echo "making a data set (225,010 paths) ..." >&2
"$fixtures" large-set set
set_args=""
for a in 0 1 2 3 4 5 6 7; do set_args+=" --archive set/$a.bsa"; done
for f in 0 1 2 3; do set_args+=" --data set/data$f"; done
"$cli" extract-set $set_args -o set-tree
tar -cf set.tar -C set-tree .
rm -rf set-tree

# The later formats: the same 100,000 names as a version-256 and a BSA 105
# archive; 20,000 files of 64 KiB (text and texture data) packed with zlib
# (BSA 104) and LZ4 (BSA 105), against tar unpacking their gzipped tree.
echo "making later-format archives (100,000 names; 20,000 files of 64 KiB) ..." >&2
"$fixtures" later:names:100000 names
"$fixtures" later:unpack:20000:65536 packed
tar -czf packed.tar.gz -C packed/tree textures
rm -rf packed/tree

# A model of 20,000 triangles with 4 textures of 1024 x 1024 DXT1, loose in
# a data folder, as a file manager asks for its thumbnail.
"$fixtures" model-bench model

read -r ours theirs < <(paired : "$cli list many.bsa" "tar -tf many.tar")
row "list, 200,000 entries (vs tar -tf)" "$ours" "$theirs" 0.2

read -r ours theirs < <(paired 'rm -rf out; mkdir out; sync' "$cli extract small.bsa -o out" \
  "tar -xf small.tar -C out")
row "extract, 20,000 files of 4 KiB (vs tar -xf)" "$ours" "$theirs" 0.8

read -r ours theirs < <(paired 'rm -rf out; mkdir out; sync' "$cli extract-set $set_args -o out" \
  "tar -xf set.tar -C out")
row "extract-set, 225,010 paths (vs tar -xf)" "$ours" "$theirs" 1.5

read -r ours theirs < <(paired : "$cli list names/names105.bsa" "$cli list names/names256.bsa")
row "list, BSA 105, 100,000 entries (vs version 256)" "$ours" "$theirs" 1.5

read -r ours theirs < <(paired 'rm -rf out; mkdir out; sync' "$cli extract packed/a104.bsa -o out" \
  "tar -xzf packed.tar.gz -C out")
row "extract, BSA 104 (zlib), 20,000 x 64 KiB (vs tar -xzf)" "$ours" "$theirs" 0.7

read -r ours theirs < <(paired 'rm -rf out; mkdir out; sync' "$cli extract packed/a105.bsa -o out" \
  "tar -xzf packed.tar.gz -C out")
row "extract, BSA 105 (LZ4), 20,000 x 64 KiB (vs tar -xzf)" "$ours" "$theirs" 0.5

read -r ours theirs < <(paired : "$cli model-image model/Data/meshes/balls.nif balls.png -s 512" \
  "$cli thumbnail model/Data/textures/a.dds a.png 512")
row "model-image -s 512 (vs thumbnail of a texture)" "$ours" "$theirs" 3.0

# A new archive is synced to the disk before it is put in place; tar's
# output is synced after it, so that both make the same promise.
tar_create_synced() { tar -cf out.tar -C small textures && sync out.tar; }
read -r ours theirs < <(paired 'rm -f out.bsa out.tar; sync' "$cli create out.bsa -C small textures" \
  tar_create_synced)
row "create, 20,000 files of 4 KiB (vs tar -cf; sync)" "$ours" "$theirs" 1.0

peak_kb=$( { /usr/bin/time -f '%M' "$cli" list many.bsa >/dev/null; } 2>&1 | tail -n 1)

printf '%-56s %11s %11s %6s   %s\n' "benchmark" "arcwright" "tar" "ratio" "goal"
printf '%s\n' "${rows[@]}"
printf 'peak memory opening and listing 200,000 entries: %d MB (goal <= 100 MB)\n' $((peak_kb / 1024))
