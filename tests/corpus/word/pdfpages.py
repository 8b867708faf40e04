"""What the office shows of a document, page by page: its PDF export read
with pdftotext. Shared by the corpus measure and the Word method bench.

The export is tagged, so the office marks each page's furniture (headers and
footers) as such; a page is read as its body and its furniture apart."""
import os, re, subprocess

SOFFICE = '/usr/lib/libreoffice/program/soffice'


def pdf_name(path, outdir):
    # A folder per extension: "a.doc" and "a.docx" give two PDFs.
    base, ext = os.path.splitext(os.path.basename(path))
    return os.path.join(outdir, ext.lstrip('.').lower() or 'none', base + '.pdf')


# Every page as laid out, also the blank ones the layout inserts so that a
# section starts on a right or left page: the split counts those too.
PDF_FILTER = ('pdf:writer_pdf_Export:{"IsSkipEmptyPages":{"type":"boolean","value":"false"},'
              '"UseTaggedPDF":{"type":"boolean","value":"true"}}')


def to_pdf(files, outdir, profile):
    # In one run per extension; what a crash of the office left out is
    # converted again.
    for _ in range(3):
        todo = [f for f in files if not os.path.exists(pdf_name(f, outdir))]
        if not todo:
            break
        for folder in sorted({os.path.dirname(pdf_name(f, outdir)) for f in todo}):
            os.makedirs(folder, exist_ok=True)
            subprocess.run([SOFFICE, '--headless', '--norestore', '-env:UserInstallation=' + profile,
                            '--convert-to', PDF_FILTER, '--outdir', folder]
                           + [f for f in todo if os.path.dirname(pdf_name(f, outdir)) == folder],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=1800)


def _texts(pdf, raw=False):
    # raw: in the order the page draws its text (a table cell by cell, as
    # the document holds them) rather than in lines across the page.
    command = ['pdftotext', '-enc', 'UTF-8'] + (['-raw'] if raw else []) + [pdf, '-']
    out = subprocess.run(command, capture_output=True).stdout.decode('utf-8', 'replace')
    pages = out.split('\f')
    if pages and pages[-1].strip() == '':
        pages = pages[:-1]
    return [re.sub(r'\s+', '', p) for p in pages]


def pages_of(pdf):
    if not os.path.exists(pdf):
        return None
    return _texts(pdf)


_SHOWS = re.compile(rb"(TJ|Tj|'|\")\s*$")


def _sides(qdf):
    """The uncompressed file twice: with the text that artifacts show left
    out, and with only that text left."""
    body, furniture = [], []
    in_stream = False
    stack = []
    for line in qdf.split(b'\n'):
        s = line.strip()
        if not in_stream:
            in_stream = s == b'stream'
            stack = []
            body.append(line)
            furniture.append(line)
            continue
        if s == b'endstream':
            in_stream = False
            body.append(line)
            furniture.append(line)
            continue
        if s.endswith(b'BMC') or s.endswith(b'BDC'):
            stack.append(s.startswith(b'/Artifact') or (bool(stack) and stack[-1]))
        elif s == b'EMC' and stack:
            stack.pop()
        artifact = bool(stack) and stack[-1]
        shows = bool(_SHOWS.search(s))
        if not (shows and artifact):
            body.append(line)
        if not (shows and not artifact):
            furniture.append(line)
    return b'\n'.join(body), b'\n'.join(furniture)


def page_sides(pdf, raw=False):
    """Each page as (body, furniture), blanks removed; None without a PDF.
    raw: each page's text in drawing order (see _texts)."""
    if not os.path.exists(pdf):
        return None
    qdf = pdf + '.qdf'
    subprocess.run(['qpdf', '--qdf', '--object-streams=disable', pdf, qdf], capture_output=True)
    if not os.path.exists(qdf):
        return [(p, '') for p in _texts(pdf, raw)]
    sides = []
    for name, data in zip(('body', 'furniture'), _sides(open(qdf, 'rb').read())):
        raw = pdf + '.' + name + '.qdf'
        fixed = pdf + '.' + name + '.pdf'
        with open(raw, 'wb') as f:
            f.write(data)
        with open(fixed, 'wb') as f:
            subprocess.run(['fix-qdf', raw], stdout=f, stderr=subprocess.DEVNULL)
        sides.append(_texts(fixed, raw))
        os.remove(raw)
        os.remove(fixed)
    os.remove(qdf)
    if len(sides[0]) != len(sides[1]):
        return [(p, '') for p in _texts(pdf, raw)]
    return list(zip(sides[0], sides[1]))


