#!/usr/bin/env python3
"""Times the wizard from its start to the first page shown, headless and in the Qt window off
screen, against a yardstick measured in the same run: the same program started and ended
without a window (it prints its usage), which is what starting any program of this size costs.

usage: bench/first-page.py BUILD_DIR [RUNS]

Each run starts `tarnwick-inspect run` against the reference service with the sample campaign
and a scenario that closes the wizard on its first page; the time is taken when the first page's
line arrives. The median of RUNS (default 20) is reported, and its ratio to the yardstick's.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CAMPAIGN = os.path.join(ROOT, "tests", "fixtures", "campaign")


def start_server(build, work):
    server = subprocess.Popen(
        [os.path.join(build, "tools", "devserver", "tarnwick-devserver"), "--root", CAMPAIGN,
         "--port", "0", "--tls-dir", os.path.join(work, "tls")],
        stdout=subprocess.PIPE, text=True)
    port = int(server.stdout.readline().split()[1])
    return server, port


def first_page_seconds(command, environment):
    started = time.perf_counter()
    wizard = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True, env=environment)
    line = wizard.stdout.readline()
    elapsed = time.perf_counter() - started
    wizard.stdout.read()
    wizard.wait(timeout=60)
    if not line.startswith('{"page"'):
        raise SystemExit("no page was shown: " + line)
    return elapsed


def yardstick_seconds(inspect, environment):
    started = time.perf_counter()
    subprocess.run([inspect], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=environment, check=False)
    return time.perf_counter() - started


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 20
    inspect = os.path.join(build, "tools", "inspect", "tarnwick-inspect")
    with tempfile.TemporaryDirectory() as work:
        server, port = start_server(build, work)
        try:
            scenario = os.path.join(work, "close.json")
            with open(scenario, "w") as file:
                json.dump([{"answer": "OK"}, {"close": True}], file)
            environment = dict(os.environ, TMPDIR=work, XDG_RUNTIME_DIR=work,
                               TARNWICK_REGISTRY_DIR=os.path.join(work, "registry"),
                               QT_QPA_PLATFORM="offscreen")
            base = [inspect, "run", "--api", "https://localhost:%d" % port, "--ca",
                    os.path.join(work, "tls", "ca.pem"), "--scenario", scenario,
                    "--machine", os.path.join(CAMPAIGN, "machine.reg")]
            results = {}
            for _ in range(runs):
                results.setdefault("yardstick (program start and exit)", []).append(
                    yardstick_seconds(inspect, environment))
                for ui in ("headless", "qt"):
                    results.setdefault("first page, " + ui, []).append(
                        first_page_seconds(base + ["--ui", ui], environment))
        finally:
            server.terminate()
            server.wait()
    yardstick = statistics.median(results["yardstick (program start and exit)"])
    for name, times in results.items():
        median = statistics.median(times)
        print("%-40s median %7.1f ms  (min %6.1f, max %6.1f)  %5.1f x yardstick"
              % (name, median * 1000, min(times) * 1000, max(times) * 1000, median / yardstick))


if __name__ == "__main__":
    main()
