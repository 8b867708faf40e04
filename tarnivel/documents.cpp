#include "tarnivel/documents.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/ClosedFileInputSource.hh>
#include <qpdf/Constants.h>
#include <qpdf/FileInputSource.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include <sys/stat.h>

namespace tarnivel {

namespace {

/// Sources merged before this many are held open; later ones are opened
/// only while read, so thousands of sources need no more file descriptors.
constexpr std::size_t kOpenSources = 64;

/// A source up to this size is read into memory once: reading objects from
/// a file costs a seek and often a read per object, thousands per page range.
constexpr std::int64_t kSourceInMemory = 64 * 1024 * 1024;

std::shared_ptr<InputSource> sourceInput(const std::string &path)
{
    FILE *file = std::fopen(path.c_str(), "rbe");
    if (!file)
        throw SystemError("cannot open " + path, errno ? errno : EIO);
    struct Closer
    {
        FILE *f;
        ~Closer() { std::fclose(f); }
    } closer{file};
    struct stat st;
    if (::fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode))
        throw SystemError("cannot read " + path, EISDIR);
    if (::fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kSourceInMemory)
        return std::make_shared<FileInputSource>(path.c_str());
    auto buffer = std::make_unique<Buffer>(size_t(st.st_size));
    if (st.st_size > 0 && std::fread(buffer->getBuffer(), 1, size_t(st.st_size), file) != size_t(st.st_size))
        throw SystemError("cannot read " + path, std::ferror(file) && errno ? errno : EIO);
    return std::make_shared<BufferInputSource>(path, buffer.release(), true);
}

/// Opens a document. The run's one password goes to every document, so it is
/// tried only when no password opens the document: one that needs none is
/// not refused for a password meant for another, and needsPassword tells
/// whether this one is protected by a password of its own.
std::unique_ptr<QPDF> openPdf(const std::shared_ptr<InputSource> &input, const std::string &password,
                              bool *needsPassword)
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    if (needsPassword)
        *needsPassword = false;
    try {
        pdf->processInputSource(input, "");
        return pdf;
    } catch (const QPDFExc &e) {
        if (e.getErrorCode() != qpdf_e_password || password.empty())
            throw;
    }
    pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    input->seek(0, SEEK_SET);
    pdf->processInputSource(input, password.c_str());
    if (needsPassword)
        *needsPassword = true;
    return pdf;
}

// Numbers for content streams and boxes: six decimals at most, no trailing zeros.
std::string number(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", v);
    std::string s = text;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

// Some writers leave the key length out. The document still opens, with
// the length qpdf settles on (a guess for RC4 beyond 40 bits), but its
// encryption copied as it stands would give a key of no length, or of
// another, and parts that cannot be read: the length of the key that read
// the source is written in.
void fillInKeyLength(QPDF &pdf)
{
    QPDFObjectHandle encrypt = pdf.getTrailer().getKey("/Encrypt");
    if (!encrypt.isDictionary() || encrypt.getKey("/Length").isInteger())
        return;
    const std::size_t keyBytes = pdf.getEncryptionKey().size();
    QPDFObjectHandle v = encrypt.getKey("/V");
    const long long version = v.isInteger() ? v.getIntValue() : 0;
    const int bits = keyBytes > 0 ? int(keyBytes * 8) : version == 4 ? 128 : version == 5 ? 256 : 40;
    encrypt.replaceKey("/Length", QPDFObjectHandle::newInteger(bits));
}

void configureWriter(QPDFWriter &writer, QPDF *encryption, const PDFVersion &version)
{
    // Streams go out as they came in: no decoding, no recompressing.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setMinimumPDFVersion(version);
    if (encryption && encryption->isEncrypted()) {
        fillInKeyLength(*encryption);
        writer.copyEncryptionParameters(*encryption);
    }
}

struct Rect
{
    double llx = 0, lly = 0, urx = 0, ury = 0;

    static Rect of(QPDFObjectHandle box)
    {
        Rect r;
        if (!box.isRectangle())
            return r;
        const QPDFObjectHandle::Rectangle q = box.getArrayAsRectangle();
        r.llx = std::min(q.llx, q.urx);
        r.urx = std::max(q.llx, q.urx);
        r.lly = std::min(q.lly, q.ury);
        r.ury = std::max(q.lly, q.ury);
        return r;
    }
    double width() const { return urx - llx; }
    double height() const { return ury - lly; }
    bool usable() const { return width() > 0 && height() > 0 && std::isfinite(width()) && std::isfinite(height()); }
    Rect intersected(const Rect &o) const
    {
        Rect r{std::max(llx, o.llx), std::max(lly, o.lly), std::min(urx, o.urx), std::min(ury, o.ury)};
        return r;
    }
};

/// x' = a x + c y + e, y' = b x + d y + f, as in a content stream's "cm".
struct Matrix
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    void apply(double x, double y, double &outX, double &outY) const
    {
        outX = a * x + c * y + e;
        outY = b * x + d * y + f;
    }
    Matrix translated(double dx, double dy) const
    {
        Matrix m = *this;
        m.e += dx;
        m.f += dy;
        return m;
    }
    std::string operands() const
    {
        std::string s;
        for (double v : {a, b, c, d, e, f}) {
            s += number(v);
            s += ' ';
        }
        return s;
    }
};

