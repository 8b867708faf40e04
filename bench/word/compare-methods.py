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

build, work, docs = sys.argv[1], sys.argv[2], sys.argv[3:]
tool = os.path.join(build, 'tess-word-methods')
soffice = '/usr/lib/libreoffice/program/soffice'
profile = 'file://' + os.path.join(work, 'profile')
methods = ['delete', 'model']


def pdf_name(path, outdir):
    return os.path.join(outdir, os.path.splitext(os.path.basename(path))[0] + '.pdf')


def to_pdf(files, outdir):
    os.makedirs(outdir, exist_ok=True)
    for _ in range(3):
        todo = [f for f in files if not os.path.exists(pdf_name(f, outdir))]
        if not todo:
            break
        subprocess.run([soffice, '--headless', '--norestore', '-env:UserInstallation=' + profile,
                        '--convert-to', 'pdf', '--outdir', outdir] + todo,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=1800)


def pages_of(pdf):
    if not os.path.exists(pdf):
        return None
    out = subprocess.run(['pdftotext', '-enc', 'UTF-8', pdf, '-'], capture_output=True).stdout.decode('utf-8', 'replace')
    pages = out.split('\f')
    if pages and pages[-1].strip() == '':
        pages = pages[:-1]
    return [re.sub(r'\s+', '', p) for p in pages]


def without_numbers(pages):
    return None if pages is None else [
        re.sub(r'\d+', '', re.sub(r'/(?:[\w.\-]+/)*[\w.\-]+\.(?:docx?|odt|DOCX?)', '#', p)) for p in pages]


shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
srcpdf = os.path.join(work, 'srcpdf')
to_pdf(docs, srcpdf)
totals = {m: {'right': 0, 'failed': 0, 'wrong': 0, 'times': [], 'loads': [], 'cpu': 0.0, 'docs': 0} for m in methods}
for k, doc in enumerate(docs):
    name = os.path.basename(doc)
    srcpages = pages_of(pdf_name(doc, srcpdf))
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
        to_pdf(written, partpdf)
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
            first, last = map(int, re.search(r'\.\d+-(\d+)-(\d+)\.[^.]*$', path).groups())
            got = pages_of(pdf_name(path, partpdf))
            want = srcpages[first - 1:last]
            if got is not None:
                own = os.path.basename(path)
                got = [g.replace(own, name).replace(os.path.splitext(own)[0], os.path.splitext(name)[0]) for g in got]
            if got == want or (got is not None and without_numbers(got) == without_numbers(want)):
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
