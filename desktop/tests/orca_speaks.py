#!/usr/bin/python3
"""What the screen reader says: both programs under Orca, driven from the keyboard.

    orca_speaks.py VELMORATHRECKONER ROSTERTALLY

Starts, in a process namespace of its own (so that nothing it starts outlives it and Orca's
search for other Orcas sees only its own), an X server, openbox, a session bus, the
accessibility bus, a speech server whose only voice writes what it is given to a file, and Orca
with a debug log and preferences of its own; then each program, presses keys with xdotool and
waits, after each, for what Orca's log shows it said ("SPEECH OUTPUT" lines), and at the end for
the speech server to have been handed it too. Nothing reaches a sound device or a sound server
of the machine's. Every wait is on the log, never on the clock alone; a wait that sees nothing
within its limit fails the test with the log's last lines.
"""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Generous: only a hung program or screen reader reaches it.
PATIENCE = float(os.environ.get("ORCA_SPEAKS_PATIENCE", 60))  # seconds


class Failure(Exception):
    pass


# What the test starts, and the Debian package each comes in.
TOOLS = {
    "Xvfb": "xvfb",
    "openbox": "openbox",
    "xdotool": "xdotool",
    "orca": "orca",
    "dbus-run-session": "dbus-daemon",
    "unshare": "util-linux",
    "/usr/libexec/at-spi-bus-launcher": "at-spi2-core",
    "speech-dispatcher": "speech-dispatcher",
    "/usr/lib/speech-dispatcher-modules/sd_generic": "speech-dispatcher",
    "/usr/lib/*/speech-dispatcher/spd_alsa.so": "speech-dispatcher-audio-plugins",
}


def missing_tools():
    return ["%s (Debian package %s)" % (tool, package) for tool, package in TOOLS.items()
            if not (glob.glob(tool) if tool.startswith("/") else shutil.which(tool))]


def poll(done, what, tail=lambda: ""):
    """Waits for done() to hold; only a hung program reaches the limit."""
    deadline = time.monotonic() + PATIENCE
    while not done():
        if time.monotonic() > deadline:
            raise Failure("never saw %s%s" % (what, tail()))
        time.sleep(0.05)


