#!/usr/bin/env bash
# The main job on the embedded defaults: the reference API service on loopback with the
# sample campaign, and the configuration request the wizard sends it, with the answer; then the
# eligibility pass over the sample offer list on the sample machine, its rejections reported to
# the same service; then the wizard itself through the sample campaign of
# tests/fixtures/campaign (language, welcome, one offer accepted and one declined), drawn in its
# Qt window off screen with a picture of every page.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tarnwick-devserver tarnwick-inspect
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
echo "the wizard through the sample campaign (tests/fixtures/campaign/scenarios/tour.json):"
start_server tests/fixtures/campaign "$work/campaign.log"
ui=(--ui headless)
# The pictures need the Qt window, drawn off screen, where the build has it.
if ldd build/tools/inspect/tarnwick-inspect | grep -q libQt6Widgets; then
    rm -rf "$shots"
    mkdir -p "$shots"
    ui=(--ui qt --screenshots "$shots")
fi
mkdir -p "$work/tmp"
TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work" TARNWICK_REGISTRY_DIR="$work/registry" \
    QT_QPA_PLATFORM=offscreen build/tools/inspect/tarnwick-inspect run \
    --api "https://localhost:$port" --ca "$work/tls/ca.pem" \
    --scenario tests/fixtures/campaign/scenarios/tour.json \
    --machine tests/fixtures/campaign/machine.reg "${ui[@]}"
echo "events the campaign's API received: $(grep -c '"path":"/zbd"' "$work/campaign.log")"
if [[ ${ui[1]} == qt ]]; then echo "pictures of every page: $shots"; fi
