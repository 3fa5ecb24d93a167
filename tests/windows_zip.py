#!/usr/bin/env python3
"""The Windows zip as a student gets it: what it holds, and a session run from its
own files under wine, byte for byte the dialogue of the transcripts.

usage: windows_zip.py ZIP WINE SOURCE_DIR

WINE is the command that runs a Windows program, its words split at spaces
("setarch x86_64 -R /usr/lib/wine/wine64" on Debian: wine without address-space
randomisation, which now and then keeps it from starting).
"""
import os
import subprocess
import sys
import tempfile
import zipfile

WANTED = {"skelvar.exe", "brannoch.exe", "README.txt", "LICENSE.txt", "skelvar.html", "brannoch.html"}
SESSIONS = {"skelvar": "tests/skelvar/transcripts/copy", "brannoch": "tests/brannoch/transcripts/append_and_show"}


def main(zip_path, wine, source):
    failed = []
    with zipfile.ZipFile(zip_path) as archive:
        names = {os.path.basename(name): name for name in archive.namelist() if not name.endswith("/")}
        print("the zip holds: " + ", ".join(sorted(names)))
        missing = WANTED - set(names)
        if missing:
            failed.append(f"missing from the zip: {sorted(missing)}")
        for text in ("README.txt", "LICENSE.txt"):
            if text in names:
                data = archive.read(names[text])
                if data.count(b"\n") == 0 or data.count(b"\r\n") != data.count(b"\n"):
                    failed.append(f"{text} has lines without Windows line ends")
        for page in ("skelvar.html", "brannoch.html"):
            if page in names and b"<html" not in archive.read(names[page]).lower():
                failed.append(f"{page} is not an HTML page")
        with tempfile.TemporaryDirectory() as folder:
            archive.extractall(folder)
            for program, transcript in SESSIONS.items():
                exe = os.path.join(folder, names.get(program + ".exe", program + ".exe"))
                with open(os.path.join(source, transcript + ".in"), "rb") as typed:
                    done = subprocess.run([*wine.split(), exe], stdin=typed, capture_output=True, timeout=300)
                with open(os.path.join(source, transcript + ".out"), "rb") as expected:
                    if done.returncode != 0 or done.stdout != expected.read():
                        failed.append(f"{program}.exe from the zip: status {done.returncode}, "
                                      f"output not that of {transcript}.out")
                    else:
                        print(f"{program}.exe from the zip: {transcript}.in gives {transcript}.out byte for byte")
                helped = subprocess.run([*wine.split(), exe, "--help"], capture_output=True, timeout=300).stdout
                if f"See {program}.html".encode() not in helped:
                    failed.append(f"{program}.exe --help does not name {program}.html")
                # Every line the program writes ends as on Linux, its options and messages too.
                quiet = dict(os.environ, WINEDEBUG="-all")  # wine's own err: lines stay out of stderr
                version = subprocess.run([*wine.split(), exe, "--version"], capture_output=True, timeout=300).stdout
                refused = subprocess.run([*wine.split(), exe, "--frobnicate"], capture_output=True, timeout=300,
                                         env=quiet).stderr
                ends = [what for what, text in (("--help", helped), ("--version", version),
                                                ("a refused option", refused))
                        if b"\n" not in text or b"\r" in text]
                if ends:
                    failed.append(f"{program}.exe: lines not ended by a bare line feed in {', '.join(ends)}")
                else:
                    print(f"{program}.exe from the zip: --help, --version and its messages end lines with a line feed")
    for failure in failed:
        print(f"FAILED: {failure}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
