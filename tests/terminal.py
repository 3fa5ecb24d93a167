#!/usr/bin/env python3
"""Types sessions into a program on a real (pseudo-)terminal, as a person would.

usage: terminal.py skelvar|brannoch PROGRAM

Each session is typed character by character, with Ctrl-D where a person would stop.
Before each answer is typed, the question must already be on the screen. After the
Ctrl-D that ends the input the program must write its farewell and exit with status
0 at once, and its whole output must equal that of a piped run of the same text.
The terminal's echo and its "\\n" to "\\r\\n" translation are switched off, so that
the screen holds exactly what the program wrote.

Then a session with --trace, both streams on the terminal and its echo on, as a
person sees it: the echo of a typed answer ends its line, so the trace line that
follows starts at once, with no blank line before it.
"""
import os
import pty
import select
import subprocess
import sys
import termios
import time

CTRL_D = "\x04"
FAREWELL = b"That is it !\n"
WAIT = 10.0  # seconds: only ever reached when something is wrong
# What the screen ends with while the program waits: a question, or the message of an
# abandoned request whose line is being discarded.
WAITING_ENDS = (b"==> ", b"====>  ", b"request abandoned")

# Each session is a list of pieces typed one after another; before every piece but
# the first, the program must be waiting with a question on the screen.
SESSIONS = {
    "skelvar": {
        "set_up_then_end": ["s 0 5 1", CTRL_D, CTRL_D],
        "not_a_number": ["s abc", CTRL_D, CTRL_D],
        "lone_sign": ["s 0 -", CTRL_D, CTRL_D],
        "membership": ["s 0 5 1\n", "t 5 0", CTRL_D, CTRL_D],
        "end_at_empty_question": ["s\n", CTRL_D],
        "answers_one_by_one": ["s\n", "0\n", "5\n", "1\n", "p 0\n", CTRL_D],
    },
    "brannoch": {
        "append_then_end": ["a 1 Bob", CTRL_D, CTRL_D],
        "long_name": ["a 1 " + "n" * 200, CTRL_D, CTRL_D],
        "end_at_empty_question": ["a\n", "7\n", CTRL_D],
        "answers_one_by_one": ["a\n", "12\n", "Anne\n", "2\n", "s\n", CTRL_D],
    },
}


# Traced sessions and what the screen must then hold: the trace on a line of its own,
# however the answer before it was ended. Typed answer by answer with Enter, the echo
# ends the line and the trace follows straight after it; typed ahead, the trace starts
# a line after the question the program wrote since; an answer handed over with
# Ctrl-D instead of Enter leaves the echo's line open, so the trace starts a new one.
TRACED = {
    "skelvar": {
        "enter": (["s\n", "0\n", "5\n", "1\n", CTRL_D], b"to 5==> 0\n| request 0: s 0\n| Make_Empty_R(0 [])\n"),
        "typed ahead": (["s 0 5 1\n", CTRL_D], b"to 5==> \n| request 0: s 0\n| Make_Empty_R(0 [])\n"),
        "ctrl-d": (["s\n", "0 " + CTRL_D, "5\n1\n", CTRL_D], b"to 5==> 0 \n| request 0: s 0\n| Make_Empty_R(0 [])\n"),
    },
    "brannoch": {
        "enter": (["a\n", "12\n", "Anne\n", "2\n", CTRL_D], b"====>  2\n| request 0: a 12 Anne 2\n| Make_KAPRec #1"),
        "typed ahead": (["a 12 Anne 2\n", CTRL_D], b"====>  \n| request 0: a 12 Anne 2\n| Make_KAPRec #1"),
        "ctrl-d": (["a 12 Anne 2\n", "r" + CTRL_D, CTRL_D], b"[1] ==> r\n| request 1: r\n| Pop 12 #1 from stack"),
    },
}


class Failure(Exception):
    pass


