"""Times the start of tarvelin.exe under Wine against a minimal Win32 window
built by the same toolchain, without a manifest and with tarvelin.exe's (the
controls' visual styles and per-monitor DPI): from exec until the window is
painted, as the X server sees it (bench/paintwatch), on a private virtual X
display, in a Wine prefix that is already running, as Windows itself would
be: its server is kept alive between the runs, so that its services do not
exit and start again with each program. Run it through bench/windows/run.sh.

    bench_wine.py PAINTWATCH WINDOWS_BUILD_DIR [--runs N]

The runs alternate round by round in a shuffled order; prints medians and the
median of the per-round ratios with their quartiles.
"""

import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import harness  # noqa: E402  (its virtual display, Wine and settings places)

sys.path.insert(0, os.path.join(HERE, ".."))
from bench import paired  # noqa: E402

PROGRAMS = {"bare Win32 window": "bench/windows/bare_window_win32.exe",
            "bare window, tarvelin.exe's manifest": "bench/windows/bare_window_styled_win32.exe",
            "tarvelin.exe": "app/tarvelin.exe"}


def wine_loader(program):
    """Wine's loader for the program's processor, started directly: a script
    in front of it would add its own start to both programs' times."""
    with open(program, "rb") as f:
        header = f.read(4096)
    pe = int.from_bytes(header[0x3C:0x40], "little")
    machine = int.from_bytes(header[pe + 4:pe + 6], "little")
    return "/usr/lib/wine/wine64" if machine == 0x8664 else "/usr/lib/wine/wine"


def start_ms(watch, program, env):
    # Output to files, not pipes: Wine's services, started by the first run,
    # inherit them and stay.
    with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
        code = subprocess.run([watch, "--", wine_loader(program), program], env=env,
                              stdout=out, stderr=err, timeout=120).returncode
        out.seek(0)
        err.seek(0)
        if code != 0:
            raise RuntimeError(f"{program}: {err.read().strip()}")
        values = dict(line.split() for line in out.read().splitlines())
    return float(values["start"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("paintwatch")
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=30)
    args = parser.parse_args()
    programs = {name: os.path.join(os.path.abspath(args.build), path)
                for name, path in PROGRAMS.items()}

    # The desktop's display and prefix; the prefix keeps no settings file, so
    # every start is a first start.
    desktop = harness.Desktop(programs["tarvelin.exe"])
    env = desktop.env
    try:
        # Without it the server and the services end a few seconds after each
        # program: every run would time a Wine start. Desktop.close ends it.
        subprocess.run(["wineserver", "-p"], env=env, check=True, timeout=30)
        rounds = []
        names = list(programs)
        order = random.Random(1)
        for number in range(args.runs + 1):  # the first round starts Wine's services
            print(f"\rround {number}/{args.runs}", end="", file=sys.stderr, flush=True)
            order.shuffle(names)
            times = {name: start_ms(args.paintwatch, programs[name], env) for name in names}
            if number > 0:
                rounds.append(times)
        print(file=sys.stderr)
    finally:
        desktop.close()

    print(f"{args.runs} runs each under a running Wine, exec until painted (ms), medians; "
          "ratios are the medians of the ratios in each round, with their quartiles.")
    print()
    bare = next(iter(PROGRAMS))
    print(f"| program | exec until painted (ms) | ÷ {bare} |")
    print("|---|---:|---:|")
    for name in PROGRAMS:
        ratio = paired([r[name] / r[bare] for r in rounds]) if name != bare else ""
        print(f"| {name} | {statistics.median(r[name] for r in rounds):.1f} | {ratio} |")
    styled, tarvelin = list(PROGRAMS)[1:]
    print()
    print(f"{tarvelin} ÷ {styled}: {paired([r[tarvelin] / r[styled] for r in rounds])}")


if __name__ == "__main__":
    main()
