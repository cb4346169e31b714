#!/usr/bin/env python3
"""The program in a terminal that this script plays over a pseudo-terminal: an answer to
the program's question that comes late is no key, and --terminal-rate holds what the
program sends to the rate, which a line after the run names when it held pictures back.

Usage: terminal_pty_test.py QUELIX
"""
import fcntl
import os
import pty
import re
import select
import signal
import struct
import sys
import termios
import time

BINARY = sys.argv[1]
QUESTION = b'\x1b[c'  # the device attributes question, which ends what the program asks
HIDDEN_CURSOR = b'\x1b[?25l'  # hidden as the information screen begins its wait for a key


def fail(message):
    print('FAIL: ' + message, file=sys.stderr)
    sys.exit(1)


class Terminal:
    """The program's terminal of ROWS x COLUMNS: what the program writes, with when it came,
    and what is typed at it."""

    def __init__(self, rows, columns, *arguments):
        self.fd, program_side = pty.openpty()
        self.name = os.ttyname(program_side)
        fcntl.ioctl(program_side, termios.TIOCSWINSZ, struct.pack('HHHH', rows, columns, 0, 0))
        self.pid = os.fork()
        if self.pid == 0:
            os.close(self.fd)
            os.login_tty(program_side)
            env = {name: value for name, value in os.environ.items()
                   if name not in ('DISPLAY', 'WAYLAND_DISPLAY', 'COLORTERM', 'TMUX', 'TMUX_PANE')}
            env['TERM'] = 'xterm-256color'
            os.execve(BINARY, [BINARY, *arguments], env)
        os.close(program_side)
        self.output = b''
        self.reads = []  # (time, length) of each piece of output
        self.status = None

    def read(self, seconds):
        """Takes what the program writes for that long, or until it has ended."""
        end = time.monotonic() + seconds
        while self.status is None:
            left = end - time.monotonic()
            if left <= 0:
                return
            if not select.select([self.fd], [], [], left)[0]:
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:  # EIO: the program has closed the terminal
                data = b''
            if not data:
                self.status = os.waitstatus_to_exitcode(os.waitpid(self.pid, 0)[1])
                return
            self.output += data
            self.reads.append((time.monotonic(), len(data)))

    def wait_for(self, condition, seconds=20):
        end = time.monotonic() + seconds
        while not condition():
            if time.monotonic() >= end or self.status is not None:
                return False
            self.read(0.05)
        return True

    def type(self, data):
        os.write(self.fd, data)

    def as_the_program_reads(self, key):
        """What the program reads when KEY is typed, and what is echoed: the program stopped,
        the key is typed and read in its place, with the settings the program left."""
        os.kill(self.pid, signal.SIGSTOP)
        its_side = os.open(self.name, os.O_RDWR | os.O_NOCTTY)
        self.type(key)
        read = b''
        while len(read) < len(key) and select.select([its_side], [], [], 5)[0]:
            read += os.read(its_side, 64)
        echoed = b''
        while select.select([self.fd], [], [], 0.2)[0]:
            echoed += os.read(self.fd, 64)
        os.close(its_side)
        os.kill(self.pid, signal.SIGCONT)
        return read, echoed

    def end_status(self):
        """Ends the program with SIGTERM, unless it has ended; its status."""
        if self.status is None:
            os.kill(self.pid, signal.SIGTERM)
            self.wait_for(lambda: self.status is not None)
        return self.status


# At the information screen every key reaches the program as typed (Enter as 13, not 10;
# Ctrl+C, Ctrl+Z, Ctrl+S, Ctrl+V and Ctrl+\\ as themselves, not as the terminal's own
# commands), nothing is echoed, and Enter ends the run.
run = Terminal(25, 80, '/?')
if not run.wait_for(lambda: HIDDEN_CURSOR in run.output.partition(b'SPACEBAR')[2]):
    fail('no information screen waiting for a key')
for key in [b'\r', b'\x03', b'\x1a', b'\x13', b'\x16', b'\x1c']:
    read, echoed = run.as_the_program_reads(key)
    if (read, echoed) != (key, b''):
        fail('%r typed: the program reads %r, and %r is echoed' % (key, read, echoed))
run.type(b'\r')
if not run.wait_for(lambda: run.status is not None) or run.status != 0:
    fail('Enter did not end the information screen (status %s)' % run.status)
print('at the information screen: Enter reads 13, and every key reads as typed')

