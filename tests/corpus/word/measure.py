#!/usr/bin/env python3
"""Splits every corpus document into about three runs of pages with the Word
split (through tessellon-run) and checks each part on its own, against the
office's PDF export of the source (see pdfpages.judge_part): a part is right
when its pages show the source's pages it names, page for page (blanks and
digits aside: page-number fields count the part's own pages; file-name
fields show the part's name; headers and footers as the source shows them
on some page: the first page's, a left or a right one as the part's own
page position calls for), or, where a table row ran over a cut and went
whole into the part where it begins, when its text runs on as the source's
from where the part before it ended (its letters, in the order the pages
draw them: a table cell by cell).

    python3 tests/corpus/word/measure.py BUILD_DIR [CORPUS_DIR] [WORK_DIR]

JOBS (default 3) documents are worked on at once, each with an office
profile of its own. Prints one line per document, the totals (right parts,
parts that failed visibly: failure message, no file left; wrong parts:
reported written but not right, a failed part left on disk, or runs of
parts that lose or repeat text between them), and the failures counted by
reason.
"""
import collections, concurrent.futures, json, math, os, re, shutil, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pdfpages import pdf_name, to_pdf, page_sides, judge_part, letters  # noqa: E402

build = sys.argv[1]
corpus = sys.argv[2] if len(sys.argv) > 2 else '/work/corpus/word/src'
work = sys.argv[3] if len(sys.argv) > 3 else '/work/corpus/word/work'
jobs = int(os.environ.get('JOBS', '3'))
runner = os.path.join(build, 'tessellon-run')


def profile(i):
    return 'file://' + os.path.join(work, 'profile%d' % i)


def reason_of(message):
    """A failure's reason without its paths and numbers, to count by."""
    m = re.search(r'（(.*)）$', message)
    reason = m.group(1) if m else '(no reason given)'
    reason = re.sub(r'/\S+', '#', reason)
    return re.sub(r'\d+', 'N', reason)


