#!/usr/bin/env bash
# Builds the Debian packages from a clean copy of the committed tree (git archive HEAD) in
# build-package/, and checks them with lintian:
#   build-package/fiskalo_<version>_<arch>.deb, build-package/fiskalo-dev_<version>_all.deb
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
if ! command -v lintian >/dev/null; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends lintian >/dev/null
fi
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "Note: uncommitted changes are not part of the package (it is built from HEAD)." >&2
fi

out=build-package
rm -rf "$out"
mkdir -p "$out/source"
git archive HEAD | tar -x -C "$out/source"
# Debian's hardening flags (stack protector, fortify, relro, bind now).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$out/source" -B "$out/build" -DCMAKE_BUILD_TYPE=Release -DFISKALO_BUILD_TESTS=OFF \
      -DFISKALO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$out/build" -j2
(cd "$out/build" && cpack -G DEB >/dev/null)
mv "$out"/build/*.deb "$out"/
for package in "$out"/*.deb; do
  echo "== $package"
  dpkg-deb --info "$package" | sed -n '/Package:/,$p'
done
echo "== lintian"
lintian --display-info --tag-display-limit 0 "$out"/*.deb && echo "lintian: no errors"
