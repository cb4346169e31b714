#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, then configures and builds Release
# into build/. Sourced by run.sh (the program alone) and test.sh (QUELIX_TESTS=1: the
# tests, benchmarks and the tools they drive as well).
set -euo pipefail

tests=${QUELIX_TESTS:-0}
# dpkg-dev: Debian's hardening flags (dpkg-buildflags) and the package's library dependencies.
packages=(cmake ninja-build g++ pkg-config scdoc dpkg-dev libgif-dev libpng-dev libsdl2-dev
          libx11-dev libxext-dev libpipewire-0.3-dev libpulse-dev libtermkey-dev
          libncurses-dev ncurses-base xfonts-terminus pcf2bdf)
if [ "$tests" = 1 ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick tmux cmatrix sox
               lintian man-db clang clang-tidy libclang-rt-14-dev gifsicle bc time
               libxml2-utils xscreensaver chafa xterm xfonts-base desktop-file-utils
               bash-completion)
    # Real terminals that draw sixels: mlterm under Xvfb, foot under sway (tests/blackbox).
    packages+=(mlterm foot sway grim)
    # The writes of a run in xterm, timed (bench/sixel_runs.sh).
    packages+=(strace)
    # kitty's images through tmux, drawn with Mesa's software GL (tests/blackbox).
    packages+=(kitty libgl1-mesa-dri)
    # The Windows build, its installer and Wine to run them (tests/windows).
    packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nsis zip wine wine64 pulseaudio
               pulseaudio-utils)
    # The tones through a real sound server (tests/hosts/sound_server).
    packages+=(pipewire pipewire-pulse wireplumber dbus-daemon)
    # The page in a real browser (tests/web).
    packages+=(emscripten chromium-headless-shell python3)
    command -v npm >/dev/null || packages+=(npm)
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/install_packages.sh"
installPackages "${packages[@]}"

build=${QUELIX_BUILD:-$root/build}  # a build folder of its own, with QUELIX_CMAKE_ARGS
source "$root/scripts/quietly.sh"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
configured_tests=$(sed -n 's/^BUILD_TESTING:BOOL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
# One line says a build starts; the set-up's output, and the program's build's, are kept in
# the build folder and shown only when they fail. The suite's build shows its progress.
announce() {
    echo "Building Quelix in ${build#"$root"/}/ ..." >&2
}
mkdir -p "$build"
# The suite's own build fails on any compiler warning in src/; a sanitized build does not.
strict=()
[ "$tests" = 1 ] && [ -z "${QUELIX_CMAKE_ARGS:-}" ] && strict=(-DQUELIX_WARNINGS_AS_ERRORS=ON)
if [ -z "$configured_tests" ]; then
    testing=OFF
    [ "$tests" = 1 ] && testing=ON
    announce
    quietly "$build/configure.log" cmake -S "$root" -B "$build" "${generator[@]}" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING="$testing" "${strict[@]}" ${QUELIX_CMAKE_ARGS:-}
elif [ "$tests" = 1 ] && [ "$configured_tests" != ON ]; then
    quietly "$build/configure.log" cmake -S "$root" -B "$build" -DBUILD_TESTING=ON "${strict[@]}"
fi
if [ "$tests" = 1 ]; then
    cmake --build "$build" --parallel >&2
elif ! cmake --build "$build" --target quelix -- -n 2>/dev/null | grep -q 'no work to do'; then
    [ -z "$configured_tests" ] || announce  # not said twice on the first build
    quietly "$build/build.log" cmake --build "$build" --parallel --target quelix
fi
