#!/usr/bin/env bash
# Checks the Windows executable of the game (and raylib.dll beside it):
#   tests/windows/check_pe.sh path/to/tarvok.exe
# - PE32+ for x86-64, console subsystem (3);
# - imports raylib.dll and no MinGW runtime DLL (libstdc++, libgcc, winpthread);
# - raylib.dll beside it imports no MinGW runtime DLL either;
# - a version resource with file and product version 0.1.0 and product name tarvok;
# - the icon group GLFW_ICON with images of 256, 128, 64, 48, 32 and 16 pixels.
# Uses x86_64-w64-mingw32-objdump, and wrestool and icotool from icoutils.
set -euo pipefail

EXE=${1:?usage: check_pe.sh path/to/tarvok.exe}
OBJDUMP=x86_64-w64-mingw32-objdump
RUNTIME_DLLS='^(libstdc\+\+-6|libgcc_s_seh-1|libgcc_s_dw2-1|libwinpthread-1)\.dll$'
WANT_VERSION=0.1.0
WANT_ICON_SIZES="16 32 48 64 128 256"

failures=0
pass() { printf 'ok   %s\n' "$*"; }
fail() { printf 'FAIL %s\n' "$*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

for tool in "$OBJDUMP" wrestool icotool python3; do
    command -v "$tool" >/dev/null || { echo "check_pe: $tool not found (scripts/setup.sh installs it)" >&2; exit 2; }
done
[[ -f $EXE ]] || { echo "check_pe: $EXE not found" >&2; exit 2; }

TMP=$(mktemp -d "${TMPDIR:-/tmp}/tarvok-check-pe.XXXXXX")
trap 'rm -rf "$TMP"' EXIT

imports() { "$OBJDUMP" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'; }

# ---------------------------------------------------------------- headers

"$OBJDUMP" -p "$EXE" >"$TMP/headers"
check "file format pei-x86-64" grep -q 'file format pei-x86-64' "$TMP/headers"
check "PE32+ (optional header magic 020b)" grep -Eq '^Magic[[:space:]]+020b' "$TMP/headers"
check "console subsystem (3)" grep -Eq '^Subsystem[[:space:]]+00000003' "$TMP/headers"

# ---------------------------------------------------------------- imports

imports "$EXE" >"$TMP/imports"
echo "     imports: $(tr '\n' ' ' <"$TMP/imports")"
check "imports raylib.dll" grep -qix 'raylib.dll' "$TMP/imports"
check "imports no MinGW runtime DLL" bash -c '! grep -Eiq "$0" "$1"' "$RUNTIME_DLLS" "$TMP/imports"

DLL=$(dirname "$EXE")/raylib.dll
if [[ -f $DLL ]]; then
    imports "$DLL" >"$TMP/dll-imports"
    check "raylib.dll imports no MinGW runtime DLL ($(tr '\n' ' ' <"$TMP/dll-imports"))" \
        bash -c '! grep -Eiq "$0" "$1"' "$RUNTIME_DLLS" "$TMP/dll-imports"
else
    fail "raylib.dll beside $(basename "$EXE")"
fi

# ---------------------------------------------------------------- version resource

if wrestool -x --raw --type=16 "$EXE" -o "$TMP/version.res" 2>/dev/null && [[ -s $TMP/version.res ]]; then
    # VS_VERSIONINFO: the fixed part gives the numeric versions, the string
    # table the texts. Walk the tree of blocks (length, value length, type, key).
    python3 - "$TMP/version.res" "$WANT_VERSION" >"$TMP/version" <<'EOF' || fail "version resource parses"
import struct, sys

data = open(sys.argv[1], "rb").read()
want = sys.argv[2]

def align(n):
    return (n + 3) & ~3

def block(offset):
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = data.index(b"\0\0", offset + 6)
    while (end - offset) % 2: end = data.index(b"\0\0", end + 1)
    key = data[offset + 6:end].decode("utf-16-le")
    value_at = align(end + 2)
    size = value_length * 2 if kind == 1 else value_length
    value = data[value_at:value_at + size]
    children, child = [], align(value_at + size)
    while child < offset + length:
        children.append(block(child))
        child = align(child + struct.unpack_from("<H", data, child)[0])
    return key, kind, value, children

key, _, fixed, children = block(0)
assert key == "VS_VERSION_INFO", key
signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
assert signature == 0xFEEF04BD, hex(signature)
quad = lambda ms, ls: "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
print("FILEVERSION", quad(file_ms, file_ls))
print("PRODUCTVERSION", quad(product_ms, product_ls))
for name, _, _, tables in children:
    if name != "StringFileInfo":
        continue
    for _, _, _, strings in tables:
        for string_key, _, value, _ in strings:
            print(string_key, value.decode("utf-16-le").rstrip("\0"))
EOF
    sed 's/^/     /' "$TMP/version"
    check "FILEVERSION 0,1,0,0" grep -qx "FILEVERSION $WANT_VERSION.0" "$TMP/version"
    check "PRODUCTVERSION 0,1,0,0" grep -qx "PRODUCTVERSION $WANT_VERSION.0" "$TMP/version"
    check "FileVersion \"$WANT_VERSION\"" grep -qx "FileVersion $WANT_VERSION" "$TMP/version"
    check "ProductVersion \"$WANT_VERSION\"" grep -qx "ProductVersion $WANT_VERSION" "$TMP/version"
    check "ProductName \"tarvok\"" grep -qx "ProductName tarvok" "$TMP/version"
else
    fail "version resource present"
fi

# ---------------------------------------------------------------- icon group

if wrestool -x --type=group_icon --name=GLFW_ICON "$EXE" -o "$TMP/icon.ico" 2>/dev/null && [[ -s $TMP/icon.ico ]]; then
    sizes=$(icotool -l "$TMP/icon.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\1 .*/\1/p' | sort -n | tr '\n' ' ')
    echo "     GLFW_ICON sizes: $sizes"
    check "icon group GLFW_ICON has the sizes $WANT_ICON_SIZES" test "${sizes% }" == "$WANT_ICON_SIZES"
else
    fail "icon group GLFW_ICON present"
fi

if ((failures)); then
    echo "check_pe: $failures check(s) failed for $EXE"
    exit 1
fi
echo "check_pe: all checks passed for $EXE"