def blocked_in_read(pid):
    """True when the process waits in read(2) (Linux on x86-64: system call 0)."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            return f.read().split()[0] == "0"
    except (OSError, IndexError):
        return None


def wait_until_waiting(proc, master, screen):
    """Collects output until the program waits for input; answers the screen so far."""
    deadline = time.monotonic() + WAIT
    quiet_since = time.monotonic()
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.02)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                return screen
            screen += chunk
            quiet_since = time.monotonic()
            continue
        if proc.poll() is not None:
            return screen
        waiting = blocked_in_read(proc.pid)
        if waiting or (waiting is None and time.monotonic() - quiet_since > 0.5):
            # The program flushes before it reads: drain what is already there.
            ready, _, _ = select.select([master], [], [], 0)
            if not ready:
                return screen
    raise Failure(f"no wait for input within {WAIT}s; screen ends {screen[-80:]!r}")


def piped(program, text):
    return subprocess.run([program], input=text.encode(), capture_output=True, timeout=60).stdout


def run_on_terminal(program, pieces, traced=False):
    master, slave = pty.openpty()
    attrs = termios.tcgetattr(slave)
    attrs[1] &= ~termios.OPOST  # no "\n" to "\r\n"
    if traced:
        attrs[3] |= termios.ECHO
    else:
        attrs[3] &= ~(termios.ECHO | termios.ECHONL)
    attrs[3] |= termios.ICANON  # Ctrl-D hands over a line, or ends the input at its start
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    proc = subprocess.Popen([program, "--trace"] if traced else [program], stdin=slave, stdout=slave,
                            stderr=slave if traced else subprocess.PIPE)
    os.close(slave)
    screen = b""
    try:
        for number, piece in enumerate(pieces):
            if number > 0:
                screen = wait_until_waiting(proc, master, screen)
                if proc.poll() is not None:
                    raise Failure(f"ended before piece {number} ({piece!r}) was typed")
                if not screen.endswith(WAITING_ENDS):
                    raise Failure(f"no question on the screen before {piece!r}: {screen[-80:]!r}")
            for char in piece:
                os.write(master, char.encode())
        started = time.monotonic()
        try:
            proc.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failure(f"still running {WAIT}s after the last Ctrl-D; "
                          f"screen ends {wait_until_waiting(proc, master, screen)[-80:]!r}")
        screen = drain(master, screen)
        return proc.returncode, screen, time.monotonic() - started, b"" if traced else proc.stderr.read()
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        os.close(master)


def drain(master, screen):
    while True:
        ready, _, _ = select.select([master], [], [], 0.2)
        if not ready:
            return screen
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the terminal's other side has closed
            return screen
        if not chunk:
            return screen
        screen += chunk


def untraced(program, pieces):
    typed = "".join(pieces).replace(CTRL_D, "")
    status, screen, seconds, errors = run_on_terminal(program, pieces)
    if status != 0 or errors:
        raise Failure(f"exit status {status}, standard error {errors!r}")
    if not screen.endswith(FAREWELL):
        raise Failure(f"no farewell: screen ends {screen[-80:]!r}")
    expected = piped(program, typed)
    if screen != expected:
        raise Failure(f"screen differs from the piped run:\n  tty  {screen[-200:]!r}\n"
                      f"  pipe {expected[-200:]!r}")
    return f"ended {seconds:.3f}s after the last Ctrl-D"


def traced(program, pieces, wanted):
    status, screen, _, _ = run_on_terminal(program, pieces, traced=True)
    blank = screen.find(b"\n\n| ")
    glued = [line for line in screen.split(b"\n") if b"| " in line and not line.startswith(b"| ")]
    if status != 0 or wanted not in screen or blank >= 0 or glued:
        raise Failure(f"status {status}; {wanted!r} not on the screen, a blank line before the trace "
                      f"at {blank}, or trace glued to {glued[:1]!r}: {screen[-300:]!r}")
    return "every trace line on a line of its own"


def checked(case, check):
    """Runs check, prints how case went; 1 when it failed."""
    try:
        print(f"{case}: ok, {check()}")
        return 0
    except Failure as failure:
        print(f"{case}: FAILED: {failure}")
        return 1


def main(name, program):
    failed = sum(checked(case, lambda: untraced(program, pieces)) for case, pieces in SESSIONS[name].items())
    failed += sum(checked(f"traced with echo, {case}", lambda: traced(program, pieces, wanted))
                  for case, (pieces, wanted) in TRACED[name].items())
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
