#!/usr/bin/env python3
"""The peak memory of a whole wizard run whose offer is a 1 GiB download, against yardsticks
measured in the same run: the same wizard run with a 1 MiB offer (what the wizard holds anyway,
so the difference is what the large download costs), and the curl command line fetching the
same 1 GiB file from the same server.

usage: bench/offer-memory.py BUILD_DIR [RUNS]

The sample campaign the build assembles (BUILD_DIR/campaign) is copied into a temporary folder
and given a configuration with a single offer, without rules, whose installer is a sparse file
of the chosen size; the offer's installer then fails to start, which the wizard ignores for
offers. `tarnwick-inspect run` goes through the language, welcome, offer (accepted), download
and finish pages headless, each run with a home, temporary folder and registry of its own.
Each run's offer must have been reported delivered to the server. The peak resident set
(ru_maxrss of that process alone) of RUNS runs each (default 3, in turns) is reported as a
median in MiB, with the ratios.
"""

import argparse
import json
import os
import shutil
import sys
import tempfile

# The helper beside this script is imported without leaving a byte-code folder in the tree.
sys.dont_write_bytecode = True
import local_service  # noqa: E402
from local_service import fail

SCENARIO = [
    {"wait": "LanguagePage"}, {"click": 1010},  # Next
    {"wait": "WelcomePage"}, {"click": 1010},  # Next
    {"wait": "ProductPage"}, {"click": 1021},  # Accept
    {"wait": "FinishPage*"}, {"click": 1028},  # Finish
]
OFFERS = {"Big.exe": 1 << 30, "Small.exe": 1 << 20}
# What an offer holds besides its rules: its picture, name, address, links, arguments and
# vertical.
OFFER_MEMBERS = ("i", "dn", "u", "cp", "ctu", "p", "v")
# The wizard's own limit on the run; ours is a little longer so its error comes first.
WIZARD_TIMEOUT_S = 600
RUN_TIMEOUT_S = WIZARD_TIMEOUT_S + 60
# The event code the wizard sends for an offer whose installer it started.
EVENT_DELIVERED = 3


def one_offer_config(template_path, url):
    with open(template_path) as file:
        config = json.load(file)
    if not config.get("o"):
        fail("%s has no offer to take as a model" % template_path)
    model = config["o"][0]
    offer = {"ad": model["ad"],
             "ps": {key: value for key, value in model["ps"].items() if key in OFFER_MEMBERS}}
    offer["ps"]["u"] = url
    config["o"] = [offer]
    return config, offer["ad"]["o"]


def sparse_file(path, size):
    with open(path, "wb") as file:
        file.truncate(size)


