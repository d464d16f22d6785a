#!/usr/bin/env bash
# Cross-builds tarvok's dependencies for Windows x64 with mingw-w64, from the same
# Debian source tarballs as the Linux build (scripts/setup.sh --sources keeps them
# in the deps cache). Idempotent: when the prefix is complete it only checks.
#
#   scripts/setup-windows.sh            build what is missing, print the prefix
#   scripts/setup-windows.sh --prefix   print the prefix to build against (no changes)
#
# The prefix holds GLFW 3.4 as a static library (win32), raylib 6.0 as raylib.dll
# with its import library libraylib.dll.a, raygui.h, and the licences of all three
# for the package. raylib.dll links libgcc statically and imports only system DLLs.
# GoogleTest for the unit tests that run under wine is built into it too, from
# Debian's googletest sources (/usr/src/googletest).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CACHE=${TARVOK_DEPS_CACHE:-$HOME/.cache/tarvok-deps}
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
STAMP=.tarvok-deps-complete
GTEST_SOURCE=/usr/src/googletest
GTEST_STAMP=.tarvok-googletest-complete
# Bump when the build recipe below changes, so cached prefixes are rebuilt.
RECIPE=1

log() { printf 'setup-windows: %s\n' "$*"; }
die() { printf 'setup-windows: error: %s\n' "$*" >&2; exit 1; }

# The Windows prefix is named like the Linux one, so both follow the same versions.
LINUX_PREFIX=$("$ROOT/scripts/setup.sh" --prefix)
PREFIX=$CACHE/mingw-w64/$(basename "$LINUX_PREFIX")

prefix_ok() {
    [[ -f $PREFIX/$STAMP ]] && grep -qx "recipe $RECIPE" "$PREFIX/$STAMP" &&
        [[ -f $PREFIX/bin/raylib.dll && -f $PREFIX/lib/libraylib.dll.a && -f $PREFIX/include/raylib.h &&
            -f $PREFIX/include/raygui.h && -f $PREFIX/share/licenses/raygui/LICENSE ]]
}

# GoogleTest has a stamp of its own: it follows the googletest package.
gtest_version() { dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown; }
gtest_ok() {
    [[ -f $PREFIX/$GTEST_STAMP && -f $PREFIX/lib/libgtest.a && -f $PREFIX/lib/libgmock.a ]] &&
        grep -qx "googletest $(gtest_version)" "$PREFIX/$GTEST_STAMP"
}

if [[ ${1:-} == --prefix ]]; then
    echo "$PREFIX"
    exit 0
fi

START=$EPOCHREALTIME
mkdir -p "$CACHE"
# scripts/setup.sh holds $CACHE/.lock while it runs: use a lock of our own.
exec 9>"$CACHE/.lock-windows"
flock 9

if prefix_ok && gtest_ok; then
    log "deps: $PREFIX (cached)"
    exit 0
fi

for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres cmake ninja; do
    command -v "$tool" >/dev/null || die "$tool not found: run scripts/setup.sh (it installs the mingw-w64 packages)"
done
[[ -f $LINUX_PREFIX/include/raygui.h ]] || die "$LINUX_PREFIX/include/raygui.h not found: run scripts/setup.sh first"

TMP=$(mktemp -d "${TMPDIR:-/tmp}/tarvok-setup-windows.XXXXXX")
trap 'rm -rf "$TMP"' EXIT

build_gtest() {
    [[ -f $GTEST_SOURCE/CMakeLists.txt ]] || die "$GTEST_SOURCE not found: run scripts/setup.sh (package googletest)"
    log "building GoogleTest $(gtest_version) (static, for the unit tests under wine)"
    rm -f "$PREFIX/$GTEST_STAMP"
    cmake -S "$GTEST_SOURCE" -B "$TMP/googletest" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
        >"$TMP/googletest.log" 2>&1 &&
        cmake --build "$TMP/googletest" >>"$TMP/googletest.log" 2>&1 &&
        cmake --install "$TMP/googletest" >>"$TMP/googletest.log" 2>&1 ||
        { tail -n 40 "$TMP/googletest.log" >&2; die "building GoogleTest failed"; }
    echo "googletest $(gtest_version)" >"$PREFIX/$GTEST_STAMP"
}

if prefix_ok; then
    build_gtest
    log "deps: $PREFIX (GoogleTest built in $(awk -v a="$START" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')s)"
    exit 0
fi

# ---------------------------------------------------------------- sources

declare -A VERSION=() TARBALL=()
while read -r pkg version tarball; do
    VERSION[$pkg]=$version
    TARBALL[$pkg]=$tarball
