#!/usr/bin/env python3
"""Runs the PDF split and join (through tessellon-run) on every corpus PDF and
checks each output against its source with poppler and qpdf:

  single  split into single pages (runs of 10 above MAX_SINGLE pages)
  list    split by the page list "-2,4" (pages 1, 2 and 4 where they exist)
  cut     every page cut into 2 pieces stacked down the height
  rejoin  the single pages joined back into one document
  several the source, the next corpus file and the source again, joined

An output is right when its page count is the planned one and each page
shows the text of the source page it stands for (pdftotext, blanks aside)
and, for the first and last page, the same picture (pdftoppm at 12 dpi).
For every job: the exit status and rows agree, the output folder holds the
outputs alone, and the listed file is byte-identical afterwards.

    python3 tests/corpus/pdf/measure.py BUILD_DIR [CORPUS_DIR] [WORK_DIR]

Each job counts as one of: right; failed visibly with a reason; failed
without a reason (the message names the file and nothing else); wrong but
reported success; crashed (signal, sanitizer report or more than TIMEOUT
seconds). Prints one line per job that is not right and the totals.
"""
import hashlib, json, os, re, shutil, subprocess, sys
from concurrent.futures import ThreadPoolExecutor, as_completed

build = sys.argv[1]
corpus = sys.argv[2] if len(sys.argv) > 2 else '/work/corpus/pdf/src'
work = sys.argv[3] if len(sys.argv) > 3 else '/work/corpus/pdf/work'
runner = os.path.join(build, 'tessellon-run')
if not os.path.exists(runner):
    runner = os.path.join(build, 'tessellon-run')
TIMEOUT = int(os.environ.get('TIMEOUT', '300'))
JOBS = int(os.environ.get('JOBS', '3'))
MAX_SINGLE = int(os.environ.get('MAX_SINGLE', '60'))  # pages above: runs of 10


def sha(path):
    with open(path, 'rb') as f:
        return hashlib.sha256(f.read()).hexdigest()


def run(cmd, timeout=120):
    try:
        p = subprocess.run(cmd, capture_output=True, timeout=timeout)
        return p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        return 'timeout', b'', b''


# Passwords that the corpus projects' tests use; the first that opens a
# protected source is given to every job of that source.
PASSWORDS = ['foo', 'baz', 'user', 'view', 'openpassword', 'test', 'asdfasdf', 'password', 'attachment', 'userpass']


def password_of(pdf):
    rc, _, err = run(['qpdf', '--requires-password', pdf])
    if rc != 0:  # 0: needs one; 2: not encrypted; 3: owner password only
        return ''
    for p in PASSWORDS:
        if run(['qpdf', '--password=' + p, '--show-npages', pdf])[0] in (0, 3):
            return p
    return None


def npages(pdf, pw=''):
    rc, out, _ = run(['pdfinfo', '-opw', pw, '-upw', pw, pdf] if pw else ['pdfinfo', pdf])
    if rc != 0:
        return None
    m = re.search(rb'^Pages:\s+(\d+)', out, re.M)
    return int(m.group(1)) if m else None


def texts(pdf, pw=''):
    rc, out, _ = run(['pdftotext', '-q', '-enc', 'UTF-8'] + (['-opw', pw, '-upw', pw] if pw else []) + [pdf, '-'])
    if rc != 0:
        return None
    pages = out.decode('utf-8', 'replace').split('\f')
    if pages and pages[-1].strip() == '':
        pages = pages[:-1]
    return [re.sub(r'\s+', '', p) for p in pages]


def picture(pdf, page, pw=''):
    rc, out, _ = run(['pdftoppm', '-q', '-r', '12', '-gray', '-f', str(page), '-l', str(page)]
                     + (['-opw', pw, '-upw', pw] if pw else []) + [pdf])
    return out if rc == 0 else None


def page_name(base, width, number, first, last):
    z = lambda v: str(v).zfill(width)
    return '%s.%s-%s-%s.pdf' % (base, z(number), z(first), z(last))


def job(key, section, files, outdir, tag):
    cfg = os.path.join(outdir + '.json')
    with open(cfg, 'w') as f:
        json.dump(section, f)
    rc, out, err = run([runner, key, cfg] + files, timeout=TIMEOUT)
    lines = out.decode('utf-8', 'replace').splitlines()
    return rc, lines, err.decode('utf-8', 'replace')


def failure_kind(rc, lines, err):
    """None when the job reported success; else how it failed."""
    if rc == 'timeout':
        return 'crashed', 'timeout'
    if 'ERROR: AddressSanitizer' in err or 'runtime error:' in err or rc not in (0, 1):
        return 'crashed', 'rc=%s %s' % (rc, err.strip().splitlines()[-1:] if err.strip() else '')
    failed = [l for l in lines if l.split('\t')[1:2] and l.split('\t')[1].startswith('-')]
    if rc == 0 and not failed:
        return None
    msgs = [l.split('\t')[2] for l in failed if len(l.split('\t')) > 2]
    msg = msgs[-1] if msgs else ''
    # A reason stands after the file in full-width brackets, or is a sentence of its own.
    reason = '（' in msg or not re.search(r'[。]\S*$', msg) or msg.endswith('。')
    return ('failed' if reason else 'failed-noreason'), msg


