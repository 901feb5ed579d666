#!/usr/bin/env bash
# Makes sure the Debian packages Tovarin builds with are installed.
# As root it installs what is missing with apt-get; otherwise it prints the exact
# apt-get line to run and fails. Nothing is downloaded from anywhere else.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev
  # Compressed replay files
  zlib1g-dev
  clang libclang-rt-dev
  # Window, input, GPU (OpenGL ES 3.0 through EGL; Mesa's software renderer where there is no GPU)
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  # Text
  libsdl2-ttf-dev libfontconfig-dev fonts-noto-cjk
  # Audio decoding and video decoding
  libsndfile1-dev libvorbis-dev libogg-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  # A virtual display for window tests and screenshots
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  echo "Installing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Tovarin needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
