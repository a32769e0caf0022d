#!/usr/bin/env python3
"""The throughput of the wizard's own download code over loopback against a yardstick measured
in the same run: the curl command line fetching the same file from the same server.

usage: bench/download-throughput.py BUILD_DIR [RUNS] [--size MIB]...

A file of random bytes of each size (default 256 and 1024 MiB) is served by tarnwick-devserver
over HTTPS; `tarnwick-inspect download` (the wizard's DownloadManager::DownloadFile) and
`curl -s -o FILE --cacert CA URL` fetch it RUNS times each (default 5), in turns, into an empty
folder. Every download is checked against the file's size and SHA-256, then deleted. Reported:
the median throughput of each in MB/s (10^6 bytes), and the ratio wizard/curl, twice: from the
program's start to its exit, and from the first byte landing in the file to the last (watched
every 2 ms). The first figure holds what both pay besides the transfer: starting and ending
the program, the server reading the whole file before it answers (curl's time to the first
byte shows how long), and for the wizard's side up to 100 ms more, as `tarnwick-inspect
download` looks at its transfer every 100 ms like the download page; the second is the
download code's own pace.
"""

import argparse
import hashlib
import os
import shutil
import sys
import tempfile
import threading
import time

# The helper beside this script is imported without leaving a byte-code folder in the tree.
sys.dont_write_bytecode = True
import local_service  # noqa: E402
from local_service import fail

FILE_NAME = "Big.bin"
# Generous: on a busy machine the server's read of a large file alone takes seconds.
RUN_TIMEOUT_S = 600
# Short enough that the first byte's time is off by less than a percent of a transfer of
# 256 MiB or more over loopback.
POLL_S = 0.002


class FileWatch(threading.Thread):
    """Watches a folder for the first and the last byte of a download landing in it, whatever
    the file's name (the wizard writes under a partial name first). Both programs are timed
    by the same clock between the same two events, so neither's start, end or way of waiting
    for its transfer counts."""

    def __init__(self, folder, size):
        super().__init__(daemon=True)
        self.folder = folder
        self.size = size
        self.first_at = None
        self.last_at = None
        self.done = threading.Event()

    def run(self):
        while True:
            # One more look after the program ended: a short download may end between two.
            ended = self.done.is_set()
            try:
                with os.scandir(self.folder) as entries:
                    written = sum(entry.stat().st_size for entry in entries)
            except FileNotFoundError:
                written = 0
            now = time.perf_counter()
            if written > 0 and self.first_at is None:
                self.first_at = now
            if written >= self.size:
                self.last_at = now
                return
            if ended:
                return
            time.sleep(POLL_S)

    def stop(self):
        self.done.set()
        self.join()


def make_file(path, size):
    digest = hashlib.sha256()
    block = 1 << 20
    with open(path, "wb") as file:
        remaining = size
        while remaining:
            chunk = os.urandom(min(block, remaining))
            digest.update(chunk)
            file.write(chunk)
            remaining -= len(chunk)
    return digest.hexdigest()


def check_download(path, size, sha256, who):
    if not os.path.isfile(path):
        fail("%s left no file at %s" % (who, path))
    actual = os.path.getsize(path)
    if actual != size:
        fail("%s wrote %d bytes, the file has %d" % (who, actual, size))
    with open(path, "rb") as file:
        if hashlib.file_digest(file, "sha256").hexdigest() != sha256:
            fail("%s wrote %d bytes that differ from the file's" % (who, size))


def empty_folder(folder):
    for entry in os.scandir(folder):
        os.unlink(entry.path)


