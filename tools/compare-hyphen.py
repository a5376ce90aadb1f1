#!/usr/bin/python3
"""Compares the suggested syllables with the hyphenation patterns of hyphen-pl.

For every word of the split test's table (tst_pakiet spokenSplit: the bundled
pack and the words a child meets), prints our split ("wyrazogram-pakiet
podziel") next to the one the patterns allow, and how many agree. The patterns
are read with the shortest first and last piece at 1 letter (their own
default keeps 2 at each end, a typesetting choice), so that what is compared
is where the word breaks, not how close to its edges.

Needs the hyphen-pl and python3-pyphen packages, for this measurement only.

    tools/compare-hyphen.py [BUILD_DIR]     (default: build)
"""

import os
import subprocess
import sys

import pyphen

PATTERNS = "/usr/share/hyphen/hyph_pl_PL.dic"


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    tags = subprocess.run([os.path.join(build, "tests", "tst_pakiet"), "-datatags"], env=env,
                          capture_output=True, text=True, check=True).stdout
    words = []
    for line in tags.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] == "spokenSplit":
            word = parts[2].removesuffix(".jpg").replace("-", "")
            if word not in words:
                words.append(word)
    patterns = pyphen.Pyphen(filename=PATTERNS, left=1, right=1)
    tool = os.path.join(build, "pakiet", "wyrazogram-pakiet")
    agree = 0
    for word in words:
        ours = subprocess.run([tool, "podziel", "--", word], env=env, capture_output=True,
                              text=True).stdout.split("\n")[0]
        theirs = patterns.inserted(word)
        same = ours == theirs
        agree += same
        print(f"{word:<16}{ours:<20}{theirs:<20}{'' if same else 'inne'}")
    print(f"zgodnych: {agree} z {len(words)}")


if __name__ == "__main__":
    main()
