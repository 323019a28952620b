#!/bin/sh
# Installs the Debian packages a set needs, only those missing:
#   tools/install-deps.sh demo   what the libraries, the toolkit and wave need
#   tools/install-deps.sh test   the demo's, and what the tests need on top
# A machine where every package is there is left alone (no apt-get at all).
# The lists below are the ones the README names; tests/readme_packages.cmake
# checks that the two agree.
set -eu

demo_packages="cmake g++ libpng-dev libx11-dev pkg-config"
# Ninja only speeds the build up; Xvfb and the X utilities serve the test of
# the X11 window only, which is skipped without them.
test_packages="libgtest-dev libbenchmark-dev ninja-build xvfb x11-apps x11-utils"

case "${1:-}" in
demo) want="$demo_packages" ;;
test) want="$demo_packages $test_packages" ;;
*)
    echo "usage: $0 demo|test" >&2
    exit 2
    ;;
esac

if ! command -v dpkg >/dev/null 2>&1; then
    echo "$0: no dpkg here; install by hand: $want" >&2
    exit 0
fi

need=""
for pkg in $want; do
    dpkg -s "$pkg" >/dev/null 2>&1 || need="$need $pkg"
done
[ -z "$need" ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "$0: missing:$need; run as root or install sudo" >&2
        exit 1
    fi
    SUDO="sudo"
fi
echo "+ installing:$need"
$SUDO apt-get update -qq
# shellcheck disable=SC2086 # one word per package
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need
