#!/usr/bin/env bash
# Installs the Debian packages the editor needs.
# Usage: install-deps.sh [test|fuzz]
#   (none)  what building and running the editor need
#   test    that, and what make test needs: the checks, the tests and the fuzzing
#   fuzz    that, and clang with its libFuzzer runtime for make fuzz
# Only missing packages are installed, so running it again is cheap and safe.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libgl-dev
  libzstd-dev
  # libpng, libtiff, libjpeg-turbo, giflib and libwebp read PNG, TIFF, JPEG,
  # GIF and WebP.
  libpng-dev libtiff-dev libjpeg62-turbo-dev libgif-dev libwebp-dev
  # Qt's own translations of its dialogs, and a font to draw the window in.
  qt6-translations-l10n fonts-dejavu-core
)

# Fuzzing needs clang with its libFuzzer runtime.
fuzzing=(clang libclang-rt-14-dev)

testing=(
  clang-format
  # Version 22 leaves the Qt and system headers out of its checks, three
  # times faster than Debian 12's own.
  clang-tidy-22
  # The benchmark and the end-to-end tests' own X clients.
  libx11-dev
  desktop-file-utils appstream dpkg-dev libxml2-utils
  xvfb xauth xdotool imagemagick
  # The picture test compares its pictures and other programs' files with
  # Pillow's readings, writing some of them with libtiff's, libjpeg's,
  # gifsicle's and libwebp's tools.
  python3-pil netpbm libtiff-tools libjpeg-turbo-progs gifsicle webp
  # A native Wayland session (weston's X11 back end inside Xvfb), a window manager,
  # and the locale definitions the end-to-end tests compile
  weston qt6-wayland openbox x11-utils locales
  # Every test gets a session bus of its own. With dbus-x11 a program that
  # finds no session bus starts one that writes into the home folder, so its
  # presence lets the tests see that they never leave it to do so.
  dbus-daemon dbus-x11
  # The package test checks the .deb with lintian; the end-to-end tests set a
  # large system font through qt6ct.
  lintian qt6ct
  # make test also feeds each fuzz target for a few seconds.
  "${fuzzing[@]}"
)

case "${1:-}" in
  "") ;;
  test) packages+=("${testing[@]}") ;;
  fuzz) packages+=("${fuzzing[@]}") ;;
  *)
    echo "usage: $0 [test|fuzz]" >&2
    exit 2
    ;;
esac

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