class Bench:
    def __init__(self, build, server, work):
        self.inspect = local_service.program(
            build, os.path.join("tools", "inspect", "tarnwick-inspect"), "tarnwick-inspect")
        self.server = server
        self.work = work
        self.out = os.path.join(work, "out")
        os.makedirs(self.out)
        self.environment = local_service.private_environment(os.path.join(work, "private"))

    def timed(self, command, size, who):
        """Runs one download into the empty output folder: (seconds from start to exit,
        seconds from the first byte in the file to the last, what it printed)."""
        watcher = FileWatch(self.out, size)
        watcher.start()
        try:
            run = local_service.run_to_end(
                command, self.environment, os.path.join(self.work, "stdout"),
                os.path.join(self.work, "stderr"), RUN_TIMEOUT_S)
        finally:
            watcher.stop()
        stdout = local_service.tail(os.path.join(self.work, "stdout"))
        if run.timed_out:
            fail("%s took over %d s and was stopped" % (who, RUN_TIMEOUT_S))
        if run.returncode != 0:
            self.server.check_alive()
            fail("%s ended with %d: %s %s" % (who, run.returncode, stdout,
                                              local_service.tail(os.path.join(self.work,
                                                                              "stderr"))))
        if watcher.last_at is None:
            fail("%s ended before its file had all %d bytes" % (who, size))
        return run.seconds, watcher.last_at - watcher.first_at, stdout

    def curl(self, size, sha256):
        target = os.path.join(self.out, FILE_NAME)
        seconds, transfer, stdout = self.timed(
            ["curl", "-s", "--fail", "-o", target, "--cacert", self.server.ca,
             "-w", "%{time_starttransfer}", self.server.url("/f/" + FILE_NAME)], size, "curl")
        check_download(target, size, sha256, "curl")
        empty_folder(self.out)
        return seconds, transfer, float(stdout)

    def wizard(self, size, sha256):
        seconds, transfer, stdout = self.timed(
            [self.inspect, "download", self.server.url("/f/" + FILE_NAME), "--ca",
             self.server.ca, "--to", self.out], size, "tarnwick-inspect download")
        said = dict(line.split(" ", 1) for line in stdout.splitlines() if " " in line)
        if said.get("result") != "true" or "file" not in said:
            fail("tarnwick-inspect download said: " + stdout)
        if os.path.dirname(said["file"]) != self.out:
            fail("tarnwick-inspect download wrote %s, outside %s" % (said["file"], self.out))
        check_download(said["file"], size, sha256, "tarnwick-inspect download")
        empty_folder(self.out)
        return seconds, transfer


def megabytes_per_second(size, seconds):
    return size / 1e6 / seconds


def report(size, runs, curl, wizard):
    print("%d MiB (%d bytes), %d runs each, taken in turns; MB/s of 10^6 bytes"
          % (size >> 20, size, runs))
    print("  %-21s %-39s %s" % ("", "start to exit", "first to last byte in the file"))
    medians = {}
    for label, runs_of in (("curl (yardstick)", curl), ("wizard DownloadFile", wizard)):
        cells = []
        for index in (0, 1):
            figures = local_service.median_min_max(
                [megabytes_per_second(size, run[index]) for run in runs_of])
            medians[label, index] = figures[0]
            cells.append("median %6.1f (min %6.1f, max %6.1f)" % figures)
        print("  %-21s %-39s %s" % (label, cells[0], cells[1]))
    print("  %-21s %-39s %.3f" % (
        "ratio wizard/curl",
        "%.3f" % (medians["wizard DownloadFile", 0] / medians["curl (yardstick)", 0]),
        medians["wizard DownloadFile", 1] / medians["curl (yardstick)", 1]))
    print("  curl's time to the first byte (the server reading the file): "
          "median %.3f s (min %.3f, max %.3f)"
          % local_service.median_min_max([run[2] for run in curl]))


def main():
    parser = argparse.ArgumentParser(
        prog="bench/download-throughput.py",
        description="The wizard's download against the curl command line over loopback.")
    parser.add_argument("build", metavar="BUILD_DIR")
    parser.add_argument("runs", metavar="RUNS", nargs="?", type=int, default=5)
    parser.add_argument("--size", metavar="MIB", type=int, action="append",
                        help="file size in MiB (repeatable; default 256 and 1024)")
    args = parser.parse_args()
    if args.runs < 1:
        fail("RUNS must be at least 1")
    sizes = [mib << 20 for mib in (args.size or [256, 1024])]
    if any(size <= 0 for size in sizes):
        fail("--size must be at least 1")
    build = os.path.abspath(args.build)
    if not shutil.which("curl"):
        fail("no curl on PATH: it is the yardstick")

    with tempfile.TemporaryDirectory(prefix="tarnwick-download-bench-") as work:
        # The served file and one download of it at a time.
        local_service.need_free_space(work, 2 * max(sizes) + (64 << 20))
        root = os.path.join(work, "root")
        os.makedirs(os.path.join(root, "files"))
        with local_service.DevServer(build, root, work) as server:
            bench = Bench(build, server, work)
            for size in sizes:
                sha256 = make_file(os.path.join(root, "files", FILE_NAME), size)
                curl, wizard = [], []
                for turn in range(args.runs):
                    # Each goes first every other turn, so neither always meets the page
                    # cache or the machine's other work in the same state.
                    order = (("curl", curl), ("wizard", wizard))
                    for who, results in order if turn % 2 == 0 else reversed(order):
                        if who == "curl":
                            results.append(bench.curl(size, sha256))
                        else:
                            results.append(bench.wizard(size, sha256))
                report(size, args.runs, curl, wizard)
                os.unlink(os.path.join(root, "files", FILE_NAME))


if __name__ == "__main__":
    local_service.main_guard(main)
