"""The words a document shows, from its PDF export read with pdftotext, and
which of a join's sources' words a joined document does not show. Shared by
the join corpus measure and the join method bench."""
import os, re, subprocess
from collections import Counter


def _normal(word):
    return re.sub(r'[ivx]+$', '', re.sub(r'\d', '', word))


def words(pdf, names=()):
    """The words of every page. Page numbers and note marks count on through
    a joined document: digits go, and so do the small roman numerals that
    mark endnotes, also where a mark sticks to the word before it (on both
    sides of a comparison alike). A hyphen, also one that breaks a word at a
    line end, joins what it stands between, as line breaks fall differently
    on a page of another width. A word holding one of the file names (as a
    file-name field shows it) is left out: a joined file shows its own."""
    return [w for w, _ in _words_and_halves(pdf, names)]


def _words_and_halves(pdf, names):
    """words(), each with the pieces that hyphens at line ends joined into
    it (one piece where there was none)."""
    out = subprocess.run(['pdftotext', '-enc', 'UTF-8', pdf, '-'], capture_output=True).stdout.decode('utf-8', 'replace')
    out = re.sub(r'[-\u2010\u2011\u00ad]\s*\n\s*', '\x00', out)
    out = re.sub(r'[-\u2010\u2011\u00ad]\s*', '', out)
    drop = [_normal(re.sub(r'[-\u2010\u2011\u00ad]', '', os.path.splitext(os.path.basename(n))[0])) for n in names]
    found = []
    for raw in re.findall(r'[\w\x00]+', out):
        halves = [_normal(h) for h in raw.split('\x00')]
        w = ''.join(halves)
        if w and not any(d and d in w for d in drop):
            found.append((w, [h for h in halves if h]))
    return found


def lost_words(joined_pdf, source_pdfs, names=()):
    """Per source, in order, the words its PDF shows that the joined PDF does
    not show (each word of the joined document counted for one source only);
    None for a joined document that gives no PDF. names are the files whose
    names file-name fields may show."""
    if not os.path.exists(joined_pdf):
        return None
    shown = words(joined_pdf, names)
    pool = Counter(shown)
    # A word that a line break cuts in one layout and not in the other is
    # still shown: only what the joined text does not hold at all is lost.
    stream = ''.join(shown)
    result = []
    for pdf in source_pdfs:
        found = _words_and_halves(pdf, names)
        halves = {w: h for w, h in found}
        wanted = Counter(w for w, _ in found)
        # A hyphen at a line end joins what pdftotext reads next, which in a
        # table broken across pages can be another cell's text: such a word
        # is shown when each of its pieces is.
        result.append(sorted(w for w in (wanted - pool).elements()
                             if w not in stream and not (len(halves[w]) > 1 and all(h in stream for h in halves[w]))))
        pool -= wanted
    return result