class Checker:
    def __init__(self, src, ref_n, ref_text, outdir, pw):
        self.src, self.ref_n, self.ref_text, self.outdir, self.pw = src, ref_n, ref_text, outdir, pw
        self.problems = []

    def expect_pages(self, pdf, source_pages):
        """source_pages: 1-based source page numbers, in output order."""
        n = npages(pdf, self.pw)
        if n != len(source_pages):
            self.problems.append('%s: %s pages, not %d' % (os.path.basename(pdf), n, len(source_pages)))
            return
        if self.ref_text is not None:
            t = texts(pdf, self.pw)
            want = [self.ref_text[p - 1] if p - 1 < len(self.ref_text) else None for p in source_pages]
            if t is None or len(t) != len(want) or any(w is not None and a != w for a, w in zip(t, want)):
                bad = [i + 1 for i, (a, w) in enumerate(zip(t or [], want)) if w is not None and a != w]
                self.problems.append('%s: text differs on pages %s' % (os.path.basename(pdf), bad[:5] or '?'))
                return
        for out_page in sorted({1, len(source_pages)}):
            a = picture(pdf, out_page, self.pw)
            b = picture(self.src, source_pages[out_page - 1], self.pw)
            if a is not None and b is not None and a != b:
                self.problems.append('%s: page %d looks different' % (os.path.basename(pdf), out_page))
                return


