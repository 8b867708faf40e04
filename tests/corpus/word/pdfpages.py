"""What the office shows of a document, page by page: its PDF export read
with pdftotext. Shared by the corpus measure and the Word method bench."""
import os, re, subprocess

SOFFICE = '/usr/lib/libreoffice/program/soffice'


def pdf_name(path, outdir):
    return os.path.join(outdir, os.path.splitext(os.path.basename(path))[0] + '.pdf')


def to_pdf(files, outdir, profile):
    os.makedirs(outdir, exist_ok=True)
    # In one run; what a crash of the office left out is converted again.
    for _ in range(3):
        todo = [f for f in files if not os.path.exists(pdf_name(f, outdir))]
        if not todo:
            break
        subprocess.run([SOFFICE, '--headless', '--norestore', '-env:UserInstallation=' + profile,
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
    # Page-number fields of headers and footers count the part's own pages,
    # and file-name fields with the folder show the part's own path.
    if pages is None:
        return None
    return [re.sub(r'\d+', '', re.sub(r'/(?:[\w.\-]+/)*[\w.\-]+\.(?:docx?|odt|DOCX?)', '#', p)) for p in pages]
