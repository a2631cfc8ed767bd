#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the editor need.
# Usage: install-deps.sh [fuzz]
# Only missing packages are installed, so running it again is cheap and safe.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format
  # Version 22 leaves the Qt and system headers out of its checks, three
  # times faster than Debian 12's own.
  clang-tidy-22
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libgl-dev
  libzstd-dev
  libx11-dev
  fonts-dejavu-core
  desktop-file-utils appstream dpkg-dev
  xvfb xauth xdotool imagemagick
  # Pictures: libpng, libtiff, libjpeg-turbo, giflib and libwebp read PNG,
  # TIFF, JPEG, GIF and WebP; the picture test compares Go's image test data
  # and other programs' files with Pillow's readings, writing some of them
  # with libtiff's, libjpeg's, gifsicle's and libwebp's tools.
  libpng-dev libtiff-dev libjpeg62-turbo-dev libgif-dev libwebp-dev
  golang-1.19-src python3-pil netpbm libtiff-tools libjpeg-turbo-progs gifsicle webp
  # A native Wayland session (weston's X11 back end inside Xvfb), a window manager,
  # Qt's own translations and the locale definitions the end-to-end tests compile
  weston qt6-wayland openbox x11-utils qt6-translations-l10n locales
  # The end-to-end tests give the editor a session bus of its own. With dbus-x11
  # a program that finds no session bus starts one that writes into the home
  # folder, so its presence lets the tests see that they never leave it to do so.
  dbus-daemon dbus-x11
)

# Fuzzing needs clang with its libFuzzer runtime; only "install-deps.sh fuzz" brings it.
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