class Log:
    """Orca's debug log, read as it grows."""

    def __init__(self, path):
        self.path = path
        self.seen = 0  # lines already matched past

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def spoken(self, start=0):
        said = []
        for line in self.lines()[start:]:
            m = re.search(r"SPEECH OUTPUT: '(.*)' ?\{", line)
            if m:
                said.append(m.group(1))
        return said

    def wait(self, pattern, what):
        """Waits for a line matching pattern after the last one waited for; returns it."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + PATIENCE
        while True:
            lines = self.lines()
            for i in range(self.seen, len(lines)):
                if regex.search(lines[i]):
                    self.seen = i + 1
                    return lines[i]
            if time.monotonic() > deadline:
                tail = "\n".join(lines[-40:])
                raise Failure("Orca's log never showed %s (/%s/); its last lines:\n%s"
                              % (what, pattern, tail))
            time.sleep(0.05)

    def said(self, text, what=None):
        """Waits for Orca to speak a line containing text."""
        return self.wait(r"SPEECH OUTPUT: '.*" + re.escape(text), what or repr(text))


def start(argv, **kwargs):
    return subprocess.Popen(argv, stdin=subprocess.DEVNULL, **kwargs)


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Session:
    def __init__(self, folder):
        self.folder = folder
        # Nothing of the caller's session: no display, sound server, speech server address or
        # settings of theirs; the session bus is the one dbus-run-session started for this run.
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": folder,
            "XDG_RUNTIME_DIR": folder,
            "XDG_CONFIG_HOME": os.path.join(folder, ".config"),
            "XDG_DATA_HOME": os.path.join(folder, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(folder, ".cache"),
            "DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
            "LANG": "C.UTF-8",
        }
        self.processes = []
        self.spoken = os.path.join(folder, "spoken.txt")

    def keys(self, *names):
        for name in names:
            subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=self.env, check=True)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "20", text], env=self.env, check=True)

    def run(self, programs):
        # The X server names its display once it listens.
        read, write = os.pipe()
        xvfb = start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                      "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        self.processes.append(xvfb)
        with os.fdopen(read) as f:
            display = f.readline().strip()
        if not display:
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = ":" + display

        self.processes.append(start(["openbox", "--sm-disable"], env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.processes.append(start(["/usr/libexec/at-spi-bus-launcher",
                                     "--launch-immediately"], env=self.env,
                                    stderr=subprocess.DEVNULL))
        self.start_speech_server()

        # Orca's own preferences, and its log written line by line, so that what it said is in
        # the file as it says it: Orca opens its log with Python's default buffering, and reads
        # orca-customizations.py from the preferences' folder at its start.
        prefs = os.path.join(self.folder, "orca")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write("from orca import debug\n"
                    "if debug.debugFile:\n"
                    "    debug.debugFile.reconfigure(line_buffering=True)\n")
        log = Log(os.path.join(self.folder, "orca.log"))
        orca = start(["orca", "--user-prefs", prefs, "--debug-file", log.path], env=self.env,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(orca)
        log.wait(r"ORCA: (Orca is now running|Loading default script)|SPEECH OUTPUT: 'Screen reader on",
                 "Orca running")

        failures = []
        for i, (program, scenario) in enumerate(programs):
            env = dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                       LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
            shown = start([program], env=env)
            try:
                scenario(self, log)
            except Failure as failure:
                failures.append("%s: %s" % (os.path.basename(program), failure))
            finally:
                if i == len(programs) - 1:
                    failures += self.end(orca, log)
                stop(shown)
        if os.environ.get("ORCA_SPEAKS_LOG"):
            with open(os.environ["ORCA_SPEAKS_LOG"], "w") as f:
                f.write("\n".join(log.lines()))
        print("Orca said:")
        for line in log.spoken():
            print("  " + line)
        return failures

    def start_speech_server(self):
        """speech-dispatcher with one voice, which writes each text it is given to a file, and
        with ALSA's null device as its sound output (the module opens one at its start): silent
        whatever sound server or synthesiser the machine has. It listens where Orca looks
        first, in this run's runtime folder, and reads its configuration from this run's
        configuration folder, where a server Orca started itself would read it too."""
        config = os.path.join(self.env["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(os.path.join(config, "modules"))
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write('AudioOutputMethod "alsa"\n'
                    'AudioALSADevice "silent"\n'
                    'AddModule "silent" "sd_generic" "silent.conf"\n'
                    'DefaultModule silent\n'
                    'LanguageDefaultModule "en" "silent"\n')
        # The module runs the command through the shell with $DATA quoted for it.
        with open(os.path.join(config, "modules", "silent.conf"), "w") as f:
            f.write('GenericExecuteSynth "printf \\\'%%s\\\\n\\\' \\\'$DATA\\\' >> %s"\n'
                    'AddVoice "en" "MALE1" "default"\n'
                    'GenericLanguage "en" "en" "utf-8"\n' % self.spoken)
        # ALSA reads this file alone, in place of the machine's: one device, which drops all.
        alsa = os.path.join(self.folder, "alsa.conf")
        with open(alsa, "w") as f:
            f.write("pcm.silent { type null }\n")
        runtime = os.path.join(self.folder, "speech-dispatcher")
        os.makedirs(runtime, mode=0o700)
        socket = os.path.join(runtime, "speechd.sock")
        logs = os.path.join(self.folder, "speechd-logs")
        os.makedirs(logs)
        server = start(["speech-dispatcher", "--run-single", "--timeout", "0",
                        "--config-dir", config, "--log-dir", logs,
                        "--communication-method", "unix_socket", "--socket-path", socket,
                        "--pid-file", os.path.join(runtime, "pid")],
                       env=dict(self.env, ALSA_CONFIG_PATH=alsa),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(server)

        def log_tail():
            try:
                with open(os.path.join(logs, "speech-dispatcher.log"), errors="replace") as f:
                    return "; its log:\n" + "\n".join(f.read().splitlines()[-20:])
            except FileNotFoundError:
                return ""

        def listening():
            if server.poll() is not None:
                raise Failure("speech-dispatcher ended (status %d)%s"
                              % (server.returncode, log_tail()))
            return os.path.exists(socket)

        poll(listening, "speech-dispatcher's socket", log_tail)

    def heard(self, text):
        """Waits for the speech server's voice to have been handed a text containing text."""
        def received():
            try:
                with open(self.spoken, encoding="utf-8", errors="replace") as f:
                    return f.read()
            except FileNotFoundError:
                return ""

        poll(lambda: text in received(), "the speech server handed %r" % text,
             lambda: "; its last texts:\n" + "\n".join(received().splitlines()[-20:]))

    def end(self, orca, log):
        """A clean end: Orca shuts down on SIGTERM, and logs that it did. Its handler is Python's,
        which runs once Orca's main loop, waiting in C on the accessibility bus, hands it an
        event: a key press does, which reaches Orca through the program while one is shown
        (Shift, which the program ignores)."""
        orca.send_signal(signal.SIGTERM)
        try:
            self.keys("shift")
            log.wait(r"ORCA: Shutting down and exiting due to signal", "Orca taking SIGTERM")
            log.wait(r"ORCA: Shutdown complete", "Orca's shutdown")
            orca.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            return ["Orca did not end on SIGTERM"]
        except Failure as failure:
            return [str(failure)]
        return []

    def close(self):
        for process in reversed(self.processes):
            stop(process)


