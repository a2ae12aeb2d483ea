#!/usr/bin/env bash
# An outside author's build: the development files installed into a prefix, a plug-in
# project found through find_package(FiskaloPlugin) and one through pkg-config, each built
# and passed by fiskalo-plugin-check; the guide and the examples as the development package
# ships them, copied out and built with their CMake file and with their Makefile.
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

check "pkg-config: the Qt of the program" \
  "$(PKG_CONFIG_PATH="$tmp/prefix/share/pkgconfig" pkg-config --variable=qt_version fiskalo-plugin)" \
  "$(pkg-config --modversion Qt6Core)"

# The guide and the examples, from the documentation folder.
doc="$tmp/prefix/share/doc/fiskalo-dev"
check "the guide is a document of its own" "$(head -n1 "$doc/writing-a-plugin.md")" "# Writing a plug-in for Fiskalo"
check "the guide ends before the README's next section" "$(grep -c '^## ' "$doc/writing-a-plugin.md")" "0"
check "the guide names the checker" "$(grep -c 'fiskalo-plugin-check' "$doc/writing-a-plugin.md" | sed 's/[1-9][0-9]*/some/')" "some"
for file in CMakeLists.txt Makefile mwst_tabelle.cpp notizen.c; do
  check "example file: $file" "$([ -f "$doc/examples/$file" ] && echo yes)" "yes"
done
cp -r "$doc/examples" "$tmp/examples-cmake"
env -u CFLAGS -u CXXFLAGS cmake -S "$tmp/examples-cmake" -B "$tmp/examples-cmake/build" \
  -DCMAKE_PREFIX_PATH="$tmp/prefix" >"$tmp/examples.log" 2>&1 || cat "$tmp/examples.log" >&2
cmake --build "$tmp/examples-cmake/build" >>"$tmp/examples.log" 2>&1 || cat "$tmp/examples.log" >&2
LANG=C "$checker" "$tmp/examples-cmake/build/PLUGIN01.DLL" "$tmp/examples-cmake/build/PLUGIN02.DLL" \
  >"$tmp/examples-check.txt" 2>/dev/null
check "examples with CMake: the checker passes both" "$?" "0"
check "examples with CMake: two files checked" "$(grep -c '^  OK$' "$tmp/examples-check.txt")" "2"
check "examples with CMake: no warning" "$(grep -c 'WARNING' "$tmp/examples-check.txt")" "0"
cp -r "$doc/examples" "$tmp/examples-make"
PKG_CONFIG_PATH="$tmp/prefix/share/pkgconfig" env -u CFLAGS -u CXXFLAGS \
  make -C "$tmp/examples-make" >"$tmp/make.log" 2>&1 || cat "$tmp/make.log" >&2
LANG=C "$checker" "$tmp/examples-make/PLUGIN01.DLL" "$tmp/examples-make/PLUGIN02.DLL" >/dev/null 2>&1
check "examples with make: the checker passes both" "$?" "0"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
