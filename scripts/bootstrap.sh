#!/usr/bin/env bash
# Installs everything the builds and tests need on a Debian 12 machine, from Debian's
# archive only: the packages below, and liblzma and GoogleTest cross-built for Windows
# from Debian's source packages into build/deps. Idempotent: a second run only checks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/build/deps"
prefix="$deps/i686-w64-mingw32"
export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake ninja-build pkg-config dpkg-dev xz-utils
  g++ clang libclang-rt-14-dev
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix  # the 64-bit stand-in shell menu library
  libz-mingw-w64-dev liblzma-dev zlib1g-dev googletest libgtest-dev
  wine wine32:i386 xvfb xauth xdotool imagemagick x11-utils
  fonts-dejavu-core  # the lettering of the setup pictures (scripts/make-setup-pictures.sh)
  time  # GNU time: peak memory in scripts/bench-package.sh
  unzip  # reads the backup archives in the acceptance runs
  osslsigncode openssl  # signs setups (docs/BUILDING-A-SETUP.md) and the signed-setup test
)

missing() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

if [ -n "$(missing)" ]; then
  echo "bootstrap: installing Debian packages: $(missing | tr '\n' ' ')"
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
fi

# Source packages need a deb-src line; ours sits in a file of its own.
src_list=/etc/apt/sources.list.d/orvu-deb-src.sources
if [ ! -f "$src_list" ]; then
  sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$src_list"
  apt-get update -qq
fi

mkdir -p "$deps/src" "$prefix"
toolchain="$root/cmake/mingw-i686.cmake"

# liblzma for Windows, from Debian's xz-utils source package.
if [ ! -f "$prefix/lib/liblzma.a" ]; then
  echo "bootstrap: cross-building liblzma"
  (cd "$deps/src" && rm -rf xz-utils-* && apt-get source -qq xz-utils >/dev/null 2>&1)
  xzsrc=$(find "$deps/src" -maxdepth 1 -type d -name 'xz-utils-*' | head -n1)
  cmake -S "$xzsrc" -B "$deps/build-xz" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$deps/build-xz" --target liblzma >/dev/null
  cmake --install "$deps/build-xz" --component liblzma_Development >/dev/null 2>&1 ||
    cmake --install "$deps/build-xz" >/dev/null
fi

# GoogleTest for Windows, from Debian's googletest source package.
if [ ! -f "$prefix/lib/libgtest.a" ]; then
  echo "bootstrap: cross-building GoogleTest"
  (cd "$deps/src" && rm -rf googletest-* && apt-get source -qq googletest >/dev/null 2>&1)
  gtsrc=$(find "$deps/src" -maxdepth 1 -type d -name 'googletest-*' | head -n1)
  cmake -S "$gtsrc" -B "$deps/build-gtest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$deps/build-gtest" >/dev/null
  cmake --install "$deps/build-gtest" >/dev/null
fi
echo "bootstrap: all dependencies present"