def boost(session, log):
    # The window is announced as a frame, then the button with the focus.
    log.said("Velmorath Reckoner frame", "the window, as a frame")
    log.said("Add 50 HP push button", "the focused button")
    session.heard("Add 50 HP push button")
    session.keys("Return")
    log.said("Current HP 50, total EXP needed 0.", "the result of Return on Add 50 HP")
    # The keypad's Enter is Orca's own "Where am I" in its desktop layout, which Orca takes
    # before the program sees it; the window tests press it.
    session.keys("Tab")
    log.said("Add 25 MP push button")
    session.keys("Return")
    log.said("Current MP 25, total EXP needed 0.", "the result of Return on Add 25 MP")
    session.keys("Tab")
    log.said("Clear Data push button")
    session.keys("space")
    log.said("Data cleared: current HP 0, current MP 0.", "the result of Space on Clear Data")
    session.keys("space")
    log.said("Data cleared: current HP 0, current MP 0.", "the same result told again")
    session.keys("Tab")
    log.said("CURRENT HP", "the entry named by its caption")
    session.keys("ctrl+a")
    session.type("abc")
    session.keys("shift+Tab", "shift+Tab", "shift+Tab")
    log.said("Add 50 HP push button", "the button again")
    session.keys("Return")
    log.said("CURRENT HP must be a number", "the failure's message")
    session.keys("Return")
    log.said("CURRENT HP", "the focus back in the entry")


def fee(session, log):
    log.said("Form1 frame", "the window, as a frame")
    log.said("Next push button", "the focused button")
    session.keys("Return")
    log.said("Select how many months you will buy, then click Next again.",
             "the failure's message")
    session.keys("Escape")
    log.said("One Month", "the focus in the option group")
    # The arrows move in the group; Space chooses.
    session.keys("Down")
    log.said("Two Months", "the next option")
    session.keys("space")
    log.wait(r"SPEECH OUTPUT: 'selected", "the option chosen")
    session.keys("alt+n")
    log.said("Total Fee: $19.90. $3.98 per character. The five cost lines are written.",
             "the result of Alt+N, the focus left in the group")
    session.heard("Total Fee: $19.90.")
    session.keys("shift+Tab")
    log.said("End push button")
    session.keys("shift+Tab")
    log.said("Clear push button")
    session.keys("Return")
    log.said("The form is clear.", "the result of Return on Clear")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    boost_program, fee_program = (os.path.abspath(p) for p in sys.argv[1:])
    missing = missing_tools()
    if missing:
        print("FAIL: missing: " + ", ".join(missing))
        return 1
    if os.environ.get("ORCA_SPEAKS_INSIDE") != "1":
        # A process namespace of its own, with its own session bus.
        env = dict(os.environ, ORCA_SPEAKS_INSIDE="1")
        unshare = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"]
        if os.getuid() != 0:
            unshare[1:1] = ["--user", "--map-root-user"]
        return subprocess.run(unshare + ["dbus-run-session", "--", sys.executable,
                                         os.path.abspath(__file__)] + sys.argv[1:],
                              env=env, stdin=subprocess.DEVNULL).returncode

    with tempfile.TemporaryDirectory() as folder:
        os.chmod(folder, 0o700)
        session = Session(folder)
        try:
            failures = session.run([(boost_program, boost), (fee_program, fee)])
        except Failure as failure:
            failures = [str(failure)]
        finally:
            session.close()
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
