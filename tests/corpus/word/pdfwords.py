"""The words a document shows, from its PDF export read with pdftotext, and
which of a join's sources' words a joined document does not show. Shared by
the join corpus measure and the join method bench."""
import os, re, subprocess
from collections import Counter


def words(pdf):
    """The words of every page. Page numbers and note marks count on through
    a joined document: digits go, and so do the small roman numerals that
    mark endnotes, also where a mark sticks to the word before it (on both
    sides of a comparison alike). A hyphen, also one that breaks a word at a
    line end, joins what it stands between, as line breaks fall differently
    on a page of another width."""
    out = subprocess.run(['pdftotext', '-enc', 'UTF-8', pdf, '-'], capture_output=True).stdout.decode('utf-8', 'replace')
    out = re.sub(r'[-\u2010\u2011\u00ad]\s*', '', out)
    words = (re.sub(r'[ivx]+$', '', re.sub(r'\d', '', w)) for w in re.findall(r'\w+', out))
    return [w for w in words if w]


def lost_words(joined_pdf, source_pdfs):
    """Per source, in order, the words its PDF shows that the joined PDF does
    not show (each word of the joined document counted for one source only);
    None for a joined document that gives no PDF."""
    if not os.path.exists(joined_pdf):
        return None
    pool = Counter(words(joined_pdf))
    result = []
    for pdf in source_pdfs:
        wanted = Counter(words(pdf))
        result.append(sorted((wanted - pool).elements()))
        pool -= wanted
    return result
