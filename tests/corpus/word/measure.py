#!/usr/bin/env python3
"""Splits every corpus document into about three runs of pages with the Word
split (through tessellon-run) and checks each part on its own, against the
office's PDF export of the source: a part is right when its PDF has the
planned number of pages and each page holds the text of the source's page
at that place (blanks and digits aside: page-number fields count the
part's own pages; file-name fields show the part's name and path).

    python3 tests/corpus/word/measure.py BUILD_DIR [CORPUS_DIR] [WORK_DIR]

Prints one line per document and the totals: right parts, parts that failed
visibly (failure message, no file left) and wrong parts (reported written
but not right, or a failed part left on disk).
"""
import json, math, os, re, shutil, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pdfpages import pdf_name, to_pdf, pages_of, part_matches  # noqa: E402

build = sys.argv[1]
corpus = sys.argv[2] if len(sys.argv) > 2 else '/work/corpus/word/src'
work = sys.argv[3] if len(sys.argv) > 3 else '/work/corpus/word/work'
runner = os.path.join(build, 'tessellon-run')
profile = 'file://' + os.path.join(work, 'profile')

shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
names = sorted(os.listdir(corpus))[:int(os.environ.get('LIMIT', '100000'))]
srcpdfdir = os.path.join(work, 'srcpdf')
to_pdf([os.path.join(corpus, n) for n in names], srcpdfdir, profile)
totals = {'right': 0, 'failed': 0, 'wrong': 0, 'docs': 0, 'unopened': 0}
for name in names:
    src = os.path.join(corpus, name)
    srcpages = pages_of(pdf_name(src, srcpdfdir))
    if not srcpages or len(srcpages) < 2:
        print(f'{name}: the office exports no pages of several; skipped')
        continue
    n = len(srcpages)
    totals['docs'] += 1
    outdir = os.path.join(work, 'out', name)
    os.makedirs(outdir)
    cfg = os.path.join(work, 'cfg.json')
    with open(cfg, 'w') as f:
        json.dump({'SavePath': outdir, 'WholePage': True, 'EachPage': True, 'EachCount': math.ceil(n / 3)}, f)
    run = subprocess.run([runner, 'wordSplit', cfg, src], capture_output=True, timeout=1800)
    lines = run.stdout.decode('utf-8', 'replace').splitlines()
    msgs = [l.split('\t', 2)[2] for l in lines if l.startswith('10003\t')]
    right = failed = wrong = 0
    notes = []
    partpdfdir = os.path.join(work, 'partpdf', name)
    to_pdf([m[len('分割文件成功。'):] for m in msgs if m.startswith('分割文件成功。')], partpdfdir, profile)
    for m in msgs:
        if m.startswith('打开文件失败。'):
            totals['unopened'] += 1
            notes.append(m)
        elif m.startswith('分割文件失败。'):
            path = m[len('分割文件失败。'):].split('（')[0]
            if os.path.exists(path):
                wrong += 1
                notes.append('left on disk: ' + m)
            else:
                failed += 1
                notes.append(m)
        elif m.startswith('分割文件成功。'):
            path = m[len('分割文件成功。'):]
            same, first, got, want = part_matches(path, name, srcpages, partpdfdir)
            if same:
                right += 1
            else:
                wrong += 1
                detail = 'no PDF' if got is None else f'{len(got)} pages, {len(want)} planned'
                if got is not None and len(got) == len(want):
                    bad = [i + first for i in range(len(got)) if got[i] != want[i]]
                    detail += f', differing source pages {bad[:5]}'
                notes.append(f'wrong: {os.path.basename(path)} ({detail})')
    totals['right'] += right
    totals['failed'] += failed
    totals['wrong'] += wrong
    print(f'{name}: {n} pages, right {right}, failed {failed}, wrong {wrong}', *[' | ' + x for x in notes[:4]])
    sys.stdout.flush()
print('TOTAL documents {docs} (not opened {unopened}): parts right {right}, failed visibly {failed}, wrong {wrong}'.format(**totals))