/// How one source page is shown and cut.
struct PageShape
{
    Rect box;          // the visible part in the page's own space
    int rotate = 0;    // 0, 90, 180 or 270, clockwise as shown
    Matrix toShown;    // page space to shown space, origin at bottom left
    double width = 0;  // shown size
    double height = 0;
    double pieceWidth = 0;
    double pieceHeight = 0;
};

PageShape shapeOf(QPDFObjectHandle page, int horizontal, int vertical)
{
    PageShape s;
    QPDFPageObjectHelper helper(page);
    Rect media = Rect::of(helper.getMediaBox());
    if (!media.usable())
        media = Rect{0, 0, 612, 792};
    Rect crop = Rect::of(helper.getCropBox()).intersected(media);
    s.box = crop.usable() ? crop : media;

    QPDFObjectHandle rotate = page.getKey("/Rotate");
    if (rotate.isInteger()) {
        long long r = rotate.getIntValue() % 360;
        if (r < 0)
            r += 360;
        s.rotate = int(r - r % 90);
    }
    const Rect &b = s.box;
    switch (s.rotate) {
    case 90:
        s.toShown = Matrix{0, -1, 1, 0, -b.lly, b.urx};
        s.width = b.height();
        s.height = b.width();
        break;
    case 180:
        s.toShown = Matrix{-1, 0, 0, -1, b.urx, b.ury};
        s.width = b.width();
        s.height = b.height();
        break;
    case 270:
        s.toShown = Matrix{0, 1, -1, 0, b.ury, -b.llx};
        s.width = b.height();
        s.height = b.width();
        break;
    default:
        s.toShown = Matrix{1, 0, 0, 1, -b.llx, -b.lly};
        s.width = b.width();
        s.height = b.height();
        break;
    }
    s.pieceWidth = s.width / horizontal;
    s.pieceHeight = s.height / vertical;
    return s;
}

/// Page space to the space of the piece in column col, row row (row 0 on top).
Matrix pieceMatrix(const PageShape &s, int col, int row)
{
    return s.toShown.translated(-col * s.pieceWidth, -(s.height - (row + 1) * s.pieceHeight));
}

QPDFObjectHandle rectangle(double llx, double lly, double urx, double ury)
{
    QPDFObjectHandle r = QPDFObjectHandle::newArray();
    for (double v : {llx, lly, urx, ury})
        r.appendItem(QPDFObjectHandle::newReal(number(v)));
    return r;
}

/// A form XObject in the source that draws the page's content once; a single
/// content stream is reused as it is stored, without decoding it.
QPDFObjectHandle formOfPage(QPDF &pdf, QPDFObjectHandle page, const Rect &box)
{
    QPDFObjectHandle contents = page.getKey("/Contents");
    QPDFObjectHandle form;
    if (contents.isStream()) {
        form = contents.copyStream();
    } else if (contents.isArray()) {
        // Several content streams become one, compressed here since the cut
        // writes every stream as it stands.
        form = QPDFPageObjectHelper(page).getFormXObjectForPage(false);
        Pl_Buffer buffer("form content");
        Pl_Flate deflate("form content", &buffer, Pl_Flate::a_deflate);
        form.pipeStreamData(&deflate, 0, qpdf_dl_generalized);
        form.replaceStreamData(buffer.getBufferSharedPointer(), QPDFObjectHandle::newName("/FlateDecode"),
                               QPDFObjectHandle::newNull());
    } else {
        form = pdf.newStream(std::string());
    }
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/BBox", rectangle(box.llx, box.lly, box.urx, box.ury));
    dict.removeKey("/Matrix");
    QPDFObjectHandle resources = page.getKey("/Resources");
    dict.replaceKey("/Resources", resources.isDictionary() ? resources : QPDFObjectHandle::newDictionary());
    QPDFObjectHandle group = page.getKey("/Group");
    if (group.isDictionary())
        dict.replaceKey("/Group", group);
    else
        dict.removeKey("/Group");
    return form;
}

} // namespace

