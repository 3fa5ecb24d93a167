#!/usr/bin/env python3
"""Runs the training sessions of a profile-guided build: generated sessions of both
programs, with seeds of their own, so that the sessions measured (bench/cost.py,
bench/session.py, seed 1) are not the ones trained on; and two short ones with the
text trace on.

usage: bench/train.py BUILD_DIR
"""
import hashlib
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import session  # noqa: E402  the session generators

TRAINING_SEED = 20261220


def traces(build):
    """Whether the build has the trace in it (a build may leave it out)."""
    probe = subprocess.run([os.path.join(build, "skelvar"), "--trace", "--trace-file=" + os.devnull],
                           input=b"x\n", capture_output=True)
    return probe.returncode == 0


def main(build):
    rng = random.Random(TRAINING_SEED)
    sessions = [("skelvar", session.skelvar_session(4000, rng)),
                ("skelvar", session.setup_copy_session(2000)),
                ("brannoch", session.brannoch_session(40000, rng)),
                ("brannoch", session.append_remove_session(20000))]
    measured = session.skelvar_session(3000, random.Random(1))
    print(f"measured skelvar session (seed 1): {len(measured)} bytes, "
          f"sha1 {hashlib.sha1(measured).hexdigest()[:12]}")
    # Short sessions with the text trace on too, so that its code is laid out for its
    # use (untrained, it ran 25 % more instructions than the release build's), and so
    # short that the plain runs' counts stay far the larger: a traced skelvar session
    # of 100 requests already cost brannoch's plain run 12 % more instructions, through
    # the console and request loop the programs share. A build without the trace skips them.
    traced = [("skelvar", session.skelvar_session(30, rng)), ("brannoch", session.brannoch_session(400, rng))]
    with_trace = [(name, data, ["--trace", "--trace-file=" + os.devnull]) for name, data in traced]
    if not traces(build):
        with_trace = []
    for name, data, options in [(name, data, []) for name, data in sessions] + with_trace:
        subprocess.run([os.path.join(build, name)] + options, input=data, stdout=subprocess.DEVNULL, check=True)
        print(f"trained {name} {options[0] + ' ' if options else ''}on {len(data)} bytes (seed {TRAINING_SEED}), "
              f"sha1 {hashlib.sha1(data).hexdigest()[:12]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/release-pgo"))
