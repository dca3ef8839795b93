"""Headless Chromium driven through its DevTools protocol, with nothing but
the standard library: the protocol's messages go over two pipes
(--remote-debugging-pipe), so no port is opened and nothing else can connect.

    with Browser(chromium) as browser:
        page = browser.new_page()
        page.open("file:///tmp/index.html")
        page.evaluate("document.title")
        page.type_text("abc")
"""

import json
import os
import shutil
import subprocess
import tempfile

# Everything that keeps the browser quiet and off the network.
CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
    "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--disable-quic", "--disable-extensions",
    "--disable-breakpad", "--no-default-browser-check", "--hide-scrollbars",
    "--force-device-scale-factor=1",
    # No name resolves, so nothing can reach out even where a flag is missed;
    # only this machine's loopback address stays, for a test's own server.
    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
]


def find_chromium():
    """The Chromium to run, and None; or None, and the exit status of a test
    that has none: skipped (77) here, but failed under CI, which installs it
    through scripts/install-deps.sh, so that there a missing Chromium is a
    broken set-up, not a machine without it."""
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if chromium:
        return chromium, None
    if os.environ.get("CI") == "true":
        print("FAIL - no Chromium under CI; scripts/install-deps.sh should have installed it")
        return None, 1
    print("SKIP - no Chromium here; scripts/install-deps.sh installs it")
    return None, 77


class ProtocolError(Exception):
    pass


class Browser:
    def __init__(self, chromium, extra_flags=(), timeout=60):
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="chromium-profile-")
        # The browser reads commands from its descriptor 3 and writes
        # answers and events to its descriptor 4.
        commands_read, commands_write = os.pipe()
        answers_read, answers_write = os.pipe()

        def arrange():
            # Through fresh copies: dup2 onto the same number would leave
            # the close-on-exec flag in place.
            commands, answers = os.dup(commands_read), os.dup(answers_write)
            os.dup2(commands, 3)
            os.dup2(answers, 4)

        self.process = subprocess.Popen(
            [chromium] + CHROMIUM_FLAGS + list(extra_flags) +
            ["--remote-debugging-pipe", "--user-data-dir=" + self.profile, "about:blank"],
            preexec_fn=arrange, pass_fds=(3, 4), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(commands_read)
        os.close(answers_write)
        self.commands = os.fdopen(commands_write, "wb", buffering=0)
        self.answers = os.fdopen(answers_read, "rb", buffering=0)
        self.pending = b""
        self.events = []
        self.next_id = 0

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.process.poll() is None:
            try:
                self.call("Browser.close")
            except (ProtocolError, OSError):
                pass
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.commands.close()
        self.answers.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def _message(self):
        while b"\0" not in self.pending:
            chunk = self.answers.read(1 << 16)
            if not chunk:
                raise ProtocolError("Chromium closed its end of the pipe")
            self.pending += chunk
        text, self.pending = self.pending.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.commands.write(json.dumps(message).encode() + b"\0")
        while True:
            answer = self._message()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise ProtocolError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def wait_for(self, method, session=None):
        """The next event of that name (of that page), however long it takes
        to come; the ctest timeout bounds the whole test."""
        while True:
            for i, event in enumerate(self.events):
                if event["method"] == method and (session is None or event.get("sessionId") == session):
                    return self.events.pop(i)
            self.events.append(self._message())

    def new_page(self, width=900, height=700):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session)
        page.call("Page.enable")
        page.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        return page


class Page:
    def __init__(self, browser, session):
        self.browser, self.session = browser, session

    def call(self, method, params=None):
        return self.browser.call(method, params, self.session)

    def open(self, url):
        """Loads url and returns once its load event has fired."""
        self.browser.events = [e for e in self.browser.events if e.get("sessionId") != self.session]
        answer = self.call("Page.navigate", {"url": url})
        if answer.get("errorText"):
            raise ProtocolError("cannot open %s: %s" % (url, answer["errorText"]))
        self.browser.wait_for("Page.loadEventFired", self.session)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise ProtocolError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def type_text(self, text):
        """Types into the focused element one key at a time, as a person would."""
        for ch in text:
            self.call("Input.dispatchKeyEvent", {"type": "keyDown", "key": ch, "text": ch})
            self.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": ch})

    def press(self, key, code, key_code):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent",
                      {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": key_code})

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent",
                      {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def screenshot(self, path):
        import base64
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
