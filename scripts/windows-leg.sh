#!/usr/bin/env bash
# The Windows leg of the test run: cross-builds the wizard, its tools and the test programs with
# mingw-w64 and runs the tests under Wine against the reference API service, reached the way
# the wizard reaches its API: https://localhost on port 443, trusted through the system store.
#
#     bash scripts/windows-leg.sh NATIVE_BUILD_DIR
#
# NATIVE_BUILD_DIR is the Linux build that holds tools/devserver/tarnwick-devserver. Runs as
# root on Debian 12: it installs packages, adds the service's certificate authority to the
# system store and two test names to /etc/hosts, and takes all of that back when it ends.
set -euo pipefail

readonly marker="tarnwick-windows-leg"
readonly ca_file=/usr/local/share/ca-certificates/$marker.crt
readonly untrusted_host=untrusted.tarnwick.test
readonly untrusted_address=127.0.0.2
readonly mismatch_host=mismatch.tarnwick.test
readonly mismatch_address=127.0.0.3
readonly wine64=/usr/lib/wine/wine64
readonly wine32=/usr/lib/wine/wine

log() { printf '[windows-leg %4ss] %s\n' "$SECONDS" "$*"; }
die() {
    printf 'windows-leg: %s\n' "$*" >&2
    exit 1
}

