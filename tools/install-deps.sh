#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop harness need,
# and generates the German locale the end-to-end tests run under. Quick when all is there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config clang-format clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libgl-dev libxcb1-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool xclip openbox trayer haskell-gtk-sni-tray-utils x11-utils x11-xkb-utils imagemagick
  locales dbus-daemon fonts-dejavu-core fonts-liberation python3 tzdata
  fp-utils libmspack-dev dpkg-dev desktop-file-utils appstream qt6-translations-l10n
  at-spi2-core python3-gi gir1.2-atspi-2.0 weston xwayland qt6-wayland
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done

if ((${#missing[@]})); then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  "${as_root[@]}" locale-gen >/dev/null
fi
