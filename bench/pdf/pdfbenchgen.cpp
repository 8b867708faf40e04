// Writes the benchmark's input: a PDF of N pages that looks like a real report
// to a splitter: every page has its own compressed text content, and all pages
// share one resource dictionary holding a font and twenty photos, of which
// each page shows one.
//
//   tess-pdf-benchgen OUT.pdf PAGES

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Sixteen words, so the index (seed >> 16) % 16 always falls inside the list; none of them holds a
// parenthesis or backslash, so they can sit inside a PDF string as they are.
const char *const kWords[] = {"split", "join", "report", "quarter", "revenue", "page", "figure", "table",
                              "summary", "growth", "market", "region", "total", "annual", "forecast", "note"};

// Builds one page's content: photo /Im(page % 20) drawn 200 by 150 at 72,560, a "Page N" heading
// with N counted from one, then 36 lines of 11 words set with the ' operator at 12 points leading.
// Page 0 shows /Im0 and page 21 shows /Im1; seed is advanced in place, so each page continues the
// sequence of the one before.
std::string pageContent(int page, unsigned &seed)
{
    std::string s = "q 200 0 0 150 72 560 cm /Im" + std::to_string(page % 20) + " Do Q\n";
    s += "BT /F1 18 Tf 72 740 Td (Page " + std::to_string(page + 1) + ") Tj ET\n";
    s += "BT /F1 10 Tf 72 520 Td 12 TL\n";
    for (int line = 0; line < 36; ++line) {
        s += "(";
        for (int w = 0; w < 11; ++w) {
            // Linear congruential step; only bits 16 and up are used, since the low bits of such a
            // generator repeat in short cycles.
            seed = seed * 1103515245u + 12345u;
            s += kWords[(seed >> 16) % 16];
            s += ' ';
        }
        s += ") '\n";
    }
    return s + "ET\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tess-pdf-benchgen OUT.pdf PAGES\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number, and a count of 0 or below makes a document with
    // no pages.
    const int pages = std::atoi(argv[2]);
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /Font << >> /XObject << >> >>");
    resources.getKey("/Font").replaceKey(
        "/F1", pdf.makeIndirectObject(QPDFObjectHandle::parse(
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")));
    // A fixed xorshift start, so the photos have the same bytes on every run.
    unsigned noise = 88172645u;
    for (int i = 0; i < 20; ++i) {
        // Incompressible, like photo data, 96 KiB each.
        std::string data(128 * 256 * 3, '\0');
        // One xorshift32 step per byte; each byte keeps the low 8 bits of the state.
        for (char &c : data) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            c = char(noise);
        }
        QPDFObjectHandle image = pdf.newStream(data);
        QPDFObjectHandle dict = image.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        dict.replaceKey("/Width", QPDFObjectHandle::newInteger(256));
        dict.replaceKey("/Height", QPDFObjectHandle::newInteger(128));
        dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        resources.getKey("/XObject").replaceKey("/Im" + std::to_string(i), image);
    }
    // Made indirect only after the font and all twenty images are in it, so every page's
    // /Resources refers to this one object.
    resources = pdf.makeIndirectObject(resources);

    QPDFPageDocumentHelper dh(pdf);
    unsigned seed = 1;
    for (int i = 0; i < pages; ++i) {
        QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", pdf.newStream(pageContent(i, seed)));
        // false adds the page after the last one, so pages keep their loop order.
        dh.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    QPDFWriter writer(pdf, argv[1]);
    // Compresses the streams on write, which shrinks the page text; the random image bytes barely
    // shrink.
    writer.setStreamDataMode(qpdf_s_compress);
    writer.write();
    return 0;
}