[[ $# -eq 1 ]] || die "usage: $0 NATIVE_BUILD_DIR"
[[ $(id -u) -eq 0 ]] || die "must run as root (packages, trust store, port 443)"
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
native_build=$(cd "$1" && pwd)
devserver=$native_build/tools/devserver/tarnwick-devserver
[[ -x $devserver ]] || die "no $devserver: build the native leg first"
deps_cache=${TARNWICK_DEB_SOURCE_CACHE:-/var/cache/tarnwick-deps}

# ---------------------------------------------------------------------------------------------
# Everything this run changed on the machine is taken back here, whatever way it ends.
server_pids=()
xvfb_pid=""
wine_started=false
cleanup() {
    local status=$?
    set +e
    if [[ ${#server_pids[@]} -gt 0 ]]; then
        kill "${server_pids[@]}" 2> /dev/null
        wait "${server_pids[@]}" 2> /dev/null
    fi
    if $wine_started; then
        timeout 30 wineserver -k 2> /dev/null
    fi
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2> /dev/null
        wait "$xvfb_pid" 2> /dev/null
    fi
    if [[ -f $ca_file ]]; then
        rm -f "$ca_file"
        update-ca-certificates --fresh > /dev/null 2>&1
    fi
    remove_host_names
    exit "$status"
}

# /etc/hosts is rewritten in place: it may be a mount that cannot be replaced by a rename.
remove_host_names() {
    if grep -q "# $marker\$" /etc/hosts 2> /dev/null; then
        local kept
        kept=$(grep -v "# $marker\$" /etc/hosts || true)
        printf '%s\n' "$kept" > /etc/hosts
    fi
}

trap cleanup EXIT

# ---------------------------------------------------------------------------------------------
log "packages"
packages=(
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
    wine wine64 wine32:i386 xvfb xauth xdotool python3
    cmake ninja-build dpkg-dev ca-certificates googletest nlohmann-json3-dev curl ccache
    fonts-liberation2 fonts-wine imagemagick
)
installed=$(dpkg-query -W -f='${db:Status-Status}\n' "${packages[@]}" 2> /dev/null |
    grep -c '^installed$' || true)
if [[ $installed -ne ${#packages[@]} ]]; then
    started=$SECONDS
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
        --no-install-recommends "${packages[@]}" > /dev/null
    log "installed in $((SECONDS - started)) s"
fi
# Libraries without a mingw-w64 package, built by the Windows build from their Debian sources.
for source_package in tinyxml2 libzip; do
    bash "$repo/scripts/fetch-deb-source.sh" "$source_package" "$deps_cache"
done

# ---------------------------------------------------------------------------------------------
# The wizard ships as a 32-bit program. Wine runs 32-bit programs only where the kernel runs
# 32-bit code; where it does not, the test programs are built and run as 64-bit programs.
# TARNWICK_WINDOWS_TESTS=x64 runs them as 64-bit programs anyway, as such a machine would.
if [[ ${TARNWICK_WINDOWS_TESTS:-} != x64 ]] && "$wine32" --version > /dev/null 2>&1; then
    test_preset=windows
else
    test_preset=windows-x64
    log "the tests run as 64-bit programs"
fi

source "$repo/scripts/compiler-cache.sh"
log "building the 32-bit wizard and tools"
cmake --preset windows -DTARNWICK_DEB_SOURCE_CACHE="$deps_cache" "${compiler_cache[@]}" > /dev/null
if [[ $test_preset == windows ]]; then
    cmake --build --preset windows --target all tinyxml2
else
    cmake --build --preset windows --target tarnwick tarnwick-inspect tinyxml2
    log "building the 64-bit test programs"
    cmake --preset windows-x64 -DTARNWICK_DEB_SOURCE_CACHE="$deps_cache" "${compiler_cache[@]}" \
        > /dev/null
    cmake --build --preset windows-x64 --target all
fi
test_build=$repo/build-$test_preset

# ---------------------------------------------------------------------------------------------
log "Wine"
export WINEPREFIX=$test_build/wine-prefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINELOADER=$wine64
display_file=$(mktemp)
# Wide enough for the showcase window at 150 %, which is drawn whole only on the screen.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3> "$display_file" > /dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $display_file ]] && break
    kill -0 "$xvfb_pid" 2> /dev/null || die "Xvfb did not start"
    sleep 0.1
done
[[ -s $display_file ]] || die "Xvfb did not report its display"
export DISPLAY=:$(head -n 1 "$display_file")
rm -f "$display_file"

wine_started=true
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    timeout 300 "$wine64" wineboot -i > /dev/null 2>&1
    timeout 120 wineserver -w
fi
timeout 120 "$wine64" winecfg -v win10
timeout 120 wineserver -w
# Wine draws the windows' frames itself, as there is no window manager, and has none to wait for.
wine_reg() { timeout 60 "$wine64" reg add "$@" /f > /dev/null; }
wine_reg 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N
wine_reg 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N
# The dialog font has no file under Wine: it is drawn in Liberation Sans, which has the Latin,
# Polish, Czech, Turkish and Cyrillic letters of the showcase, instead of a face Wine picks by
# chance. Captions are drawn in Tahoma and their buttons in Marlett, from fonts-wine; this Wine
# finds them only in the prefix's own font folder.
wine_reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v "Microsoft Sans Serif" /t REG_SZ /d "Liberation Sans"
for font in marlett.ttf tahoma.ttf tahomabd.ttf; do
    ln -sf "/usr/share/wine/fonts/$font" "$WINEPREFIX/drive_c/windows/Fonts/$font"
done
timeout 120 wineserver -w
# One server for the whole run; without a first program to start it, the first test waits.
wineserver -p
timeout 120 "$wine64" cmd /c exit 0

# ---------------------------------------------------------------------------------------------
# The wizard is started from the user's Downloads folder: nothing put beside it may be loaded.
log "DLLs planted beside the wizard"
bash "$repo/scripts/dll-planting.sh" "$test_build/src/tarnwick.exe" "$test_build/dll-planting"

# ---------------------------------------------------------------------------------------------
log "reference service on port 443"
# Starts a service in the background and waits until it listens; its process id goes into
# server_pids. Arguments: a name for its files, then the service's options.
start_server() {
    local name=$1
    shift
    local out=$test_build/$name.out
    "$devserver" --root "${server_root:-$repo/tests/fixtures/devserver-root}" --port 443 \
        --interim-continue no "$@" > "$out" 2> "$test_build/$name.err" &
    server_pids+=("$!")
    for _ in $(seq 300); do
        grep -q '^port 443$' "$out" 2> /dev/null && return 0
        kill -0 "$!" 2> /dev/null || break
        sleep 0.1
    done
    cat "$test_build/$name.err" >&2
    die "$name did not start"
}

trusted_tls=$test_build/devserver-tls
start_server devserver --bind 127.0.0.1 --tls-dir "$trusted_tls" \
    --log "$test_build/devserver-requests.log"
install -m 0644 "$trusted_tls/ca.pem" "$ca_file"
update-ca-certificates > /dev/null 2>&1

# Two more copies under names of their own: one with a certificate for its name from an
# authority nobody trusts, one with a certificate from the trusted authority for other names.
remove_host_names
if [[ -s /etc/hosts && -n $(tail -c 1 /etc/hosts) ]]; then
    echo >> /etc/hosts
fi
printf '%s %s # %s\n' "$untrusted_address" "$untrusted_host" "$marker" \
    "$mismatch_address" "$mismatch_host" "$marker" >> /etc/hosts
start_server devserver-untrusted --bind "$untrusted_address" --san "$untrusted_host" \
    --tls-dir "$test_build/devserver-untrusted-tls"
mismatch_tls=$test_build/devserver-mismatch-tls
rm -rf "$mismatch_tls"
mkdir -p "$mismatch_tls"
cp "$trusted_tls"/{ca.pem,ca-key.pem,server.pem,server-key.pem} "$mismatch_tls/"
start_server devserver-mismatch --bind "$mismatch_address" --tls-dir "$mismatch_tls"
curl -sSf -o /dev/null -X POST -d '{}' https://localhost/o ||
    die "the service does not answer on https://localhost with the system's trust store"

export TARNWICK_TEST_DEVSERVER=443
export TARNWICK_TEST_UNTRUSTED_HOST=$untrusted_host
export TARNWICK_TEST_MISMATCH_HOST=$mismatch_host

# ---------------------------------------------------------------------------------------------
log "tests under Wine ($test_preset)"
ctest --preset "$test_preset"

# ---------------------------------------------------------------------------------------------
log "screenshots of the Win32 backend"
set_dpi() {
    wine_reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1"
    wine_reg 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
        /v LogPixels /t REG_DWORD /d "$1"
}
# render_dialog fails when a text of the window lacks a glyph in its font: an empty box in a
# picture is easy to miss.
render() {
    local out=$1
    bash "$repo/scripts/wine-run.sh" "$test_build/tests/gui/render_dialog.exe" "Z:${out//\//\\}"
}
shots=$repo/screenshots/win32
rm -rf "$shots"
mkdir -p "$shots"
render_failed=false
render "$shots/showcase.png" || render_failed=true
# 150 %: the dialog font grows with the DPI, and the dialog units with it. The prefix outlives
# this run, so it goes back to 96 whatever the render did.
set_dpi 144
render "$shots/showcase-150.png" || render_failed=true
set_dpi 96
for set in dlm isv bt-dlm bt-isv; do
    bash "$repo/scripts/wine-run.sh" "$test_build/tests/gui/render_dialog.exe" --language-pages \
        "$set" "Z:${shots//\//\\}" > /dev/null || render_failed=true
done
bash "$repo/scripts/wine-run.sh" "$test_build/tests/gui/render_dialog.exe" --page welcome-dlm \
    "Z:${shots//\//\\}" > /dev/null || render_failed=true
bash "$repo/scripts/wine-run.sh" "$test_build/tests/gui/render_dialog.exe" --page welcome-isv \
    "Z:${shots//\//\\}" > /dev/null || render_failed=true
bash "$repo/scripts/wine-run.sh" "$test_build/tests/gui/render_dialog.exe" --page error \
    "Z:${shots//\//\\}" > /dev/null || render_failed=true
$render_failed && die "render_dialog failed: see the messages above"

# The whole wizard in its Win32 window, driven through each page set by the operator's tool,
# against the service with the sample campaign, which takes over https://localhost.
kill "${server_pids[0]}"
wait "${server_pids[0]}" 2> /dev/null || true
# The campaign the Windows build assembled: its installers are Windows programs.
campaign=$test_build/campaign
server_root=$campaign start_server devserver-campaign --bind 127.0.0.1 --tls-dir "$trusted_tls"
# The sample machine's toolbar, which turns one of the three offers away as on the Linux leg,
# where the machine is simulated.
for view in 32 64; do
    "$wine64" reg add 'HKLM\SOFTWARE\Contoso\Toolbar' /f "/reg:$view" > /dev/null 2>&1
done
"$wine64" reg add 'HKCU\Software\Contoso\Toolbar' /f > /dev/null 2>&1
inspect_exe=$test_build/tools/inspect/tarnwick-inspect.exe
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
run_wizard() {
    local name=$1 scenario=$2
    shift 2
    mkdir -p "$shots/wizard-$name"
    bash "$repo/scripts/wine-run.sh" "$inspect_exe" run --api https://localhost --ui win32 \
        --scenario "$(windows_path "$campaign/scenarios/$scenario")" \
        --screenshots "$(windows_path "$shots/wizard-$name")" "$@" > "$test_build/wizard-$name.out" ||
        { cat "$test_build/wizard-$name.out" >&2; render_failed=true; }
}
run_wizard dlm tour.json
run_wizard isv tour.json --wizard ISV
run_wizard bt-dlm bt-tour.json --bt
run_wizard bt-classic-dlm bt-classic-tour.json --bt-classic
run_wizard bt-classic-isv bt-classic-tour.json --bt-classic --wizard ISV
curl -sSf -o /dev/null -X POST -d '{"/o": [{"status": 200, "body": "[]"}]}' \
    https://localhost/_control/script
run_wizard error error.json
$render_failed && die "a wizard run failed: see the messages above"

# The wizard itself as a user starts it: its window on the screen, pictured from outside.
bash "$repo/scripts/wine-run.sh" "$repo/build-windows/src/tarnwick.exe" &
wizard_pid=$!
sleep 8
import -display "$DISPLAY" -window root -trim "$shots/tarnwick.png" ||
    render_failed=true
kill "$wizard_pid" 2> /dev/null || true
wait "$wizard_pid" 2> /dev/null || true
$render_failed && die "the wizard's window could not be pictured"
log "screenshots in $shots: $(cd "$shots" && echo *)"

# The whole wizard must stay under 1 MiB: the leg fails above it.
log "size of tarnwick.exe (32-bit)"
bash "$repo/bench/exe-size.sh" --max 1048576 "$repo/build-windows/src/tarnwick.exe"
log "done"