done < <("$ROOT/scripts/setup.sh" --sources)
[[ -f ${TARBALL[glfw3]:-} && -f ${TARBALL[raylib]:-} ]] || die "scripts/setup.sh --sources gave no tarballs"
# Same versions as the Linux build, or the two builds would drift apart.
if [[ -f $LINUX_PREFIX/$STAMP ]]; then
    for pkg in glfw3 raylib; do
        grep -qx "$pkg ${VERSION[$pkg]}" "$LINUX_PREFIX/$STAMP" ||
            die "$pkg ${VERSION[$pkg]} differs from the Linux build ($(grep "^$pkg " "$LINUX_PREFIX/$STAMP")); rerun scripts/setup.sh"
    done
fi

mkdir -p "$TMP/glfw" "$TMP/raylib"
tar -xf "${TARBALL[glfw3]}" -C "$TMP/glfw" --strip-components=1
tar -xf "${TARBALL[raylib]}" -C "$TMP/raylib" --strip-components=1

# Build into a staging prefix and move it in place only when complete.
STAGE=$PREFIX.partial
rm -rf "$STAGE"
mkdir -p "$STAGE"

# ---------------------------------------------------------------- GLFW

log "building GLFW ${VERSION[glfw3]} (static, win32)"
cmake -S "$TMP/glfw" -B "$TMP/glfw/build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$STAGE" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_SHARED_LIBS=OFF -DGLFW_BUILD_WIN32=ON \
    -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF \
    >"$TMP/glfw.log" 2>&1 &&
    cmake --build "$TMP/glfw/build" >>"$TMP/glfw.log" 2>&1 &&
    cmake --install "$TMP/glfw/build" >>"$TMP/glfw.log" 2>&1 ||
    { tail -n 40 "$TMP/glfw.log" >&2; die "building GLFW failed"; }

# ---------------------------------------------------------------- raylib

# CMake names a Windows DLL lib<name>.dll by default; the game loads raylib.dll.
# The import library keeps its usual name, libraylib.dll.a.
cat >"$TMP/unprefixed-dll.cmake" <<'EOF'
set(CMAKE_SHARED_LIBRARY_PREFIX "")
EOF

log "building raylib ${VERSION[raylib]} (raylib.dll, desktop, OpenGL 3.3)"
cmake -S "$TMP/raylib" -B "$TMP/raylib/build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_USER_MAKE_RULES_OVERRIDE="$TMP/unprefixed-dll.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$STAGE" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_SHARED_LIBS=ON -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -s" \
    -DPLATFORM=Desktop -DOPENGL_VERSION=3.3 \
    -DUSE_EXTERNAL_GLFW=ON -Dglfw3_DIR="$STAGE/lib/cmake/glfw3" \
    -DBUILD_EXAMPLES=OFF \
    >"$TMP/raylib.log" 2>&1 &&
    cmake --build "$TMP/raylib/build" >>"$TMP/raylib.log" 2>&1 &&
    cmake --install "$TMP/raylib/build" >>"$TMP/raylib.log" 2>&1 ||
    { tail -n 40 "$TMP/raylib.log" >&2; die "building raylib failed"; }
[[ -f $STAGE/bin/raylib.dll && -f $STAGE/lib/libraylib.dll.a ]] ||
    die "raylib built, but bin/raylib.dll or lib/libraylib.dll.a is missing"

# ---------------------------------------------------------------- raygui + licences

cp "$LINUX_PREFIX/include/raygui.h" "$STAGE/include/raygui.h"
mkdir -p "$STAGE/share/licenses/raylib" "$STAGE/share/licenses/glfw" "$STAGE/share/licenses/raygui"
cp "$TMP/raylib/LICENSE" "$STAGE/share/licenses/raylib/LICENSE"
cp "$TMP/glfw/LICENSE.md" "$STAGE/share/licenses/glfw/LICENSE.md"
# raygui carries its licence only in its header comment.
awk '/^\*   LICENSE:/ { on = 1 } on && /^\*\*\*\*/ { exit } on { sub(/^\* ?/, ""); sub(/^  /, ""); print }' \
    "$STAGE/include/raygui.h" >"$STAGE/share/licenses/raygui/LICENSE"
grep -q "Permission is granted" "$STAGE/share/licenses/raygui/LICENSE" || die "raygui's licence text not found in raygui.h"

printf 'glfw3 %s\nraylib %s\nraygui %s\nrecipe %s\n' "${VERSION[glfw3]}" "${VERSION[raylib]}" \
    "$(grep '^raygui ' "$LINUX_PREFIX/$STAMP" | cut -d' ' -f2 || echo unknown)" "$RECIPE" >"$STAGE/$STAMP"
rm -rf "$PREFIX"
mv "$STAGE" "$PREFIX"
build_gtest

ELAPSED=$(awk -v a="$START" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
log "deps: $PREFIX (built in ${ELAPSED}s)"
