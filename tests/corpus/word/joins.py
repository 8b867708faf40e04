"""The join corpus as a list: joins.txt read against join-files.txt."""
import os
from collections import namedtuple

HERE = os.path.dirname(os.path.abspath(__file__))
Join = namedtuple('Join', 'sources ext password line')


def read_joins(joins_txt=None, corpus=None):
    """Each join of joins_txt with its sources as paths under corpus (where
    fetch-joins.sh extracted join-files.txt), its output extension and its
    password."""
    joins_txt = joins_txt or os.path.join(HERE, 'joins.txt')
    corpus = corpus or '/work/corpus/word/join'
    by_name = {}
    with open(os.path.join(HERE, 'join-files.txt')) as f:
        for line in f:
            if line.strip():
                repo, path = line.split()
                by_name[os.path.basename(path)] = os.path.join(
                    corpus, repo.split('+')[0] + '__' + path.replace('/', '_'))
    joins = []
    with open(joins_txt) as f:
        for n, line in enumerate(f, 1):
            words = line.split('#')[0].split()
            if not words:
                continue
            opts = dict(w.split('=', 1) for w in words if '=' in w)
            names = [w for w in words if '=' not in w]
            joins.append(Join([by_name[w] for w in names], opts.get('out', 'docx'), opts.get('password', ''), n))
    return joins
