#!/usr/bin/env bash
# Installs the Debian packages TINTDECK builds, runs and tests with, when they
# are missing. Safe to run again: installed packages are left alone.
#   tools/install-deps.sh            what make run needs: the two programs
#   tools/install-deps.sh --web      and what make web needs to build the page
#   tools/install-deps.sh --package  and what make package builds the Debian package with
#   tools/install-deps.sh --test     and everything make test, make fuzz and
#                                    make bench build and run with
#   tools/install-deps.sh --measure  and what tools/measure_sdl.sh needs besides
set -euo pipefail

group=${1:-run}
case "$group" in
  run | --web | --package | --test | --measure) ;;
  *)
    echo "usage: install-deps.sh [--web | --package | --test | --measure]" >&2
    exit 2
    ;;
esac

# Building and running the viewer and the recorder.
packages=(
  cmake g++ make pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libx11-dev libxdamage-dev
  console-setup-linux
)
# The web page: Debian's emscripten, node for its tools and the local server,
# terser, which the page's scripts are served compacted by, and binaryen,
# whose optimiser makes the module smaller still.
web=(emscripten binaryen nodejs node-terser)
# The Debian package, built as a distribution builds it (debian/).
package=(debhelper dpkg-dev)
# The tests, the sanitizers, the fuzzers, the package check and the benchmarks;
# POV-Ray itself, the oracle of what its include files and example scenes
# declare; python3, whose shlex the page's command words are checked against;
# Debian's headless chromium and firefox-esr for the page, with a PulseAudio
# of the check's own playing into a null sink where there is no sound card; xclip, which reads back what the
# window copied; the arm64 build of make test: a cross compiler, the target's
# libraries beside the host's (Debian's multiarch) and qemu to run its programs.
tests=(
  libgtest-dev googletest libbenchmark-dev
  clang-format
  clang-14 libclang-rt-14-dev
  file desktop-file-utils lintian appstream autopkgtest bash-completion mandoc
  shared-mime-info xdg-utils libfile-mimeinfo-perl
  faketime locales diffoscope-minimal
  povray povray-includes povray-examples
  python3
  xvfb xclip
  chromium firefox-esr pulseaudio
  g++-aarch64-linux-gnu qemu-user
  libstdc++6:arm64 libpng-dev:arm64 zlib1g-dev:arm64 libgtest-dev:arm64 libsdl2-dev:arm64
  libx11-dev:arm64
)
# The real window measured under the virtual X server: xvfb-run's xauth,
# xdotool to find and resize the window, ImageMagick to take and compare its
# pictures, GNU time for the peak memory.
measure=(xauth xdotool imagemagick time)

case "$group" in
  --web) packages+=("${web[@]}") ;;
  --package) packages+=("${package[@]}") ;;
  --test) packages+=("${web[@]}" "${package[@]}" "${tests[@]}") ;;
  --measure) packages+=("${web[@]}" "${package[@]}" "${tests[@]}" "${measure[@]}") ;;
esac
# Some builds of nodejs bring npm along; Debian's comes as a package of its own.
if [ "$group" != run ] && [ "$group" != --package ] && ! command -v npm >/dev/null; then
  packages+=(npm)
fi

# The arm64 packages come from the same archive once dpkg knows the architecture.
add_arm64=0
case " ${packages[*]} " in
  *:arm64\ *) dpkg --print-foreign-architectures | grep -qx arm64 || add_arm64=1 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
((${#missing[@]} || add_arm64)) || exit 0

echo "tintdeck: installing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
((add_arm64 == 0)) || "${sudo[@]}" dpkg --add-architecture arm64
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
