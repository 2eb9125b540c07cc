"""Times Tarvelin's start, settings dialog and font chooser against plain Qt
programs, on a private virtual X display, with the machine's own fonts and
with thousands of font families more. Run it through bench/run.sh.

    bench.py BUILD_DIR [--runs N] [--families N] [--compare PROGRAM] [--locale L]

--compare adds another build of Tarvelin (say, from before a change) to the
same rounds; --locale adds Tarvelin started in that locale (say, de_DE.UTF-8:
German from its catalogues), while the others start in C.UTF-8.

Every run of every program is one process on the same display; the runs go
round by round, all programs in each round in a shuffled order, so that
whatever else the machine does falls on all of them alike. Prints medians
and, for the ratios, the median of the ratios within each round with the
middle half of them (the quartiles), which a loaded machine widens but hardly
shifts.
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from harness import Desktop  # noqa: E402  (its virtual display)

# The Font button is the fifth control in the settings dialog's tab order.
TO_FONT_BUTTON = "Tab,Tab,Tab,Tab"

PROGRAMS = {
    # name: (path in the build, paintwatch steps)
    "bare": ("bench/bare_window", []),
    "plain": ("bench/plain_welcome", ["@alt+s"]),
    "tarvelin": ("app/tarvelin", ["@alt+s", TO_FONT_BUTTON, "@space"]),
}
LABELS = {"bare": "bare Qt window", "plain": "plain Qt, same shape", "tarvelin": "Tarvelin"}
# name: the environment a program starts in beyond the round's
PROGRAM_ENV = {}
MEASURES = [("start", "first paint (ms)"), ("rss", "peak RSS (MiB)"),
            ("alt+s", "Alt+S → dialog painted (ms)"), ("space", "Font → chooser painted (ms)")]


def private_fonts(work, families):
    """A fontconfig set-up with the machine's fonts and `families` more,
    cached before the runs as an installed font folder would be."""
    fonts = os.path.join(work, "fonts")
    print(f"Making {families} font families ...", file=sys.stderr)
    subprocess.run(["/usr/bin/python3", os.path.join(HERE, "make_fonts.py"), fonts,
                    str(families)], check=True)
    conf = os.path.join(work, "fonts.conf")
    with open(conf, "w") as f:
        f.write(f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>{work}/fontcache</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>{fonts}</dir>
</fontconfig>
""")
    env = dict(os.environ, FONTCONFIG_FILE=conf)
    subprocess.run(["fc-cache", fonts], env=env, check=True)
    listed = subprocess.run(["fc-list", ":", "family"], env=env, check=True,
                            capture_output=True, text=True).stdout
    return conf, len(set(listed.splitlines()))


