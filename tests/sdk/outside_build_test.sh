#!/usr/bin/env bash
# An outside author's build: the development files installed into a prefix, a plug-in
# project found through find_package(FiskaloPlugin) and one through pkg-config, each built
# and passed by fiskalo-plugin-check.
#   outside_build_test.sh <build folder> <fiskalo-plugin-check>
set -uo pipefail
build=$1 checker=$2
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d /tmp/fiskalo-outside-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
failures=0 checks=0
check() {
  checks=$((checks + 1))
  if [ "$2" == "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected [$3], got [$2]" >&2; failures=$((failures + 1)); fi
}

cmake --install "$build" --component Development --prefix "$tmp/prefix" >/dev/null
check "the header is installed" "$([ -f "$tmp/prefix/include/fiskalo/fiskalo_plugin.h" ] && echo yes)" "yes"

# Through the CMake package; the build runs without the sanitizers of the test build.
env -u CFLAGS -u CXXFLAGS cmake -S "$here/outside" -B "$tmp/cmake-build" \
  -DCMAKE_PREFIX_PATH="$tmp/prefix" >"$tmp/cmake.log" 2>&1 || cat "$tmp/cmake.log" >&2
cmake --build "$tmp/cmake-build" >>"$tmp/cmake.log" 2>&1 || cat "$tmp/cmake.log" >&2
check "CMake: PLUGIN42.DLL built" "$([ -f "$tmp/cmake-build/PLUGIN42.DLL" ] && echo yes)" "yes"
exports=$(nm -D --defined-only "$tmp/cmake-build/PLUGIN42.DLL" 2>/dev/null | awk '$2 == "T" {print $3}' | sort | paste -sd,)
check "CMake: only the entry points are exported" "$exports" "_DoIdentName,_GetDLLMenu"
LANG=C "$checker" "$tmp/cmake-build/PLUGIN42.DLL" >"$tmp/cmake-check.txt" 2>/dev/null
check "CMake: the checker passes it" "$?" "0"
check "CMake: its caption" "$(grep -c '_GetDLLMenu caption: "&Außerhalb 42"' "$tmp/cmake-check.txt")" "1"

# Through pkg-config.
flags=$(PKG_CONFIG_PATH="$tmp/prefix/share/pkgconfig" pkg-config --cflags fiskalo-plugin | sed "s/ *$//")
check "pkg-config: the flags" "$flags" "-I$tmp/prefix/share/pkgconfig/../../include/fiskalo"
cc -shared -fPIC -fvisibility=hidden $flags "$here/outside/outside.c" -o "$tmp/PLUGIN43.DLL"
LANG=C "$checker" "$tmp/PLUGIN43.DLL" >/dev/null 2>&1
check "pkg-config: the checker passes it" "$?" "0"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
