#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, starts the installed
# program in a real X server, and removes the package again.
set -uo pipefail
BUILD_DIR=$1
XCLOSE=$2
SOURCE_DIR=$3
WORK_DIR=$(mktemp -d)
source "$(dirname "$0")/lib.sh"

# Installing changes the machine's packages, so it is done only where that is
# wanted: in CI, or when asked for with make package-test.
if [ "${CI:-}" != true ] && [ -z "${PLATKO_PACKAGE_TEST:-}" ]; then
    echo "SKIP: installing the package runs only in CI (CI=true) or by make package-test"
    exit 77
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package needs root"
    exit 77
fi
# Two test runs on one machine take turns: the package is the machine's, not the run's.
exec 9>/run/lock/platko-package-test
flock 9
if dpkg-query -W -f='${Status}' platko 2>/dev/null | grep -q 'install ok installed'; then
    echo "SKIP: a platko package is installed here already; this test leaves it alone"
    exit 77
fi
trap 'stop_x_server; apt-get remove -y -qq -o DPkg::Lock::Timeout=300 platko >/dev/null 2>&1; rm -rf "$WORK_DIR"' EXIT

desktop-file-validate "$SOURCE_DIR/data/net.platko.Platko.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$SOURCE_DIR/data/net.platko.Platko.metainfo.xml" >/dev/null || fail "the AppStream metadata is not valid"

(cd "$WORK_DIR" && cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$WORK_DIR" >/dev/null) || fail "cpack failed"
package=$(ls "$WORK_DIR"/platko_*.deb)
# Debian's checks of a package: an error fails the test, warnings are shown.
findings=$(lintian --fail-on error --tag-display-limit 0 "$package" 2>&1)
lintian_status=$?
grep -v 'root privileges' <<<"$findings"
[ "$lintian_status" -eq 0 ] || fail "lintian finds errors in the package"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$package" >/dev/null || fail "the package does not install"
[ -x /usr/bin/platko ] || fail "no /usr/bin/platko after installing"
[ -f /usr/share/applications/net.platko.Platko.desktop ] || fail "no desktop entry installed"
[ -f /usr/share/icons/hicolor/256x256/apps/net.platko.Platko.png ] || fail "no icon installed"

EDITOR_BINARY=/usr/bin/platko
start_x_server 1024x768
start_editor
"$XCLOSE" "$WINDOW"
wait_for_exit "$EDITOR_PID" 3
EDITOR_PID=
[ "$EXIT_STATUS" = "0" ] || fail "the installed editor ended with status $EXIT_STATUS"

apt-get remove -y -qq -o DPkg::Lock::Timeout=300 platko >/dev/null || fail "the package does not remove"
[ ! -e /usr/bin/platko ] || fail "/usr/bin/platko is left after removal"
[ ! -e /usr/share/applications/net.platko.Platko.desktop ] || fail "the desktop entry is left after removal"
echo "1 passed, 0 failed"