def run_once(build, watch, name, env):
    path, steps = PROGRAMS[name]
    env = dict(env, **PROGRAM_ENV.get(name, {}))
    result = subprocess.run([watch, *steps, "--", os.path.join(build, path)], env=env,
                            capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise RuntimeError(f"{name}: {result.stderr.strip()}")
    values = {}
    for line in result.stdout.splitlines():
        key, value = line.split()
        values[key] = float(value) / 1024 if key == "rss" else float(value)
    return values


def paired(ratios):
    """The median of per-round ratios and their quartiles, as "1.02× (0.97–1.06)"."""
    if not ratios:
        return ""
    if len(ratios) < 2:
        return f"{ratios[0]:.2f}×"
    low, _, high = statistics.quantiles(ratios, n=4)
    return f"{statistics.median(ratios):.2f}× ({low:.2f}–{high:.2f})"


def round_ratios(rounds, a, b, measure):
    return [r[a][measure] / r[b][measure] for r in rounds
            if measure in r[a] and measure in r[b]]


def table(rounds, font_sets):
    measured = [name for name in LABELS if name not in ("bare", "plain")]
    pairs = [(name, base) for name in measured for base in ("plain", "bare")]
    pairs += [(name, "tarvelin") for name in ("translated", "other") if name in LABELS]
    out = ["| fonts | measure | " + " | ".join(LABELS.values()) + " | " +
           " | ".join(f"{LABELS[a]} ÷ {base}" for a, base in pairs) + " |",
           "|---|---|" + "---:|" * (len(LABELS) + len(pairs))]
    for fonts in font_sets:
        runs = [r[fonts] for r in rounds]
        for measure, title in MEASURES:
            cells = []
            for name in LABELS:
                values = [r[name][measure] for r in runs if measure in r[name]]
                cells.append(f"{statistics.median(values):.1f}" if values else "")
            for name, base in pairs:
                cells.append(paired(round_ratios(runs, name, base, measure)))
            out.append(f"| {fonts} | {title} | " + " | ".join(cells) + " |")
    if len(font_sets) == 2:
        own, many = font_sets
        out.append("")
        out.append(f"| {many} ÷ {own} | " + " | ".join(LABELS.values()) + " |")
        out.append("|---|" + "---:|" * len(LABELS))
        for measure, title in MEASURES:
            if measure == "rss":
                continue
            cells = []
            for name in LABELS:
                ratios = [r[many][name][measure] / r[own][name][measure] for r in rounds
                          if measure in r[many][name] and measure in r[own][name]]
                cells.append(paired(ratios))
            out.append(f"| {title} | " + " | ".join(cells) + " |")
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--families", type=int, default=3000)
    parser.add_argument("--compare", metavar="PROGRAM")
    parser.add_argument("--locale", metavar="LOCALE")
    args = parser.parse_args()
    if args.locale:
        # Its start only: the access keys are the language's.
        PROGRAMS["translated"] = (PROGRAMS["tarvelin"][0], [])
        LABELS["translated"] = f"Tarvelin in {args.locale}"
        PROGRAM_ENV["translated"] = {"LANG": args.locale, "LC_ALL": args.locale}
    if args.compare:
        PROGRAMS["other"] = (os.path.abspath(args.compare), PROGRAMS["tarvelin"][1])
        LABELS["other"] = "compared build"
    build = os.path.abspath(args.build)
    watch = os.path.join(build, "bench", "paintwatch")

    work = tempfile.mkdtemp(prefix="tarvelin-bench-")
    xvfb, display = Desktop._start_xvfb("1280x1024x24")
    try:
        base = {k: v for k, v in os.environ.items()
                if k not in ("WAYLAND_DISPLAY", "FONTCONFIG_FILE", "SESSION_MANAGER")}
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        config = os.path.join(work, "config")  # stays empty: a first start
        os.mkdir(config)
        base.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=config,
                    XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        envs = {"own fonts": base}
        if args.families > 0:
            conf, listed = private_fonts(work, args.families)
            envs[f"{listed} families"] = dict(base, FONTCONFIG_FILE=conf)
        own = subprocess.run(["fc-list", ":", "family"], env=base, capture_output=True,
                             text=True).stdout
        envs = {(f"own fonts ({len(set(own.splitlines()))} families)" if k == "own fonts"
                 else k): v for k, v in envs.items()}

        jobs = [(fonts, name) for fonts in envs for name in PROGRAMS]
        shuffle = random.Random(1)
        rounds = []
        for number in range(args.runs + 1):  # the first round warms the caches
            print(f"\rround {number}/{args.runs}", end="", file=sys.stderr, flush=True)
            shuffle.shuffle(jobs)
            results = {fonts: {} for fonts in envs}
            for fonts, name in jobs:
                results[fonts][name] = run_once(build, watch, name, envs[fonts])
                time.sleep(0.05)
            if number > 0:
                rounds.append(results)
        print(file=sys.stderr)
        print(f"{args.runs} runs each, medians; ratios are medians of the ratios in each round, "
              "with their quartiles.")
        print()
        print(table(rounds, list(envs)))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