class Bench:
    def __init__(self, build, work):
        self.build = build
        self.work = work
        self.inspect = local_service.program(
            build, os.path.join("tools", "inspect", "tarnwick-inspect"), "tarnwick-inspect")
        self.curl_binary = shutil.which("curl")
        if not self.curl_binary:
            fail("no curl on PATH: it is a yardstick")
        campaign = os.path.join(build, "campaign")
        for part in ("config.json", "files", "machine.reg"):
            if not os.path.exists(os.path.join(campaign, part)):
                fail("no %s: build the sample campaign first (ninja -C %s "
                     "tarnwick-sample-campaign)" % (os.path.join(campaign, part), build))
        self.root = os.path.join(work, "campaign")
        shutil.copytree(campaign, self.root)
        self.machine = os.path.join(self.root, "machine.reg")
        for name, size in OFFERS.items():
            sparse_file(os.path.join(self.root, "files", name), size)
        self.configs = {}
        for name in OFFERS:
            self.configs[name] = one_offer_config(
                os.path.join(local_service.ROOT, "tests", "fixtures", "campaign",
                             "config.json"),
                "https://localhost/f/" + name)
        self.scenario = os.path.join(work, "scenario.json")
        with open(self.scenario, "w") as file:
            json.dump(SCENARIO, file)
        self.server = None
        # curl's own: no run reads the user's curl settings.
        self.curl_environment = local_service.private_environment(os.path.join(work, "curl"))

    def wizard(self, name):
        """One wizard run with the offer `name`: its peak resident set in KiB and wall time."""
        config, offer_id = self.configs[name]
        # The server reads its configuration on every request; runs never overlap.
        with open(os.path.join(self.root, "config.json"), "w") as file:
            json.dump(config, file)
        private = tempfile.mkdtemp(prefix="run-", dir=self.work)
        try:
            logged_from = self.server.log_size()
            run = local_service.run_to_end(
                [self.inspect, "run", "--api", self.server.url(), "--ca", self.server.ca,
                 "--scenario", self.scenario, "--machine", self.machine,
                 "--timeout-s", str(WIZARD_TIMEOUT_S)],
                local_service.private_environment(private),
                os.path.join(self.work, "stdout"), os.path.join(self.work, "stderr"),
                RUN_TIMEOUT_S)
            said = local_service.tail(os.path.join(self.work, "stdout"))
            if run.timed_out:
                fail("the wizard run with %s took over %d s and was stopped: %s"
                     % (name, RUN_TIMEOUT_S, said))
            if run.returncode != 0 or '{"end":' not in said:
                self.server.check_alive()
                fail("the wizard run with %s ended with %d: %s %s"
                     % (name, run.returncode, said,
                        local_service.tail(os.path.join(self.work, "stderr"))))
            self.check_delivered(logged_from, offer_id, name)
        finally:
            shutil.rmtree(private, ignore_errors=True)
        return run.peak_rss_kib, run.seconds

    def check_delivered(self, logged_from, offer_id, name):
        """The wizard tells the server about each offer it delivered; without that event the
        run did not download the whole file and its figure would mean nothing."""
        codes = []
        for line in self.server.log_since(logged_from):
            request = json.loads(line)
            data = request.get("data")
            if request.get("path") == "/zbd" and isinstance(data, dict) \
                    and data.get("5") == offer_id:
                codes.append(int(data.get("6", 0)))
        if EVENT_DELIVERED not in codes:
            fail("the wizard did not report the offer %s (%s) delivered; its events' codes: %s"
                 % (offer_id, name, codes))

    def curl(self, name):
        """curl fetching the offer's file: its peak resident set in KiB and wall time."""
        target = os.path.join(self.work, "curl-" + name)
        try:
            run = local_service.run_to_end(
                [self.curl_binary, "-s", "--fail", "-o", target, "--cacert", self.server.ca,
                 self.server.url("/f/" + name)],
                self.curl_environment, os.path.join(self.work, "stdout"),
                os.path.join(self.work, "stderr"), RUN_TIMEOUT_S)
            if run.timed_out or run.returncode != 0:
                self.server.check_alive()
                fail("curl ended with %d on %s" % (run.returncode, name))
            if os.path.getsize(target) != OFFERS[name]:
                fail("curl wrote %d bytes of %s, which has %d"
                     % (os.path.getsize(target), name, OFFERS[name]))
        finally:
            if os.path.exists(target):
                os.unlink(target)
        return run.peak_rss_kib, run.seconds


def mib(kib):
    return kib / 1024


def main():
    parser = argparse.ArgumentParser(
        prog="bench/offer-memory.py",
        description="Peak memory of a wizard run with a 1 GiB offer, against yardsticks.")
    parser.add_argument("build", metavar="BUILD_DIR")
    parser.add_argument("runs", metavar="RUNS", nargs="?", type=int, default=3)
    args = parser.parse_args()
    if args.runs < 1:
        fail("RUNS must be at least 1")
    build = os.path.abspath(args.build)

    with tempfile.TemporaryDirectory(prefix="tarnwick-offer-memory-") as work:
        # One download of the large offer at a time; the served files are sparse.
        local_service.need_free_space(work, OFFERS["Big.exe"] + (256 << 20))
        bench = Bench(build, work)
        results = {"small": [], "big": [], "curl": []}
        with local_service.DevServer(build, bench.root, work) as server:
            bench.server = server
            for turn in range(args.runs):
                order = [("small", bench.wizard, "Small.exe"), ("big", bench.wizard, "Big.exe"),
                         ("curl", bench.curl, "Big.exe")]
                # A different one goes first each turn, so none always meets the page cache
                # or the machine's other work in the same state.
                order = order[turn % 3:] + order[:turn % 3]
                for key, measure, name in order:
                    results[key].append(measure(name))

    def figures(key):
        peak = local_service.median_min_max([mib(kib) for kib, _ in results[key]])
        seconds = local_service.median_min_max([s for _, s in results[key]])
        return peak, seconds

    small, big, curl = figures("small"), figures("big"), figures("curl")
    print("peak resident set (ru_maxrss of the process), %d runs each, taken in turns"
          % args.runs)
    rows = (("wizard run, 1 MiB offer (yardstick)", small),
            ("wizard run, 1 GiB offer", big),
            ("curl, the 1 GiB file (yardstick)", curl))
    for label, (peak, seconds) in rows:
        print("  %-36s median %7.1f MiB (min %7.1f, max %7.1f)   run median %6.1f s"
              % ((label,) + peak + (seconds[0],)))
    print("  1 GiB offer against 1 MiB offer: %.3f x, %+.1f MiB"
          % (big[0][0] / small[0][0], big[0][0] - small[0][0]))
    print("  wizard run with the 1 GiB offer against curl: %.2f x" % (big[0][0] / curl[0][0]))


if __name__ == "__main__":
    local_service.main_guard(main)
