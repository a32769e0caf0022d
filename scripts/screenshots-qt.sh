#!/usr/bin/env bash
# Renders the showcase window with the Qt backend on Qt's offscreen platform, at 100 % and at
# 150 %, the language pages in every language, the welcome and error pages, and every page of
# whole wizard runs of each page set, and prints the paths of the pictures:
#
#     scripts/screenshots-qt.sh BUILD_DIR OUT_DIR
#
# BUILD_DIR is a build with tests whose render_dialog, tarnwick-inspect, tarnwick-devserver and
# the sample campaign (tarnwick-sample-campaign) were built. Fails when either run fails,
# among others when a text of the window has a character its font cannot draw.
set -euo pipefail

if (($# != 2)); then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 2
fi
build_dir=$1
out_dir=$2
render=$build_dir/tests/gui/render_dialog
if [[ ! -x $render ]]; then
    echo "$render not found: build the target render_dialog first" >&2
    exit 1
fi
mkdir -p "$out_dir"

QT_QPA_PLATFORM=offscreen "$render" "$out_dir/showcase.png" >/dev/null
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1.5 "$render" "$out_dir/showcase-150.png" >/dev/null
echo "$out_dir/showcase.png"
echo "$out_dir/showcase-150.png"
# The language page of every page set in each of its languages.
for set in dlm isv bt-dlm bt-isv; do
    QT_QPA_PLATFORM=offscreen "$render" --language-pages "$set" "$out_dir"
done
# The later pages in English, each as a run shows it.
for page in welcome-dlm welcome-isv error; do
    QT_QPA_PLATFORM=offscreen "$render" --page "$page" "$out_dir"
done

# The whole wizard, as the user goes through it, against the reference service with the sample
# campaign: every page it shows, in order, for each page set, and the error page of a
# configuration that cannot be read.
inspect=$build_dir/tools/inspect/tarnwick-inspect
devserver=$build_dir/tools/devserver/tarnwick-devserver
# The sample campaign with its installers, as the build assembled it.
campaign=$(cd "$build_dir" && pwd)/campaign
work=$(mktemp -d)
coproc SERVER { exec "$devserver" --root "$campaign" --port 0 --tls-dir "$work/tls"; }
server_pid=$SERVER_PID
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
read -r _ port <&"${SERVER[0]}"
run_wizard() {
    local name=$1 scenario=$2
    shift 2
    mkdir -p "$out_dir/wizard-$name" "$work/tmp-$name" "$work/home-$name/Downloads"
    # The product lands in a Downloads folder of the run's own; the installers' lines go to the
    # run's output with the pages.
    HOME="$work/home-$name" XDG_CONFIG_HOME="$work/home-$name/.config" TMPDIR="$work/tmp-$name" \
        XDG_RUNTIME_DIR="$work" TARNWICK_REGISTRY_DIR="$work/registry" "$inspect" run \
        --api "https://localhost:$port" --ca "$work/tls/ca.pem" --ui qt \
        --scenario "$campaign/scenarios/$scenario" --machine "$campaign/machine.reg" \
        --screenshots "$out_dir/wizard-$name" "$@" >"$work/$name.out" ||
        { cat "$work/$name.out" >&2; exit 1; }
    echo "$out_dir/wizard-$name: $(cd "$out_dir/wizard-$name" && echo *)"
}
run_wizard dlm tour.json
run_wizard isv tour.json --wizard ISV
run_wizard bt-dlm bt-tour.json --bt
run_wizard bt-classic-dlm bt-classic-tour.json --bt-classic
run_wizard bt-classic-isv bt-classic-tour.json --bt-classic --wizard ISV
curl -sf --cacert "$work/tls/ca.pem" -X POST -d '{"/o": [{"status": 200, "body": "[]"}]}' \
    "https://localhost:$port/_control/script" >/dev/null
run_wizard error error.json
