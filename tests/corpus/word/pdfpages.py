"""What the office shows of a document, page by page: its PDF export read
with pdftotext. Shared by the corpus measure and the Word method bench."""
import os, re, subprocess

SOFFICE = '/usr/lib/libreoffice/program/soffice'


def pdf_name(path, outdir):
    return os.path.join(outdir, os.path.splitext(os.path.basename(path))[0] + '.pdf')


# Every page as laid out, also the blank ones the layout inserts so that a
# section starts on a right or left page: the split counts those too.
PDF_FILTER = 'pdf:writer_pdf_Export:{"IsSkipEmptyPages":{"type":"boolean","value":"false"}}'


def to_pdf(files, outdir, profile):
    os.makedirs(outdir, exist_ok=True)
    # In one run; what a crash of the office left out is converted again.
    for _ in range(3):
        todo = [f for f in files if not os.path.exists(pdf_name(f, outdir))]
        if not todo:
            break
        subprocess.run([SOFFICE, '--headless', '--norestore', '-env:UserInstallation=' + profile,
                        '--convert-to', PDF_FILTER, '--outdir', outdir] + todo,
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
    # Page-number fields of headers and footers count the part's own pages,
    # and file-name fields with the folder show the part's own path.
    if pages is None:
        return None
    return [re.sub(r'\d+', '', re.sub(r'/(?:[\w.\-]+/)*[\w.\-]+\.(?:docx?|odt|DOCX?)', '#', p)) for p in pages]


def part_matches(part, source_name, source_pages, partpdfdir):
    """Whether the PDF export of a part named "base.N-first-last.ext" shows
    the source's pages first to last; also the first page, the part's pages
    and the source's pages that were compared."""
    first, last = map(int, re.search(r'\.\d+-(\d+)-(\d+)\.[^.]*$', part).groups())
    got = pages_of(pdf_name(part, partpdfdir))
    want = source_pages[first - 1:last]
    if got is not None:
        # A file-name field shows the part's own name,
        own = os.path.basename(part)
        got = [p.replace(own, source_name).replace(os.path.splitext(own)[0], os.path.splitext(source_name)[0]) for p in got]
        # also where the field's name is wrapped over two lines.
        got = [re.sub(r'\.\d+-\d+-\d+(\.[A-Za-z]+)', r'\1', p) for p in got]
    same = got == want or (got is not None and without_numbers(got) == without_numbers(want))
    return same, first, got, want