def without_numbers(text):
    # Page-number fields count the part's own pages, and file-name fields
    # with the folder show the part's own path.
    return re.sub(r'\d+', '', re.sub(r'/(?:[\w.\-]+/)*[\w.\-]+\.(?:docx?|odt|DOCX?)', '#', text))


def letters(text):
    """A page's letters only, in order: what a row moved across a cut must
    keep, whatever order the cells' numbers and signs are drawn in."""
    return ''.join(c for c in without_numbers(text) if c.isalpha())


def _own_names(text, part, source_name):
    # A file-name field shows the part's own name,
    own = os.path.basename(part)
    text = text.replace(own, source_name).replace(os.path.splitext(own)[0], os.path.splitext(source_name)[0])
    # also where the field's name is wrapped over two lines.
    return re.sub(r'\.\d+-\d+-\d+(\.[A-Za-z]+)', r'\1', text)


def judge_part(part, source_name, source_sides, partpdfdir, pages=None, source_drawn=None, row_end=None):
    """How the PDF export of a part named "base.N-first-last.ext" holding the
    source's pages (from 1; by default first to last) compares with the
    source's export. A dict: "same", and "how": "pages" (page for page: the
    body as the source's page, the furniture as the source's page or as
    another page of the source shows it, which is the header or footer its
    own position calls for) or "flow" (a table row that ran over a cut went
    whole into one part: the part's bodies run on as the source's from
    "start" to "end", offsets into the source's bodies run together, and
    each page's furniture is one the source shows); "got" and "want".
    With source_drawn (the source's page_sides in drawing order), a run of
    text is compared by its letters in drawing order: lines across a page
    interleave a wide table's cells, and a row whole on one page reads in
    another order than one broken over two; "start" and "end" are then
    offsets into those letters."""
    first, last = map(int, re.search(r'\.\d+-(\d+)-(\d+)\.[^.]*$', part).groups())
    pages = pages or list(range(first, last + 1))
    got = page_sides(pdf_name(part, partpdfdir))
    want = [source_sides[p - 1] for p in pages if p - 1 < len(source_sides)]
    result = {'same': False, 'how': 'pages', 'first': first, 'pages': pages, 'got': got, 'want': want}
    if got is None:
        return result
    got = [(_own_names(b, part, source_name), _own_names(f, part, source_name)) for b, f in got]
    furniture = {without_numbers(f) for _, f in source_sides}
    same_body = lambda a, b: a == b or without_numbers(a) == without_numbers(b)
    furniture_ok = lambda f, w: same_body(f, w) or without_numbers(f) in furniture
    if len(got) == len(want) and all(same_body(g[0], w[0]) and furniture_ok(g[1], w[1]) for g, w in zip(got, want)):
        result['same'] = True
        return result
    # A run of pages only: the one that a row across a cut can shift.
    if pages != list(range(pages[0], pages[-1] + 1)) or last > len(source_sides):
        return result
    if not all(without_numbers(f) in furniture for _, f in got):
        return result
    if source_drawn is not None:
        drawn = page_sides(pdf_name(part, partpdfdir), raw=True)
        if drawn is None or len(drawn) != len(got):
            return result
        bodies = [letters(b) for b, _ in source_drawn]
        text = ''.join(letters(_own_names(b, part, source_name)) for b, _ in drawn)
    else:
        bodies = [without_numbers(b) for b, _ in source_sides]
        text = ''.join(without_numbers(b) for b, _ in got)
    offsets = [0]
    for b in bodies:
        offsets.append(offsets[-1] + len(b))
    whole = ''.join(bodies)
    if not text:
        return result
    # The part starts within its first page (after a row begun before it)
    # and ends within the page after its last (a row begun on its last page).
    lo, hi = offsets[first - 1], offsets[first]
    # A row that runs on over the pages of later parts (parts that failed
    # saying the row went whole into this one) may end on the page after
    # those (row_end: the last of them).
    end_lo, end_hi = offsets[last], offsets[min(max(last, row_end or last) + 1, len(bodies))]
    at = whole.find(text, lo)
    while 0 <= at <= hi:
        if end_lo <= at + len(text) <= end_hi:
            result.update(same=True, how='flow', start=at, end=at + len(text))
            return result
        at = whole.find(text, at + 1)
    return result


def part_matches(part, source_name, source_sides, partpdfdir):
    """Whether the part shows the source's pages first to last (page for
    page, or as a run of text shifted by a table row across a cut); also its
    first page and the pages compared."""
    r = judge_part(part, source_name, source_sides, partpdfdir)
    return r['same'], r['first'], r['got'], r['want']
