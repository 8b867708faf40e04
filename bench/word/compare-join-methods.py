#!/usr/bin/env python3
"""Compares the Word join's ways of putting a document into the joined one,
through tess-word-joinmethods: the office reading each source into the
joined document ("url"), or opening each source and carrying its text over
by the office's own transfer between two views ("transfer"); each either
into a new document or ("+base") into an untitled copy of the first source.
Every joined document is then read as the office's PDF export shows it: a
word that a source shows (the first source with its headers and footers,
later ones without) and the joined document does not is lost.

    python3 bench/word/compare-join-methods.py BUILD_DIR WORK_DIR [JOINS_TXT [CORPUS_DIR]]

JOINS_TXT (default: the join corpus, tests/corpus/word/joins.txt) holds one
join per line as joins.py reads it; CORPUS_DIR is where
tests/corpus/word/fetch-joins.sh put its files. Prints per join and method
the words lost and the time, then per method: joins with nothing lost,
words lost and the median time per document.
"""
import os, shutil, statistics, subprocess, sys, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'corpus', 'word'))
from pdfpages import pdf_name, to_pdf  # noqa: E402
from pdfwords import lost_words  # noqa: E402
from joins import read_joins  # noqa: E402

build, work = sys.argv[1:3]
joins = read_joins(*sys.argv[3:5])
tool = os.path.join(build, 'tess-word-joinmethods')
profile = 'file://' + os.path.join(work, 'profile')
methods = [('url', []), ('url+base', ['--base']), ('odt+base', ['--base']), ('transfer+base', ['--base']),
           ('auto+base', ['--base'])]
only = os.environ.get('METHODS')
if only:
    methods = [m for m in methods if m[0] in only.split(',')]

shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
sources = sorted({s for j in joins for s in j.sources})
full, bodies = os.path.join(work, 'full'), os.path.join(work, 'bodies')
to_pdf(sources, full, profile)
subprocess.run([tool, 'bodies', bodies] + sources, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

totals = {m: {'clean': 0, 'lost': 0, 'times': []} for m, _ in methods}
for k, j in enumerate(joins):
    join = j.sources
    refs = [pdf_name(join[0], full)] + [pdf_name(s, bodies) for s in join[1:]]
    for method, extra in methods:
        out = os.path.join(work, f'j{k:02d}-{method}.{j.ext}')
        t = time.monotonic()
        run = subprocess.run([tool, method.split('+')[0]] + extra + (['--password', j.password] if j.password else []) + [out] + join, capture_output=True, timeout=1800)
        secs = time.monotonic() - t
        failed = [l for l in run.stdout.decode('utf-8', 'replace').splitlines() if '\tfailed' in l]
        pdfdir = os.path.join(work, 'joined')
        to_pdf([out], pdfdir, profile)
        lost = lost_words(pdf_name(out, pdfdir), refs, join + [out])
        n = sum(len(l) for l in lost) if lost is not None else -1
        totals[method]['times'].append(secs / len(join))
        if n == 0 and not failed:
            totals[method]['clean'] += 1
        totals[method]['lost'] += max(n, 0)
        detail = '; '.join(f'{os.path.basename(join[i])}: {" ".join(l[:8])}' for i, l in enumerate(lost or []) if l)
        print(f'join {k:2d} {method:14s} {secs:6.2f} s  lost {n:5d}  {"FAILED " + str(len(failed)) if failed else ""} {detail[:300]}', flush=True)

print(f'\n{"method":14s} {"joins clean":>12s} {"words lost":>11s} {"median s/doc":>13s}')
for method, _ in methods:
    t = totals[method]
    print(f'{method:14s} {t["clean"]:6d} of {len(joins):<3d} {t["lost"]:11d} {statistics.median(t["times"]):13.2f}')
