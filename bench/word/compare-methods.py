#!/usr/bin/env python3
"""Compares the Word split's two cutting methods on the same documents:
deleting the other pages from a copy ("delete") and building each part from
the runs of its pages inside the office ("model"), both through
tess-word-methods, whose parts pass the split's own after-save check or are
deleted as failed. Each document is split into about three runs of pages;
every part left is then compared with the office's PDF export of the source
(as tests/corpus/word/measure.py does): right, or wrong.

    python3 bench/word/compare-methods.py BUILD_DIR WORK_DIR DOCUMENT...

BUILD_DIR holds tess-word-methods (a Release build for meaningful times);
`tess-word-methods gen DIR` writes the generated hard cases to split, and
tests/corpus/word/fetch.sh fetches the public corpus.

Prints one line per document and method, then per method: parts right,
failed visibly, wrong, the median time to make a part, and the load (open,
count and read the source's pages) per document. The methods run in turn on
each document, the first one alternating.
"""
import math, os, re, resource, shutil, statistics, subprocess, sys, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'corpus', 'word'))
from pdfpages import pdf_name, to_pdf, page_sides, part_matches  # noqa: E402

build, work, docs = sys.argv[1], sys.argv[2], sys.argv[3:]
tool = os.path.join(build, 'tess-word-methods')
profile = 'file://' + os.path.join(work, 'profile')
methods = ['delete', 'model']

shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
srcpdf = os.path.join(work, 'srcpdf')
to_pdf(docs, srcpdf, profile)
totals = {m: {'right': 0, 'failed': 0, 'wrong': 0, 'times': [], 'loads': [], 'cpu': 0.0, 'docs': 0} for m in methods}
for k, doc in enumerate(docs):
    name = os.path.basename(doc)
    srcpages = page_sides(pdf_name(doc, srcpdf))
    if not srcpages or len(srcpages) < 2:
        print(f'{name}: the office exports no pages of several; skipped')
        continue
    count = math.ceil(len(srcpages) / 3)
    for method in (methods if k % 2 == 0 else methods[::-1]):
        t = totals[method]
        outdir = os.path.join(work, method, name)
        os.makedirs(outdir)
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        try:
            run = subprocess.run([tool, method, doc, outdir, str(count)], capture_output=True, timeout=900)
            lines = run.stdout.decode('utf-8', 'replace').splitlines()
        except subprocess.TimeoutExpired:
            lines = ['TIMEOUT']
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        t['cpu'] += (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        parts = [l.split('\t') for l in lines if l.startswith('PART\t')]
        for l in lines:
            if l.startswith('LOAD\t'):
                t['loads'].append(float(l.split('\t')[1]))
        t['docs'] += 1
        written = [p[2] for p in parts if p[1] == 'right']
        partpdf = os.path.join(work, 'partpdf', method, name)
        to_pdf(written, partpdf, profile)
        right = failed = wrong = 0
        notes = []
        for p in parts:
            status, path, make = p[1], p[2], float(p[3])
            t['times'].append(make)
            if status == 'failed':
                if os.path.exists(path):
                    wrong += 1
                    notes.append('left on disk ' + os.path.basename(path))
                else:
                    failed += 1
                    notes.append(p[5][:80])
                continue
            same, first, got, want = part_matches(path, name, srcpages, partpdf)
            if same:
                right += 1
            else:
                wrong += 1
                notes.append('wrong ' + os.path.basename(path))
        if not parts:
            notes.append(' '.join(lines[-1:])[:80] or 'no output')
        t['right'] += right
        t['failed'] += failed
        t['wrong'] += wrong
        print(f'{name} [{method}]: {len(srcpages)} pages, right {right}, failed {failed}, wrong {wrong}',
              *[' | ' + x for x in notes[:3]])
        sys.stdout.flush()
print('load average:', open('/proc/loadavg').read().split()[:3])
for m in methods:
    t = totals[m]
    med = statistics.median(t['times']) if t['times'] else 0
    mean = statistics.mean(t['times']) if t['times'] else 0
    load = statistics.median(t['loads']) if t['loads'] else 0
    print(f'{m}: documents {t["docs"]}, parts right {t["right"]}, failed visibly {t["failed"]}, wrong {t["wrong"]}; '
          f'make per part median {med:.2f} s, mean {mean:.2f} s; source load median {load:.2f} s; '
          f'CPU of all runs {t["cpu"]:.1f} s')
