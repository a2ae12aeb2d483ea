#!/usr/bin/env bash
# Builds Fiskalo and runs its tests on Debian 13 ("trixie", Qt 6.8) in a system of its own
# made with debootstrap in a folder, kept between runs: the project's own install step
# inside it, a Release build, and the tests (unit, window and end to end, under an X session
# of their own as on the host). /proc, /dev, /dev/pts and /dev/shm are mounted for the run
# and unmounted after it, whatever happens. Arguments go to ctest.
#   FISKALO_TRIXIE_ROOT   the folder of the system (default /var/cache/fiskalo/trixie)
set -euo pipefail
cd "$(dirname "$0")/.."
root=${FISKALO_TRIXIE_ROOT:-/var/cache/fiskalo/trixie}
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

if ! command -v debootstrap >/dev/null; then
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends debootstrap rsync >/dev/null
fi
command -v rsync >/dev/null ||
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends rsync >/dev/null

# A half-made system (an interrupted debootstrap) is made anew.
if [ ! -e "$root/.fiskalo-complete" ]; then
  "${as_root[@]}" rm -rf "$root"
  "${as_root[@]}" mkdir -p "$root"
  echo "debootstrap trixie into $root"
  "${as_root[@]}" debootstrap --variant=minbase trixie "$root" >/dev/null
  "${as_root[@]}" touch "$root/.fiskalo-complete"
fi

mounted=()
unmount_all() {
  local index
  for ((index = ${#mounted[@]} - 1; index >= 0; index--)); do
    "${as_root[@]}" umount -l "${mounted[index]}" 2>/dev/null || true
  done
}
trap unmount_all EXIT
mount_into() { # mount_into TARGET ARGS...
  local target=$root$1; shift
  "${as_root[@]}" mkdir -p "$target"
  "${as_root[@]}" mount "$@" "$target"
  mounted+=("$target")
}
mount_into /proc -t proc proc
mount_into /dev --bind /dev
mount_into /dev/pts --bind /dev/pts
mount_into /dev/shm -t tmpfs -o mode=1777 tmpfs
"${as_root[@]}" cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

# The tree as it is here (committed or not). A changed file gets the time of the copy, so the
# build inside makes it anew; an unchanged one keeps its time, so the build stays incremental.
"${as_root[@]}" mkdir -p "$root/fiskalo/src"
git ls-files -z --cached --others --exclude-standard |
  "${as_root[@]}" rsync -rlpD --checksum --from0 --files-from=- ./ "$root/fiskalo/src/"

ctest_arguments=$(printf ' %q' "$@")
"${as_root[@]}" chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  LANG=C.UTF-8 TERM=dumb /bin/bash -c "
  set -euo pipefail
  cd /fiskalo/src
  tools/install-deps.sh
  cmake -S . -B /fiskalo/build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build /fiskalo/build -j\$(nproc)
  ctest --test-dir /fiskalo/build --output-on-failure -j\$(nproc) $ctest_arguments
"
