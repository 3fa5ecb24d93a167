#!/usr/bin/env python3
"""Runs the training sessions of a profile-guided build: generated sessions of both
programs, with seeds of their own, so that the sessions measured (bench/cost.py,
bench/session.py, seed 1) are not the ones trained on.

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


def main(build):
    rng = random.Random(TRAINING_SEED)
    sessions = [("skelvar", session.skelvar_session(4000, rng)),
                ("skelvar", session.setup_copy_session(2000)),
                ("brannoch", session.brannoch_session(40000, rng)),
                ("brannoch", session.append_remove_session(20000))]
    measured = session.skelvar_session(3000, random.Random(1))
    print(f"measured skelvar session (seed 1): {len(measured)} bytes, "
          f"sha1 {hashlib.sha1(measured).hexdigest()[:12]}")
    for name, data in sessions:
        subprocess.run([os.path.join(build, name)], input=data, stdout=subprocess.DEVNULL, check=True)
        print(f"trained {name} on {len(data)} bytes (seed {TRAINING_SEED}), "
              f"sha1 {hashlib.sha1(data).hexdigest()[:12]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/release-pgo"))