def measure(index, name, next_name):
    src0 = os.path.join(corpus, name)
    base_dir = os.path.join(work, '%04d' % index)
    shutil.rmtree(base_dir, ignore_errors=True)
    indir = os.path.join(base_dir, 'in')
    os.makedirs(indir)
    # A plain name: the corpus names are long and the base name goes into every part.
    src = os.path.join(indir, 'doc.pdf')
    shutil.copyfile(src0, src)
    other = os.path.join(indir, 'other.pdf')
    shutil.copyfile(os.path.join(corpus, next_name), other)
    listed = {src: sha(src), other: sha(other)}

    pw = password_of(src)
    if pw is None:  # protected by a password none of the known ones opens
        pw = ''
    ref_n = npages(src, pw)
    ref_text = texts(src, pw) if ref_n is not None else None
    if ref_text is not None and len(ref_text) != ref_n:
        ref_text = None
    results = []

    def record(tag, rc, lines, err, outdir, expected, check):
        kind = failure_kind(rc, lines, err)
        problems = []
        for path, digest in listed.items():
            if not os.path.exists(path) or sha(path) != digest:
                problems.append('listed file changed: ' + os.path.basename(path))
        present = sorted(os.listdir(outdir)) if os.path.isdir(outdir) else []
        if kind is None:
            extra = [p for p in present if p not in expected]
            missing = [p for p in expected if p not in present]
            if extra or missing:
                problems.append('folder: extra %s missing %s' % (extra[:3], missing[:3]))
            else:
                c = Checker(src, ref_n, ref_text, outdir, pw)
                check(c)
                problems += c.problems
            if ref_n is None and not problems:
                problems.append('succeeded where poppler cannot read the source')
            results.append((tag, 'wrong' if problems else 'right', '; '.join(problems)))
        else:
            k, msg = kind
            # A failed job leaves no half-written part; whole parts before the failure may stay.
            debris = [p for p in present if not re.match(r'^doc\..*\.pdf$|^joined\.pdf$', p)]
            if debris or problems:
                k = 'wrong'
                msg += ' debris %s %s' % (debris[:3], problems)
            results.append((tag, k, msg))

    section = dict(WholePage=True, EachPage=False, EachCount=1, GapPage=False, GapCount=2, SpecialPage=False,
                   SpecialStr='', InPage=False, VerticalSplit=False, VerticalCount=2, HorizontalSplit=False,
                   HorizontalCount=2, FileHasPassword=bool(pw), FilePassword=pw, splitFiles=[src])

    # single pages (or runs of 10 for long documents)
    run_len = 1 if (ref_n or 0) <= MAX_SINGLE else 10
    out1 = os.path.join(base_dir, 'single')
    os.makedirs(out1)
    s = dict(section, EachPage=True, EachCount=run_len, SavePath=out1)
    rc, lines, err = job('pdfSplit', s, [src], out1, 'single')
    parts = []
    if ref_n:
        w = len(str(ref_n))
        for k, first in enumerate(range(1, ref_n + 1, run_len)):
            last = min(first + run_len - 1, ref_n)
            parts.append((page_name('doc', w, k + 1, first, last), list(range(first, last + 1))))

    def check_single(c):
        for nm, pages in parts:
            c.expect_pages(os.path.join(out1, nm), pages)
            if c.problems:
                return
    record('single', rc, lines, err, out1, [p for p, _ in parts], check_single)

    # page list
    out2 = os.path.join(base_dir, 'list')
    os.makedirs(out2)
    s = dict(section, SpecialPage=True, SpecialStr='-2,4', SavePath=out2)
    rc, lines, err = job('pdfSplit', s, [src], out2, 'list')
    listed_pages = [p for p in (1, 2, 4) if ref_n and p <= ref_n]
    exp2 = [page_name('doc', len(str(ref_n)), 1, listed_pages[0], listed_pages[-1])] if listed_pages else []
    record('list', rc, lines, err, out2, exp2,
           lambda c: c.expect_pages(os.path.join(out2, exp2[0]), listed_pages))

    # cut into two pieces down the height
    out3 = os.path.join(base_dir, 'cut')
    os.makedirs(out3)
    s = dict(section, WholePage=False, InPage=True, VerticalSplit=True, VerticalCount=2, SavePath=out3)
    rc, lines, err = job('pdfSplit', s, [src], out3, 'cut')
    exp3 = [page_name('doc', len(str(ref_n)), 1, 1, 2 * ref_n)] if ref_n else []

    def check_cut(c):
        n = npages(os.path.join(out3, exp3[0]), c.pw)
        if n != 2 * ref_n:
            c.problems.append('cut: %s pages, not %d' % (n, 2 * ref_n))
    record('cut', rc, lines, err, out3, exp3, check_cut)

    # the single pages joined back
    if parts and all(os.path.exists(os.path.join(out1, p)) for p, _ in parts):
        out4 = os.path.join(base_dir, 'rejoin')
        os.makedirs(out4)
        joined = os.path.join(out4, 'joined.pdf')
        files = [os.path.join(out1, p) for p, _ in parts]
        j = dict(WholePage=True, FileHasPassword=bool(pw), FilePassword=pw, SaveFilePath=joined, joinFiles=files)
        rc, lines, err = job('pdfJoin', j, files, out4, 'rejoin')
        record('rejoin', rc, lines, err, out4, ['joined.pdf'],
               lambda c: c.expect_pages(joined, list(range(1, ref_n + 1))))

    # several sources: this one, the next corpus file, this one again
    out5 = os.path.join(base_dir, 'several')
    os.makedirs(out5)
    joined = os.path.join(out5, 'joined.pdf')
    files = [src, other, src]
    j = dict(WholePage=True, FileHasPassword=bool(pw), FilePassword=pw, SaveFilePath=joined, joinFiles=files)
    rc, lines, err = job('pdfJoin', j, files, out5, 'several')
    other_n = npages(other)
    if other_n is None or password_of(other) != '':
        other_n = None  # the other source needs its own password: no joined reference

    def check_several(c):
        n = npages(joined, pw)
        if ref_n is None or other_n is None:
            return
        if n != 2 * ref_n + other_n:
            c.problems.append('joined: %s pages, not %d' % (n, 2 * ref_n + other_n))
            return
        t = texts(joined, pw)
        ts, to = ref_text, texts(other)
        if t is not None and ts is not None and to is not None and len(to) == other_n and t != ts + to + ts:
            c.problems.append('joined: text differs')
    record('several', rc, lines, err, out5, ['joined.pdf'], check_several)

    if os.environ.get('KEEP') is None and all(r[1] == 'right' for r in results):
        shutil.rmtree(base_dir, ignore_errors=True)
    return name, ref_n, results


def main():
    os.makedirs(work, exist_ok=True)
    names = sorted(os.listdir(corpus))[:int(os.environ.get('LIMIT', '100000'))]
    only = os.environ.get('ONLY')
    todo = [(i, n, names[(i + 1) % len(names)]) for i, n in enumerate(names) if not only or re.search(only, n)]
    tally = {}
    with ThreadPoolExecutor(JOBS) as pool:
        futures = [pool.submit(measure, *a) for a in todo]
        for future in as_completed(futures):
            name, ref_n, results = future.result()
            for tag, kind, msg in results:
                tally.setdefault(tag, {}).setdefault(kind, 0)
                tally[tag][kind] += 1
                if kind != 'right':
                    print('%-8s %-16s %s (%s pages): %s' % (tag, kind, name, ref_n, msg[:300]), flush=True)
    kinds = ['right', 'failed', 'failed-noreason', 'wrong', 'crashed']
    print('\n%-8s ' % 'job' + ' '.join('%16s' % k for k in kinds))
    for tag in ('single', 'list', 'cut', 'rejoin', 'several'):
        print('%-8s ' % tag + ' '.join('%16d' % tally.get(tag, {}).get(k, 0) for k in kinds))
    print('%-8s ' % 'all' + ' '.join('%16d' % sum(t.get(k, 0) for t in tally.values()) for k in kinds))


main()
