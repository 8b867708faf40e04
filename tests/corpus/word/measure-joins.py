#!/usr/bin/env python3
"""Runs every join of the join corpus (joins.txt) with the Word join
(through tessellon-run) and checks each joined file against the office's PDF
export of its sources: every word that a source reported joined shows (the
first one joined with its headers and footers, later ones without: they run
on under the first one's) must be shown in the joined file.

    python3 tests/corpus/word/measure-joins.py BUILD_DIR [CORPUS_DIR] [WORK_DIR]

BUILD_DIR holds tessellon-run and tess-word-joinmethods (a Release build);
CORPUS_DIR is where fetch-joins.sh put the files. Prints one line per join
and the totals: sources joined and right, sources that failed visibly (by
reason), and wrong ones (reported joined but words lost, or a joined file
left where no source was joined).
"""
import json, os, re, shutil, subprocess, sys
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from joins import read_joins  # noqa: E402
from pdfpages import pdf_name  # noqa: E402
from pdfwords import lost_words  # noqa: E402

build = sys.argv[1]
corpus = sys.argv[2] if len(sys.argv) > 2 else '/work/corpus/word/join'
work = sys.argv[3] if len(sys.argv) > 3 else '/work/corpus/word/joinwork'
runner = os.path.join(build, 'tessellon-run')
tool = os.path.join(build, 'tess-word-joinmethods')

shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
joins = read_joins(None, corpus)


def export(kind, folder, files, password=''):
    extra = ['--password', password] if password else []
    subprocess.run([tool, kind, folder] + extra + files, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=1800)


for password in sorted({j.password for j in joins}):
    files = sorted({s for j in joins if j.password == password for s in j.sources})
    export('pdf', os.path.join(work, 'full'), files, password)
    export('bodies', os.path.join(work, 'bodies'), files, password)

totals = Counter()
reasons = Counter()
for k, j in enumerate(joins):
    out = os.path.join(work, 'out', f'join{k:02d}.{j.ext}')
    os.makedirs(os.path.dirname(out), exist_ok=True)
    cfg = os.path.join(work, 'cfg.json')
    with open(cfg, 'w') as f:
        json.dump({'SaveFilePath': out, 'WholePage': True, 'FileHasPassword': bool(j.password),
                   'FilePassword': j.password}, f)
    run = subprocess.run([runner, 'wordJoin', cfg] + j.sources, capture_output=True, timeout=3600)
    ends = [l.split('\t') for l in run.stdout.decode('utf-8', 'replace').splitlines() if l.startswith('10012\t')]
    joined = [e[2][len('合并文件成功。'):] for e in ends if e[1] == '0']
    failed = [e[2] for e in ends if e[1] != '0']
    for m in failed:
        why = re.search(r'（(.*)）$', m)
        reasons[why.group(1) if why else 'no reason'] += 1
    totals['sources'] += len(j.sources)
    totals['failed'] += len(failed)
    note = ''
    if not joined:
        if os.path.exists(out):
            totals['wrong'] += 1
            note = 'a joined file, though no source was joined'
    else:
        export('pdf', os.path.join(work, 'joined'), [out], j.password)
        refs = [pdf_name(joined[0], os.path.join(work, 'full'))] + [pdf_name(s, os.path.join(work, 'bodies')) for s in joined[1:]]
        lost = lost_words(pdf_name(out, os.path.join(work, 'joined')), refs, j.sources + [out])
        if lost is None:
            totals['wrong'] += len(joined)
            note = 'no PDF of the joined file'
        else:
            bad = [(joined[i], l) for i, l in enumerate(lost) if l]
            totals['wrong'] += len(bad)
            totals['right'] += len(joined) - len(bad)
            note = '; '.join(f'{os.path.basename(s)} lost {len(l)}: {" ".join(l[:6])}' for s, l in bad)
    print(f'join {k:2d} (line {j.line}) .{j.ext}{" password" if j.password else ""}: {len(j.sources)} sources, '
          f'{len(joined)} joined, {len(failed)} failed {note}', flush=True)
    for m in failed:
        print('    ' + m.replace(corpus + '/', ''))

print(f'\nsources {totals["sources"]}: joined and right {totals["right"]}, failed visibly {totals["failed"]}, '
      f'wrong {totals["wrong"]}')
for why, n in reasons.most_common():
    print(f'  {n:3d}  {why}')