// ---------------------------------------------------------------- split

SplitDocument::SplitDocument(const std::string &path, const std::string &password)
{
    bool needsPassword = false;
    m_pdf = openPdf(sourceInput(path), password, &needsPassword);
    m_password = needsPassword ? password : std::string();
    m_id = fileIdOf(path);
    m_pages = std::make_unique<SourcePages>(*m_pdf);
    if (m_pages->count() < 1)
        throw NoPagesError();
}

SplitDocument::~SplitDocument() = default;

int SplitDocument::pageCount() const
{
    return m_pages->count();
}

PdfOutput SplitDocument::output(const std::string &path, int pages) const
{
    PdfOutput out;
    out.path = path;
    out.inputs = {m_id};
    out.encrypted = m_pdf->isEncrypted();
    out.password = m_password;
    out.pages = pages;
    return out;
}

void SplitDocument::configure(QPDFWriter &writer)
{
    configureWriter(writer, m_pdf.get(), m_pdf->getVersionAsPDFVersion());
}

int SplitDocument::extract(const std::string &outPath, const std::vector<int> &indexes)
{
    if (indexes.empty() || std::int64_t(indexes.size()) > kMaxExtractPages)
        return -1;
    for (int index : indexes) {
        if (index < 0 || index >= m_pages->count())
            return -1;
    }
    QPDF out;
    out.emptyPDF();
    out.setSuppressWarnings(true);
    PageAppender appender(out);
    appender.append(*m_pages, indexes);
    appender.finish();
    writePdf(out, output(outPath, int(indexes.size())), [this](QPDFWriter &w) { configure(w); });
    return int(indexes.size());
}

