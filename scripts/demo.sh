#!/usr/bin/env bash
# The main job on the embedded defaults: the reference API service on loopback with the
# sample campaign, and the configuration request the wizard sends it, with the answer; then the
# eligibility pass over the sample offer list on the sample machine, its rejections reported to
# the same service; then the wizard itself through the sample campaign of
# tests/fixtures/campaign with its installers: on a display its Qt window for you to go through,
# otherwise the sample tour (language, welcome, one offer accepted and one declined, download,
# finish) drawn off screen, with a picture of every page; then the files that arrived and the
# events the service received.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tarnwick-devserver tarnwick-inspect \
    tarnwick-sample-campaign
shots=$PWD/screenshots/demo

work=$(mktemp -d)
server_pids=()
cleanup() {
    for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

# Starts the reference service on a free port with the campaign of folder $1, logging to $2;
# sets `port`.
start_server() {
    build/tools/devserver/tarnwick-devserver --root "$1" --port 0 --tls-dir "$work/tls" \
        --log "$2" >"$2.out" &
    server_pids+=("$!")
    for _ in $(seq 600); do
        port=$(awk '/^port /{print $2}' "$2.out")
        [[ -n $port ]] && return 0
        sleep 0.1
    done
    echo "the reference service did not start" >&2
    exit 1
}

start_server tests/fixtures/devserver-root "$work/requests.log"
echo "reference API on https://localhost:$port (requests logged to $work/requests.log)"

# The campaign tag travels in the executable's name.
build/tools/inspect/tarnwick-inspect request --api "https://localhost:$port" \
    --ca "$work/tls/ca.pem" --exe-path "$work/Downloads/QuorvaneSetup_ab1-x9z.exe" --locale en_US

echo
echo "offers of tests/fixtures/evaluate/response.json on the machine of machine.reg:"
build/tools/inspect/tarnwick-inspect evaluate --response tests/fixtures/evaluate/response.json \
    --machine tests/fixtures/evaluate/machine.reg --ram-mb 8192 --disk-mb 20000 \
    --process System --process BrowserHelper.exe --api "https://localhost:$port" \
    --ca "$work/tls/ca.pem"
echo "events the API received: $(grep -c '"path":"/zbd"' "$work/requests.log")"

echo
echo "the wizard through the sample campaign (build/campaign: tests/fixtures/campaign with its"
echo "installers, small programs that say what they were given):"
start_server build/campaign "$work/campaign.log"
rm -rf "$shots"
mkdir -p "$shots" "$work/tmp" "$work/home/Downloads"
# The product lands in a Downloads folder of the demo's own, not the user's.
run_env=(HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TMPDIR="$work/tmp"
         XDG_RUNTIME_DIR="$work" TARNWICK_REGISTRY_DIR="$work/registry")
run=(build/tools/inspect/tarnwick-inspect run --api "https://localhost:$port"
     --ca "$work/tls/ca.pem" --machine build/campaign/machine.reg)
if ! ldd build/tools/inspect/tarnwick-inspect | grep -q libQt6Widgets; then
    # A build without Qt has no window: the tour runs headless, without pictures.
    env "${run_env[@]}" "${run[@]}" --scenario build/campaign/scenarios/tour.json
    shots=
elif [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
    echo "the wizard's window is open: go through it (its pages are pictured in $shots)"
    env "${run_env[@]}" "${run[@]}" --ui qt --screenshots "$shots"
else
    # No display: the sample tour (language, welcome, one offer accepted and one declined,
    # download, finish) clicks through the window drawn off screen.
    env "${run_env[@]}" QT_QPA_PLATFORM=offscreen "${run[@]}" --ui qt --screenshots "$shots" \
        --scenario build/campaign/scenarios/tour.json
fi

echo
echo "files that arrived in the demo's Downloads folder ($work/home/Downloads, removed when the demo ends):"
ls -l "$work/home/Downloads"
echo
echo "events the campaign's API received:"
build/tools/inspect/tarnwick-inspect events --log "$work/campaign.log"
if [[ -n $shots ]]; then
    echo
    echo "pictures of every page: $shots"
fi