# Asked what it draws, the terminal answers only after 2 s (a slow link), long after the
# program's wait: as kitty would, its graphics reply and its device attributes. The answer
# is no key: a key typed after it ends the animation, and the information screen then
# waits for a key as ever, until SIGTERM ends the run.
run = Terminal(25, 80, '--terminal', '--seed', '3')
if not run.wait_for(lambda: QUESTION in run.output):
    fail('the program asked its terminal nothing')
run.read(2)
run.type(b'\x1b_Gi=31;OK\x1b\\\x1b[?62;4;22c' + b'q')
if not run.wait_for(lambda: HIDDEN_CURSOR in run.output.partition(b'SPACEBAR')[2]):
    fail('no information screen after the late answer and a key (status %s)' % run.status)
status = run.end_status()
if status != 128 + signal.SIGTERM:
    fail('the late answer ended the run by itself (status %s), as keys would' % status)
print('a terminal answer 2 s late: no key')

# At 1 KB a second, each picture waits until the one before it has had its time: the
# terminal gets about 1 KB a second, and over no span more than that (without the budget,
# some 20 KB a second at this size).
run = Terminal(8, 24, '--terminal=symbols', '--terminal-rate', '1', '--seed', '3')
if not run.wait_for(lambda: run.reads):
    fail('the program wrote nothing to its terminal')
start = run.reads[0][0]
seconds = 7
run.read(start + seconds - time.monotonic())
# A picture is one write, which the terminal may hand over in pieces a moment apart:
# pieces less than 20 ms apart are one picture (pictures come at least 50 ms apart).
pictures = []
for at, length in run.reads:
    if pictures and at - pictures[-1][2] < 0.02:
        pictures[-1][1] += length
        pictures[-1][2] = at
    else:
        pictures.append([at, length, at])  # its start, its bytes, its last piece
# Over whatever span is looked at, what came in it, but for the picture that ends it (the
# budget counts a picture after it is sent): the span most beyond 1000 bytes a second. A
# loaded machine may see a picture late by a fraction of a second, and the span shorter.
worst = (0, 0, 0)  # the bytes beyond the rate, the bytes, the seconds
for first, (began, _, _) in enumerate(pictures):
    sent = 0
    for at, length, _ in pictures[first:]:
        worst = max(worst, (sent - 1000 * (at - began), sent, at - began))
        sent += length
beyond, sent, span = worst
if beyond > 250:
    fail('%d bytes in %.2f s, at 1 KB a second' % (sent, span))
# From the first picture (after the wait for the terminal's answer, which never comes
# here) to the last: about the budget, not far below it.
drawn = pictures[1:]
if len(drawn) < 3:
    fail('only %d pictures in %d s' % (len(drawn), seconds))
span = drawn[-1][0] - drawn[0][0]
sent = sum(length for _, length, _ in drawn[:-1])
if sent < 700 * span:
    fail('only %d bytes in %.2f s, at 1 KB a second' % (sent, span))
print('at 1 KB a second: %d bytes in %.2f s, at most %d bytes in %.2f s' %
      (sent, span, worst[1], worst[2]))
if run.end_status() != 128 + signal.SIGTERM:
    fail('SIGTERM did not end the run')
# Held back more than a second, the pictures are explained once the terminal is restored,
# with a rate that sends the largest of them within a second.
said = run.output.rpartition(b'\x1b[?1049l')[2].decode(errors='replace')
advice = re.search(r'quelix: pictures waited up to ([0-9.]+) s .*--terminal-rate ([0-9]+) ', said)
if not advice:
    fail('no line after the run on the budget that held pictures back: %r' % said)
largest = max(length for _, length, _ in drawn)
if float(advice.group(1)) <= 1 or int(advice.group(2)) * 1000 < largest:
    fail('the line on the budget names too small a rate: %r' % said)
print(advice.group(0).strip())

# At the default budget nothing is held back, and nothing is said.
run = Terminal(8, 24, '--terminal=symbols', '--seed', '3')
if not run.wait_for(lambda: run.output.count(b'\x1b[') > 100):
    fail('no pictures at the default budget')
run.read(1)
if run.end_status() != 128 + signal.SIGTERM:
    fail('SIGTERM did not end the run')
said = run.output.rpartition(b'\x1b[?1049l')[2]
if b'quelix:' in said:
    fail('a line after a run that nothing held back: %r' % said)
print('terminal pty test passed')