int SplitDocument::cut(const std::string &outPath, int horizontal, int vertical)
{
    const std::int64_t n = m_pages->count();
    if (horizontal < 1 || vertical < 1 || n < 1)
        return -1;
    // Checked one factor at a time: two 32-bit counts and a page count
    // together would overflow even 64 bits.
    std::int64_t total = n * horizontal;
    if (total > kMaxCutPages)
        return -1;
    total *= vertical;
    if (total > kMaxCutPages)
        return -1;

    QPDF out;
    out.emptyPDF();
    out.setSuppressWarnings(true);
    QPDFPageDocumentHelper outPages(out);
    QPDF &src = *m_pdf;
    const std::vector<QPDFObjectHandle> &pages = m_pages->pages();

    std::vector<PageShape> shapes;
    std::vector<QPDFObjectHandle> pieces; // all output pages, in order
    std::map<QPDFObjGen, int> indexOf;
    shapes.reserve(size_t(n));
    pieces.reserve(size_t(total));

    for (int i = 0; i < n; ++i) {
        QPDFObjectHandle page = pages[size_t(i)];
        indexOf.emplace(page.getObjGen(), i);
        const PageShape shape = shapeOf(page, horizontal, vertical);
        shapes.push_back(shape);

        // One XObject dictionary per source page, shared by all its pieces.
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Fx", out.copyForeignObject(formOfPage(src, page, shape.box)));

        // Visible annotations are drawn into the pieces, since the pages
        // they belonged to are gone.
        std::string annotationContent;
        QPDFObjectHandle annots = page.getKey("/Annots");
        if (annots.isArray()) {
            int next = 0;
            for (QPDFObjectHandle annot : annots.aitems()) {
                if (!annot.isDictionary())
                    continue;
                QPDFAnnotationObjectHelper helper(annot);
                QPDFObjectHandle appearance = helper.getAppearanceStream("/N");
                if (!appearance.isStream() || !appearance.isIndirect())
                    continue;
                const std::string name = "/Fa" + std::to_string(next);
                const std::string drawn = helper.getPageContentForAppearance(name, shape.rotate);
                if (drawn.empty())
                    continue;
                ++next;
                xobjects.replaceKey(name, out.copyForeignObject(appearance));
                annotationContent += drawn;
            }
        }
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        resources = out.makeIndirectObject(resources);
        QPDFObjectHandle userUnit = page.getKey("/UserUnit");

        for (int row = 0; row < vertical; ++row) {
            for (int col = 0; col < horizontal; ++col) {
                const std::string cm = pieceMatrix(shape, col, row).operands() + "cm\n";
                std::string content = "q\n" + cm + "/Fx Do\nQ\n";
                if (!annotationContent.empty())
                    content += "q\n" + cm + annotationContent + "\nQ\n";
                QPDFObjectHandle piece = QPDFObjectHandle::newDictionary();
                piece.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
                piece.replaceKey("/MediaBox", rectangle(0, 0, shape.pieceWidth, shape.pieceHeight));
                piece.replaceKey("/Resources", resources);
                piece.replaceKey("/Contents", out.newStream(content));
                if (userUnit.isNumber())
                    piece.replaceKey("/UserUnit", QPDFObjectHandle::newReal(number(userUnit.getNumericValue())));
                piece = out.makeIndirectObject(piece);
                outPages.addPage(QPDFPageObjectHelper(piece), false);
                pieces.push_back(piece);
            }
        }
    }

    // Links go with the pieces they fall on and lead to the piece that shows
    // their target.
    const std::int64_t perPage = std::int64_t(horizontal) * vertical;
    for (int i = 0; i < n; ++i) {
        QPDFObjectHandle page = pages[size_t(i)];
        QPDFObjectHandle annots = page.getKey("/Annots");
        if (!annots.isArray())
            continue;
        const PageShape &shape = shapes[size_t(i)];
        for (QPDFObjectHandle annot : annots.aitems()) {
            if (!annot.isDictionary() || !annot.getKey("/Subtype").isNameAndEquals("/Link"))
                continue;
            QPDFObjectHandle action;
            QPDFObjectHandle dest = linkDestination(src, annot);
            if (dest.isArray()) {
                const auto target = indexOf.find(dest.getArrayItem(0).getObjGen());
                if (target == indexOf.end())
                    continue;
                const PageShape &ts = shapes[size_t(target->second)];
                double x = 0, y = ts.height;
                QPDFObjectHandle left = dest.getArrayItem(2);
                QPDFObjectHandle top = dest.getArrayItem(3);
                const bool xyz = dest.getArrayItem(1).isNameAndEquals("/XYZ") && left.isNumber() && top.isNumber();
                if (xyz)
                    ts.toShown.apply(left.getNumericValue(), top.getNumericValue(), x, y);
                const int col = std::clamp(int(std::floor(x / ts.pieceWidth)), 0, horizontal - 1);
                const int row = std::clamp(int(std::floor((ts.height - y) / ts.pieceHeight)), 0, vertical - 1);
                QPDFObjectHandle to = QPDFObjectHandle::newArray();
                to.appendItem(pieces[size_t(target->second * perPage + row * horizontal + col)]);
                to.appendItem(QPDFObjectHandle::newName("/XYZ"));
                if (xyz) {
                    to.appendItem(QPDFObjectHandle::newReal(number(x - col * ts.pieceWidth)));
                    to.appendItem(QPDFObjectHandle::newReal(number(y - (ts.height - (row + 1) * ts.pieceHeight))));
                } else {
                    to.appendItem(QPDFObjectHandle::newNull());
                    to.appendItem(QPDFObjectHandle::newNull());
                }
                to.appendItem(QPDFObjectHandle::newNull());
                action = QPDFObjectHandle::newDictionary();
                action.replaceKey("/S", QPDFObjectHandle::newName("/GoTo"));
                action.replaceKey("/D", to);
            } else {
                QPDFObjectHandle a = annot.getKey("/A");
                if (!a.isDictionary() || !a.getKey("/S").isNameAndEquals("/URI") || !a.getKey("/URI").isString())
                    continue;
                action = QPDFObjectHandle::newDictionary();
                action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
                action.replaceKey("/URI", QPDFObjectHandle::newString(a.getKey("/URI").getStringValue()));
            }
            const Rect r = Rect::of(annot.getKey("/Rect"));
            for (int row = 0; row < vertical; ++row) {
                for (int col = 0; col < horizontal; ++col) {
                    const Matrix m = pieceMatrix(shape, col, row);
                    double xs[4], ys[4];
                    m.apply(r.llx, r.lly, xs[0], ys[0]);
                    m.apply(r.urx, r.lly, xs[1], ys[1]);
                    m.apply(r.llx, r.ury, xs[2], ys[2]);
                    m.apply(r.urx, r.ury, xs[3], ys[3]);
                    Rect placed{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                                *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4)};
                    placed = placed.intersected(Rect{0, 0, shape.pieceWidth, shape.pieceHeight});
                    if (!placed.usable())
                        continue;
                    QPDFObjectHandle link = QPDFObjectHandle::newDictionary();
                    link.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
                    link.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
                    link.replaceKey("/Rect", rectangle(placed.llx, placed.lly, placed.urx, placed.ury));
                    link.replaceKey("/Border", QPDFObjectHandle::parse("[0 0 0]"));
                    link.replaceKey("/A", action);
                    QPDFObjectHandle piece = pieces[size_t(i * perPage + row * horizontal + col)];
                    if (!piece.getKey("/Annots").isArray())
                        piece.replaceKey("/Annots", QPDFObjectHandle::newArray());
                    piece.getKey("/Annots").appendItem(out.makeIndirectObject(link));
                }
            }
        }
    }

    copyOptionalContent(out, src);

    writePdf(out, output(outPath, int(total)), [this](QPDFWriter &w) {
        configure(w);
        // Every stream here is either the source's, kept as it was stored,
        // or a piece's few bytes of content, which compressing would not
        // shrink but would cost a compressor per piece.
        w.setCompressStreams(false);
        // The many small piece dictionaries pack well together.
        w.setObjectStreamMode(qpdf_o_generate);
    });
    return int(total);
}

