#!/usr/bin/python3
"""brisolt-convert's progress line in a pseudo-terminal of a given width, as a terminal shows
it (pyte): it stays on its one line at 40 and 80 columns, and when the width changes mid-run
(SIGWINCH). terminal_test.py BRISOLT_CONVERT WIDTH [NEW_WIDTH]"""

import fcntl
import os
import pty
import re
import select
import shutil
import struct
import sys
import tempfile
import termios
import threading
import time

import pyte

ROWS = 24
LINE = b'"ab",1001,Oslo,"Sensor A",2026-03-01,08:00,12.5,13.1,12.9,N/A\r\n'
REPORT = ['8 ".aqd" files', 'No errors found']
PROGRESS = re.compile(r'^[0-9]+/8 files(, [0-9.]+/33.6 MB(, [0-9.]+ MB/s(, [0-9]+ s left)?)?)?$')
REWRITE = re.compile(rb'\r[0-9]+/8 files')

failures = []


def check(what, expected, actual):
    if expected != actual:
        failures.append(what)
        print(f'FAIL: {what}\n  expected: {expected!r}\n  actual:   {actual!r}')


def make_set(folder):
    """8 files of 4 MiB whose first record fits their names: 33.6 MB, 20 MB of results."""
    os.mkdir(folder)
    block = LINE * (4 * 1024 * 1024 // len(LINE))
    for i in range(1, 9):
        with open(os.path.join(folder, f'AB0{i}.AQD'), 'wb') as f:
            f.write(block)


def set_width(fd, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', ROWS, columns, 0, 0))


class SlowReader(threading.Thread):
    """Reads the output pipe at about 8 MB/s, so that the run takes a few seconds and the
    line is rewritten many times; paused, it holds the run still."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.path = path
        self.paused = threading.Event()
        self.received = 0

    def run(self):
        fd = os.open(self.path, os.O_RDONLY)
        while True:
            if self.paused.is_set():
                time.sleep(0.01)
                continue
            data = os.read(fd, 65536)
            if not data:
                break
            self.received += len(data)
            time.sleep(len(data) / 8e6)
        os.close(fd)


class Terminal:
    def __init__(self, master, columns):
        self.master = master
        self.screen = pyte.Screen(columns, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.rewrites = 0
        self.most_rows = 0
        self.skip_looks = 0

    def resize(self, columns):
        self.screen.resize(ROWS, columns)
        # Until the first rewrite the line shows cut off where the terminal narrowed.
        self.skip_looks = 1

    def rows(self):
        return [row.rstrip() for row in self.screen.display if row.strip()]

    def feed(self, data):
        # Byte by byte, so that every state the terminal passes through is looked at.
        for i in range(len(data)):
            self.stream.feed(data[i:i + 1])
            if data[i:i + 1] == b'\r':
                if self.skip_looks:
                    self.skip_looks -= 1
                else:
                    self.look()
        self.rewrites += len(REWRITE.findall(data))

    def look(self):
        rows = self.rows()
        self.most_rows = max(self.most_rows, len(rows))
        if failures:
            return  # the first wrong screen tells it
        if len(rows) > 2 or (rows and rows[0] != REPORT[0]):
            check('the count and at most one progress line', f'{REPORT[0]} + 1 line', rows)
        elif len(rows) == 2 and not PROGRESS.match(rows[1]) and rows[1] != REPORT[1]:
            check('the progress line', 'N/8 files, ...', rows[1])

    def read(self, quiet_for=None):
        """Feeds what comes; returns False at the end, or once quiet for quiet_for seconds."""
        while True:
            ready, _, _ = select.select([self.master], [], [], quiet_for or 5)
            if not ready:
                return quiet_for is None
            try:
                data = os.read(self.master, 65536)
            except OSError:  # EIO: the other side is closed
                return False
            if not data:
                return False
            self.feed(data)
            if quiet_for is None:
                return True


def main():
    convert, width = sys.argv[1], int(sys.argv[2])
    new_width = int(sys.argv[3]) if len(sys.argv) > 3 else None
    work = tempfile.mkdtemp()
    try:
        return run(convert, width, new_width, work)
    finally:
        shutil.rmtree(work)


def run(convert, width, new_width, work):
    make_set(os.path.join(work, 'set'))
    fifo = os.path.join(work, 'out.fifo')
    os.mkfifo(fifo)
    reader = SlowReader(fifo)
    reader.start()

    pid, master = pty.fork()
    if pid == 0:
        set_width(1, width)
        os.environ['TERM'] = 'xterm'
        os.execv(convert, [convert, '--progress', '-o', fifo, os.path.join(work, 'set')])
    terminal = Terminal(master, width)

    if new_width is not None:
        while terminal.rewrites < 3 and terminal.read():
            pass
        check(f'rewrites at {width} columns', True, terminal.rewrites >= 3)
        # Held still while the width changes, so that no line is on its way meanwhile.
        reader.paused.set()
        terminal.read(quiet_for=0.6)
        before = terminal.rewrites
        terminal.resize(new_width)
        set_width(master, new_width)  # the kernel sends SIGWINCH
        reader.paused.clear()
    else:
        before = 0
    while terminal.read():
        pass
    _, status = os.waitpid(pid, 0)
    reader.join()

    check('status', 0, os.waitstatus_to_exitcode(status))
    check('results received', True, reader.received > 19_000_000)
    check('rewrites at the last width', True, terminal.rewrites - before >= 3)
    check('the progress line was shown', 2, terminal.most_rows)
    check('at the end: the report, nothing else', REPORT, terminal.rows())
    shown = f'{width} columns' + (f', then {new_width}' if new_width else '')
    print(f'{shown}: {terminal.rewrites} rewrites, at most {terminal.most_rows} rows shown')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