def measure(name, worker):
    src = os.path.join(corpus, name)
    srcpages = page_sides(pdf_name(src, os.path.join(work, 'srcpdf')))
    srcdrawn = page_sides(pdf_name(src, os.path.join(work, 'srcpdf')), raw=True)
    if srcdrawn is not None and len(srcdrawn) != len(srcpages):
        srcdrawn = None
    if not srcpages or len(srcpages) < 2:
        return name, None, [f'{name}: the office exports no pages of several; skipped'], []
    n = len(srcpages)
    outdir = os.path.join(work, 'out', name)
    os.makedirs(outdir)
    cfg = os.path.join(work, 'cfg-%s.json' % name)
    with open(cfg, 'w') as f:
        json.dump({'SavePath': outdir, 'WholePage': True, 'EachPage': True, 'EachCount': math.ceil(n / 3)}, f)
    try:
        run = subprocess.run([runner, 'wordSplit', cfg, src], capture_output=True, timeout=1800)
    except subprocess.TimeoutExpired:
        # Too slow to be of use: every part counts as failed, and the run goes on.
        parts = math.ceil(n / math.ceil(n / 3))
        return name, dict(collections.Counter(failed=parts), n=n), [
            f'{name}: {n} pages, right 0, failed {parts}, wrong 0 | timed out after 1800 s'], ['timed out after 1800 s'] * parts
    lines = run.stdout.decode('utf-8', 'replace').splitlines()
    msgs = [l.split('\t', 2)[2] for l in lines if l.startswith('10003\t')]
    counts = collections.Counter()
    notes, reasons = [], []
    partpdfdir = os.path.join(work, 'partpdf', name)
    to_pdf([m[len('分割文件成功。'):] for m in msgs if m.startswith('分割文件成功。')], partpdfdir, profile(worker))
    spans = []  # (first, last, start, end) of each part written right, in text offsets
    bodies = [b for b, _ in (srcdrawn or srcpages)]
    # Pages that lie all inside a row written whole into another part: that
    # part's text may run on over them.
    row_end = {}
    for m in msgs:
        whole = re.search(r'-(\d+)-(\d+)\.[^.（]*（所含的页都在从第\d+页开始的一个表格行之内，此行已整行写入(\S+?)，', m)
        if whole:
            row_end[whole.group(3)] = max(row_end.get(whole.group(3), 0), int(whole.group(2)))
    for m in msgs:
        if m.startswith('打开文件失败。'):
            counts['unopened'] += 1
            notes.append(m)
            reasons.append('打开文件失败：' + reason_of(m))
        elif m.startswith('分割文件失败。'):
            path = m[len('分割文件失败。'):].split('（')[0]
            if os.path.exists(path):
                counts['wrong'] += 1
                notes.append('left on disk: ' + m)
            else:
                counts['failed'] += 1
                notes.append(m)
                reasons.append(reason_of(m))
        elif m.startswith('分割文件成功。'):
            path = m[len('分割文件成功。'):]
            r = judge_part(path, name, srcpages, partpdfdir, source_drawn=srcdrawn, row_end=row_end.get(path))
            if r['same']:
                counts['right'] += 1
                if r['how'] == 'flow':
                    counts['flow'] += 1
                spans.append((path, r))
            else:
                counts['wrong'] += 1
                got, want = r['got'], r['want']
                detail = 'no PDF' if got is None else f'{len(got)} pages, {len(want)} planned'
                if got is not None and len(got) == len(want):
                    bad = [i + r['first'] for i in range(len(got)) if got[i] != want[i]]
                    detail += f', differing source pages {bad[:5]}'
                notes.append(f'wrong: {os.path.basename(path)} ({detail})')
    # Neighbouring parts meet where one ends: a row moved across a cut is in
    # exactly one of them. (Offsets of page-for-page parts: their pages' own.)
    offsets = [0]
    for b in bodies:
        offsets.append(offsets[-1] + len(letters(b)))
    placed = {}
    for path, r in spans:
        first, last = r['pages'][0], r['pages'][-1]
        placed[first] = (last, r.get('start', offsets[first - 1]), r.get('end', offsets[last]), path)
    for first, (last, start, end, path) in placed.items():
        after = placed.get(last + 1)
        if after and after[1] != end:
            counts['right'] -= 1
            counts['wrong'] += 1
            notes.append(f'wrong: {os.path.basename(path)} and the next part do not meet ({end} / {after[1]})')
    return name, dict(counts, n=n), [f'{name}: {n} pages, right {counts["right"]}, failed {counts["failed"]}, '
                                     f'wrong {counts["wrong"]}' + ''.join(' | ' + x for x in notes[:4])], reasons


def main():
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    names = sorted(os.listdir(corpus))[:int(os.environ.get('LIMIT', '100000'))]
    srcpdfdir = os.path.join(work, 'srcpdf')
    chunks = [names[i::jobs] for i in range(jobs)]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        list(pool.map(lambda i: to_pdf([os.path.join(corpus, n) for n in chunks[i]], srcpdfdir, profile(i)), range(jobs)))
    totals = collections.Counter()
    reasons = collections.Counter()
    free = list(range(jobs))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        def task(name):
            worker = free.pop()
            try:
                return measure(name, worker)
            finally:
                free.append(worker)
        for name, counts, lines, why in pool.map(task, names):
            for line in lines:
                print(line)
            sys.stdout.flush()
            if counts is None:
                continue
            totals['docs'] += 1
            totals.update({k: v for k, v in counts.items() if k != 'n'})
            reasons.update(why)
    parts = totals['right'] + totals['failed'] + totals['wrong']
    print('TOTAL documents {} (not opened {}): parts {}, right {} ({:.1f}%, {} of them by a row moved across a cut), '
          'failed visibly {}, wrong {}'.format(totals['docs'], totals['unopened'], parts, totals['right'],
                                               100.0 * totals['right'] / max(parts, 1), totals['flow'],
                                               totals['failed'], totals['wrong']))
    print('FAILURES BY REASON')
    for reason, count in reasons.most_common():
        print(f'{count:5d}  {reason}')


main()
