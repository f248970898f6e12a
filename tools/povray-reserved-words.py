#!/usr/bin/env python3
# Prints the words POV-Ray keeps for its language, one a line: every word of
# Debian's include files and sample scenes that povray refuses to #declare.
# Run it after a new POV-Ray and put its answer in src/machine/povray_words.cpp.
# It asks povray once for each of some 12,000 words; povray's front end
# sleeps rather than works, so many are asked at once.
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

FOLDERS = ['/usr/share/povray-3.7/include', '/usr/share/povray-3.7/scenes',
           '/usr/share/doc/povray-examples']


def candidates():
    words = set()
    for folder in FOLDERS:
        for where, _, files in os.walk(folder):
            for name in files:
                with open(os.path.join(where, name), 'rb') as f:
                    words.update(re.findall(r'\b[a-z_][a-z0-9_]*\b', f.read().decode('latin1')))
    return sorted(w for w in words if len(w) < 40)


def refused(word, work):
    folder = tempfile.mkdtemp(dir=work)
    with open(os.path.join(folder, 't.pov'), 'w') as scene:
        scene.write('#declare %s = 1;\n#debug "ok\\n"\n' % word)
    run = subprocess.run(['povray', '+It.pov', '-D', '-F', '+W1', '+H1', '-V'], cwd=folder,
                         capture_output=True, timeout=60)
    return run.returncode != 0 or b'Parse Error' in run.stdout + run.stderr


def main():
    words = candidates()
    print('%d words to ask about' % len(words), file=sys.stderr)
    with tempfile.TemporaryDirectory() as work:
        with concurrent.futures.ThreadPoolExecutor(24) as pool:
            answers = pool.map(lambda word: refused(word, work), words)
            print('\n'.join(w for w, no in zip(words, answers) if no))


main()
