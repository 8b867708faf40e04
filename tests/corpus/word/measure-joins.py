#!/usr/bin/env python3
"""Runs every join of the join corpus (joins.txt) with the Word join
(through tessellon-run) and checks each joined file against the office's PDF
export of its sources: every word that a source reported joined shows (the
first one joined with its headers and footers, later ones without: they run
on under the first one's) must be shown in the joined file.

    python3 tests/corpus/word/measure-joins.py [-j JOBS] BUILD_DIR [CORPUS_DIR] [WORK_DIR]

BUILD_DIR holds tessellon-run and tess-word-joinmethods (a Release build);
CORPUS_DIR is where fetch-joins.sh put the files. Prints one line per join
and the totals: sources joined and right, sources that failed visibly (by
reason), and wrong ones (reported joined but words lost, or a joined file
left where no source was joined). JOBS joins (1 when not given) run at a
time, each with an office of its own.
"""
import json, os, re, shutil, subprocess, sys
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from joins import read_joins  # noqa: E402
from pdfwords import lost_words  # noqa: E402

args = sys.argv[1:]
jobs = 1
if args[:1] == ['-j']:
    jobs = int(args[1])
    args = args[2:]
build = args[0]
corpus = args[1] if len(args) > 1 else '/work/corpus/word/join'
work = args[2] if len(args) > 2 else '/work/corpus/word/joinwork'
runner = os.path.join(build, 'tessellon-run')
tool = os.path.join(build, 'tess-word-joinmethods')

shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
joins = read_joins(None, corpus)


def exported(path, folder):
    # Where tess-word-joinmethods puts a document's PDF.
    return os.path.join(folder, os.path.splitext(os.path.basename(path))[0] + '.pdf')


def export(kind, folder, files, password=''):
    extra = ['--password', password] if password else []
    subprocess.run([tool, kind, folder] + extra + files, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=1800)


for password in sorted({j.password for j in joins}):
    files = sorted({s for j in joins if j.password == password for s in j.sources})
    export('pdf', os.path.join(work, 'full'), files, password)
    export('bodies', os.path.join(work, 'bodies'), files, password)

totals = Counter()
reasons = Counter()


def measure(k, j):
    """Runs one join; returns its report lines, its totals and its failure reasons."""
    count = Counter()
    why_failed = Counter()
    out = os.path.join(work, 'out', f'join{k:02d}.{j.ext}')
    os.makedirs(os.path.dirname(out), exist_ok=True)
    cfg = os.path.join(work, f'cfg{k:02d}.json')
    with open(cfg, 'w') as f:
        json.dump({'SaveFilePath': out, 'WholePage': True, 'FileHasPassword': bool(j.password),
                   'FilePassword': j.password}, f)
    run = subprocess.run([runner, 'wordJoin', cfg] + j.sources, capture_output=True, timeout=3600)
    ends = [l.split('\t') for l in run.stdout.decode('utf-8', 'replace').splitlines() if l.startswith('10012\t')]
    joined = [e[2][len('合并文件成功。'):] for e in ends if e[1] == '0']
    failed = [e[2] for e in ends if e[1] != '0']
    for m in failed:
        why = re.search(r'（(.*)）$', m)
        why_failed[why.group(1) if why else 'no reason'] += 1
    count['sources'] += len(j.sources)
    count['failed'] += len(failed)
    note = ''
    if not joined:
        if os.path.exists(out):
            count['wrong'] += 1
            note = 'a joined file, though no source was joined'
    else:
        shown = os.path.join(work, 'joined', f'{k:02d}')
        export('pdf', shown, [out], j.password)
        refs = [exported(joined[0], os.path.join(work, 'full'))] + [exported(s, os.path.join(work, 'bodies')) for s in joined[1:]]
        lost = lost_words(exported(out, shown), refs, j.sources + [out])
        if not all(os.path.exists(r) for r in refs):
            # A source without its own PDF cannot be judged: not counted right.
            count['wrong'] += len(joined)
            note = 'no PDF of a source'
        elif lost is None:
            count['wrong'] += len(joined)
            note = 'no PDF of the joined file'
        else:
            bad = [(joined[i], l) for i, l in enumerate(lost) if l]
            count['wrong'] += len(bad)
            count['right'] += len(joined) - len(bad)
            note = '; '.join(f'{os.path.basename(s)} lost {len(l)}: {" ".join(l[:6])}' for s, l in bad)
    lines = [f'join {k:2d} (line {j.line}) .{j.ext}{" password" if j.password else ""}: {len(j.sources)} sources, '
             f'{len(joined)} joined, {len(failed)} failed {note}']
    lines += ['    ' + m.replace(corpus + '/', '') for m in failed]
    return lines, count, why_failed


with ThreadPoolExecutor(max_workers=jobs) as pool:
    for lines, count, why_failed in pool.map(lambda kj: measure(*kj), enumerate(joins)):
        print('\n'.join(lines), flush=True)
        totals.update(count)
        reasons.update(why_failed)

print(f'\nsources {totals["sources"]}: joined and right {totals["right"]}, failed visibly {totals["failed"]}, '
      f'wrong {totals["wrong"]}')
for why, n in reasons.most_common():
    print(f'  {n:3d}  {why}')