// ---------------------------------------------------------------- merge

struct MergeDocument::Source
{
    std::shared_ptr<InputSource> input;
    ClosedFileInputSource *closed = nullptr;
    std::unique_ptr<QPDF> pdf;
    std::unique_ptr<SourcePages> pages;
};

MergeDocument::MergeDocument()
    : m_out(std::make_unique<QPDF>())
    , m_version(1, 3)
{
    m_out->emptyPDF();
    m_out->setSuppressWarnings(true);
    m_appender = std::make_unique<PageAppender>(*m_out);
}

MergeDocument::~MergeDocument()
{
    // The output's copies read their data from the sources; it goes first.
    m_appender.reset();
    m_out.reset();
}

int MergeDocument::append(const std::string &path, const std::string &password)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw SystemError("cannot read " + path, EISDIR);
    auto source = std::make_unique<Source>();
    if (m_sources.size() < kOpenSources) {
        source->input = std::make_shared<FileInputSource>(path.c_str());
    } else {
        auto closed = std::make_shared<ClosedFileInputSource>(path.c_str());
        closed->stayOpen(true);
        source->closed = closed.get();
        source->input = closed;
    }
    struct Reopen
    {
        ClosedFileInputSource *closed;
        ~Reopen()
        {
            if (closed)
                closed->stayOpen(false);
        }
    } release{source->closed};

    bool needsPassword = false;
    source->pdf = openPdf(source->input, password, &needsPassword);
    source->pages = std::make_unique<SourcePages>(*source->pdf);
    const int count = source->pages->count();
    if (count < 1)
        throw NoPagesError();
    std::vector<int> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        all[size_t(i)] = i;
    m_appender->append(*source->pages, all);

    const FileId id = fileIdOf(path);
    if (id.valid)
        m_inputs.push_back(id);
    const PDFVersion version = source->pdf->getVersionAsPDFVersion();
    if (m_version < version)
        m_version = version;
    // The output is protected like the first source that a password
    // protects, else like the first one with any protection: pages that
    // needed a password must not come out readable without it.
    if (needsPassword && !m_encryptionNeedsPassword) {
        m_encryption = source->pdf.get();
        m_encryptionNeedsPassword = true;
        m_encryptionPassword = password;
    } else if (!m_encryption && source->pdf->isEncrypted()) {
        m_encryption = source->pdf.get();
    }
    m_sources.push_back(std::move(source));
    return count;
}

int MergeDocument::save(const std::string &outPath)
{
    if (m_appender->pageCount() < 1)
        return -1;
    m_appender->finish();
    PdfOutput out;
    out.path = outPath;
    out.inputs = m_inputs;
    out.encrypted = m_encryption && m_encryption->isEncrypted();
    out.password = m_encryptionPassword;
    out.pages = m_appender->pageCount();
    writePdf(*m_out, out, [this](QPDFWriter &w) { configureWriter(w, m_encryption, m_version); });
    return 0;
}

} // namespace tarnivel
