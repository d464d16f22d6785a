#!/usr/bin/env bash
# Cross-builds the Windows package from a fresh clone of the repository and
# checks what the zip holds:
#   tests/windows/build_package.sh SOURCE_DIR WORK_DIR
# It builds the commit checked out in SOURCE_DIR (uncommitted changes are not
# part of a clone). Leaves, for the other Windows tests:
#   WORK_DIR/package/tarvok-windows-x64/     the unzipped package
#   WORK_DIR/clone/build-windows/unit_tests.exe
set -euo pipefail

SRC=${1:?usage: build_package.sh SOURCE_DIR WORK_DIR}
WORK=${2:?usage: build_package.sh SOURCE_DIR WORK_DIR}
NAME=tarvok-windows-x64

failures=0
fail() { printf 'FAIL %s\n' "$*"; failures=$((failures + 1)); }
seconds() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }

head=$(git -C "$SRC" rev-parse HEAD)
if [[ -n $(git -C "$SRC" status --porcelain --untracked-files=no) ]]; then
    echo "note: $SRC has uncommitted changes; this builds commit $head without them"
fi

rm -rf "$WORK"
mkdir -p "$WORK"
git clone --quiet --no-checkout "$SRC" "$WORK/clone"
git -C "$WORK/clone" checkout --quiet --detach "$head"

start=$EPOCHREALTIME
make -C "$WORK/clone" --no-print-directory windows
echo "build_package: make windows took $(seconds "$start")s"

start=$EPOCHREALTIME
cmake --build "$WORK/clone/build-windows" --target unit_tests >"$WORK/unit_tests-build.log" 2>&1 ||
    { tail -n 40 "$WORK/unit_tests-build.log"; echo "build_package: building unit_tests.exe failed"; exit 1; }
echo "build_package: unit_tests.exe built in $(seconds "$start")s"

ZIP=$WORK/clone/out/$NAME.zip
[[ -f $ZIP ]] || { echo "build_package: $ZIP was not made"; exit 1; }
echo "build_package: $(basename "$ZIP"), $(du -k "$ZIP" | cut -f1) KiB"
unzip -q "$ZIP" -d "$WORK/package"
ROOT=$WORK/package/$NAME
[[ -d $ROOT ]] || { echo "build_package: the zip has no top folder $NAME/"; exit 1; }

# What the package must hold besides the game's assets.
for file in tarvok.exe raylib.dll README.md \
    assets/fonts/GloriaHallelujah-Regular.ttf assets/fonts/OFL.txt \
    licenses/raylib/LICENSE licenses/glfw/LICENSE.md licenses/raygui/LICENSE; do
    [[ -s $ROOT/$file ]] || fail "$NAME/$file missing or empty"
done
# Every asset in the repository, unchanged.
while read -r file; do
    cmp -s "$WORK/clone/$file" "$ROOT/$file" || fail "$NAME/$file missing or different"
done < <(git -C "$WORK/clone" ls-files assets)
# Nothing else beside the game: no build leftovers, no other DLLs.
extra=$(cd "$ROOT" && ls | grep -vxE 'tarvok.exe|raylib.dll|README.md|assets|licenses' || true)
[[ -z $extra ]] || fail "unexpected files in the package: $extra"

if ((failures)); then
    echo "build_package: $failures check(s) of the package failed"
    exit 1
fi
echo "build_package: $NAME.zip holds tarvok.exe, raylib.dll, README.md, assets/ ($(git -C "$WORK/clone" ls-files assets | wc -l) files + font) and licenses/"
