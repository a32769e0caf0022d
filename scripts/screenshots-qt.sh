#!/usr/bin/env bash
# Renders the showcase window with the Qt backend on Qt's offscreen platform, at 100 % and at
# 150 %, the language pages in every language and the welcome and error pages, and prints the
# paths of the pictures:
#
#     scripts/screenshots-qt.sh BUILD_DIR OUT_DIR
#
# BUILD_DIR is a build with tests whose render_dialog was built. Fails when either run fails,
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
