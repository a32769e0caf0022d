"""What the loopback benchmarks share: the development server on a free port, programs run to
their end with their own resource usage, and a home of their own for every wizard process.

Not a program; bench/download-throughput.py and bench/offer-memory.py import it.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.basename(sys.argv[0])

# How long the server may take to make its certificates and listen.
SERVER_START_S = 30


class BenchError(Exception):
    """A failure the benchmark reports in one line instead of a traceback."""


def fail(message):
    raise BenchError(message)


def exit_on_termination():
    """Lets SIGTERM and SIGHUP unwind like Ctrl-C does, so the server is stopped and the
    temporary folders removed whichever way the benchmark is ended."""

    def unwind(number, _frame):
        raise SystemExit("%s: ended by signal %d" % (SCRIPT, number))

    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, unwind)


def main_guard(main):
    exit_on_termination()
    try:
        main()
    except BenchError as error:
        raise SystemExit("%s: %s" % (SCRIPT, error))
    except KeyboardInterrupt:
        raise SystemExit("%s: interrupted" % SCRIPT)


def program(build, relative, target):
    path = os.path.join(build, relative)
    if not os.access(path, os.X_OK):
        fail("no %s: build it first (ninja -C %s %s)" % (path, build, target))
    return path


def need_free_space(folder, needed_bytes):
    free = shutil.disk_usage(folder).free
    if free < needed_bytes:
        fail("%s has %.1f GiB free, the benchmark needs %.1f GiB there (set TMPDIR elsewhere)"
             % (folder, free / 2**30, needed_bytes / 2**30))


class DevServer:
    """tarnwick-devserver on a free loopback port, stopped when the `with` block is left."""

    def __init__(self, build, root, work):
        self.binary = program(build, os.path.join("tools", "devserver", "tarnwick-devserver"),
                              "tarnwick-devserver")
        self.root = root
        self.tls = os.path.join(work, "tls")
        self.log = os.path.join(work, "requests.log")
        self.errors = os.path.join(work, "devserver.err")
        self.process = None
        self.port = None

    @property
    def ca(self):
        return os.path.join(self.tls, "ca.pem")

    def url(self, path=""):
        return "https://localhost:%d%s" % (self.port, path)

    def __enter__(self):
        with open(self.errors, "w") as errors:
            self.process = subprocess.Popen(
                [self.binary, "--root", self.root, "--port", "0", "--tls-dir", self.tls,
                 "--log", self.log],
                stdout=subprocess.PIPE, stderr=errors, stdin=subprocess.DEVNULL, text=True)
        try:
            ready, _, _ = select.select([self.process.stdout], [], [], SERVER_START_S)
            line = self.process.stdout.readline() if ready else ""
            words = line.split()
            if len(words) != 2 or words[0] != "port" or not words[1].isdigit():
                fail("tarnwick-devserver did not say its port within %d s (said %r): %s"
                     % (SERVER_START_S, line, self.error_text()))
            self.port = int(words[1])
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *_):
        self.stop()

    def error_text(self):
        try:
            with open(self.errors) as errors:
                return errors.read().strip()[-2000:] or "(nothing on stderr)"
        except OSError:
            return "(no stderr)"

    def check_alive(self):
        if self.process.poll() is not None:
            fail("tarnwick-devserver ended with %d: %s"
                 % (self.process.returncode, self.error_text()))

    def log_size(self):
        try:
            return os.path.getsize(self.log)
        except FileNotFoundError:
            return 0

    def log_since(self, offset):
        """The requests logged after `offset` bytes of the log, as their JSON lines."""
        try:
            with open(self.log, "rb") as log:
                log.seek(offset)
                return log.read().decode("utf-8", "replace").splitlines()
        except FileNotFoundError:
            return []

    def stop(self):
        if self.process is None:
            return
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.process = None


class Finished:
    """A program run to its end: exit code, wall time, and the kernel's usage of that process
    and its waited-for children alone (not of the other programs this script started)."""

    def __init__(self, returncode, started, seconds, usage, timed_out):
        self.returncode = returncode
        # time.perf_counter() when the program was started.
        self.started = started
        self.seconds = seconds
        self.usage = usage
        self.timed_out = timed_out

    @property
    def peak_rss_kib(self):
        # Linux gives ru_maxrss in KiB.
        return self.usage.ru_maxrss

    @property
    def written_bytes(self):
        # The blocks the process dirtied in files, in 512-byte units; 0 on file systems that
        # keep no such count (tmpfs).
        return self.usage.ru_oublock * 512


def run_to_end(command, environment, stdout_path, stderr_path, timeout_s):
    """Runs `command` with its output in files (a pipe left unread could stall it), killed
    after `timeout_s`. os.wait4 instead of Popen.wait gives the usage of this one process."""
    with open(stdout_path, "wb") as out, open(stderr_path, "wb") as err:
        started = time.perf_counter()
        process = subprocess.Popen(command, stdout=out, stderr=err, stdin=subprocess.DEVNULL,
                                   env=environment)
    timed_out = threading.Event()

    def kill():
        timed_out.set()
        try:
            process.kill()
        except ProcessLookupError:
            pass

    timer = threading.Timer(timeout_s, kill)
    timer.start()
    try:
        _, status, usage = os.wait4(process.pid, 0)
    except BaseException:
        # Interrupted: the program must not outlive the benchmark.
        kill()
        process.wait()
        raise
    finally:
        timer.cancel()
    seconds = time.perf_counter() - started
    # Popen must not wait for a process already reaped.
    process.returncode = os.waitstatus_to_exitcode(status)
    return Finished(process.returncode, started, seconds, usage, timed_out.is_set())


def tail(path, characters=1500):
    try:
        with open(path, "rb") as file:
            return file.read().decode("utf-8", "replace").strip()[-characters:]
    except OSError:
        return ""


def private_environment(folder):
    """An environment whose home, temporary folder, registry, lock files and user folders lie
    under `folder`: the program changes nothing of the user's, and no run sees an earlier
    run's registry (an offer's no-show marker would hide it the next time)."""
    home = os.path.join(folder, "home")
    paths = {
        "HOME": home,
        "TMPDIR": os.path.join(folder, "tmp"),
        "TARNWICK_MUTEX_DIR": os.path.join(folder, "mutex"),
        "XDG_RUNTIME_DIR": os.path.join(folder, "runtime"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "TARNWICK_REGISTRY_DIR": os.path.join(home, ".local", "share", "tarnwick", "registry"),
    }
    for path in list(paths.values()) + [os.path.join(home, "Downloads")]:
        os.makedirs(path, mode=0o700, exist_ok=True)
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", **paths)
    # The file manager's bus and the user's own download folder stay out of reach.
    for name in ("DBUS_SESSION_BUS_ADDRESS", "XDG_DOWNLOAD_DIR"):
        environment.pop(name, None)
    return environment


def median_min_max(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    median = (ordered[middle] if len(ordered) % 2
              else (ordered[middle - 1] + ordered[middle]) / 2)
    return median, ordered[0], ordered[-1]
