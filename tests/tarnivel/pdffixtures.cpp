/*
 * Builds small PDF test files with qpdf and reads their properties back. write turns a list of
 * Page descriptions and Options into a document: one indirect resource dictionary, optional images
 * and form XObjects, links, text fields, a hidden layer, page labels and encryption. Each reader
 * opens the file through openPdf, which yields null on any qpdf error, and then returns an empty
 * list, -1 or false. Page text comes from the external pdftotext tool instead.
 */
#include "tarnivel/pdffixtures.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <QFile>
#include <QProcess>
#include <QSizeF>

#include <map>
#include <memory>

namespace pdffix {

namespace {

using OH = QPDFObjectHandle;

std::string num(double v)
{
    // Every coordinate written below goes through this, with three decimals.
    return QUtil::double_to_string(v, 3);
}

OH rect(double a, double b, double c, double d)
{
    return OH::parse("[" + num(a) + " " + num(b) + " " + num(c) + " " + num(d) + "]");
}

std::string pdfString(const QString &text)
{
    // Makes a literal PDF string: each parenthesis and backslash gets a backslash before it, so
    // a(b becomes (a\(b). Characters outside Latin-1 turn into '?' in toLatin1.
    std::string s = "(";
    for (char c : text.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\')
            s += '\\';
        s += c;
    }
    return s + ")";
}

std::unique_ptr<QPDF> openPdf(const QString &path, const QString &password)
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    try {
        const QByteArray file = path.toUtf8();
        const QByteArray pw = password.toUtf8();
        // A wrong password or an unreadable file throws, and the catch turns that into null.
        pdf->processFile(file.constData(), pw.constData());
    } catch (std::exception &) {
        return nullptr;
    }
    return pdf;
}

} // namespace

// Each page gets one text "P<n>", numbered from 1, at x 36 and 60 units below the top; for a
// height of 792 it sits at y 732.
QList<Page> markedPages(int count, double width, double height)
{
    QList<Page> pages;
    for (int i = 0; i < count; ++i) {
        Page p;
        p.width = width;
        p.height = height;
        p.texts << Text{36, height - 60, QStringLiteral("P%1").arg(i + 1)};
        pages << p;
    }
    return pages;
}

bool write(const QString &path, const QList<Page> &pages, const Options &options)
{
    try {
        QPDF pdf;
        pdf.emptyPDF();
        // This one Helvetica font, named /F1 in the shared resources, serves every text that write
        // draws.
        OH font = pdf.makeIndirectObject(OH::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));

        // Pages without hidden text, the forms and the field appearances all refer to this one
        // dictionary, so each image is stored once however many pages draw it.
        OH shared = OH::newDictionary();
        OH fonts = OH::newDictionary();
        fonts.replaceKey("/F1", font);
        shared.replaceKey("/Font", fonts);
        OH images = OH::newDictionary();
        for (int i = 0; i < options.sharedImages; ++i) {
            // Noise, so that the image does not compress away.
            std::string data(64 * 64 * 16, '\0');
            // The seed depends on the image index, so each image gets its own bytes from the
            // shift-and-xor steps below.
            unsigned state = 2463534242u + unsigned(i) * 7919u;
            for (char &c : data) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                c = char(state & 0xff);
            }
            OH image = pdf.newStream(data);
            image.getDict().replaceKey("/Type", OH::newName("/XObject"));
            image.getDict().replaceKey("/Subtype", OH::newName("/Image"));
            image.getDict().replaceKey("/Width", OH::newInteger(128));
            image.getDict().replaceKey("/Height", OH::newInteger(128));
            image.getDict().replaceKey("/ColorSpace", OH::newName("/DeviceRGB"));
            image.getDict().replaceKey("/BitsPerComponent", OH::newInteger(8));
            images.replaceKey("/Im" + std::to_string(i), image);
        }
        if (options.sharedImages > 0)
            shared.replaceKey("/XObject", images);
        if (options.defaultColorSpace)
            shared.replaceKey("/ColorSpace", OH::parse("<< /DefaultRGB [/CalRGB << /WhitePoint [0.9505 1 1.089] >>] >>"));
        shared = pdf.makeIndirectObject(shared);
        // With escapedNames, content streams spell the first digit as a # escape, e.g. /Im#30 for
        // image 0, which PDF reads as the same name /Im0; the dictionary keys stay unescaped.
        const auto imageName = [&](int i) {
            return options.escapedNames ? "/Im#3" + std::to_string(i) : "/Im" + std::to_string(i);
        };
        // A form drawing a shared image, its resources the shared dictionary.
        std::map<int, OH> forms;
        // One form per distinct formImage index: the first page that names it makes it, and later
        // pages reuse it.
        for (const Page &p : pages) {
            if (p.formImage < 0 || forms.count(p.formImage))
                continue;
            OH form = pdf.newStream("q 50 0 0 50 0 0 cm " + imageName(p.formImage) + " Do Q");
            form.getDict().replaceKey("/Type", OH::newName("/XObject"));
            form.getDict().replaceKey("/Subtype", OH::newName("/Form"));
            form.getDict().replaceKey("/BBox", rect(0, 0, 50, 50));
            form.getDict().replaceKey("/Resources", shared);
            forms[p.formImage] = form;
            // The form is registered as /Fm<index> in the same XObject dictionary as the images.
            images.replaceKey("/Fm" + std::to_string(p.formImage), form);
        }

        // One optional content group is the hidden layer for every page that has hidden text.
        OH hidden = pdf.makeIndirectObject(OH::parse("<< /Type /OCG /Name (Hidden) >>"));
        bool anyHidden = false;
        QPDFPageDocumentHelper dh(pdf);
        std::vector<OH> made;
        for (const Page &p : pages) {
            std::string content;
            // Hidden text is marked as optional content /Lh, which this page's resources bind to
            // the group below.
            if (!p.hiddenText.isEmpty()) {
                anyHidden = true;
                content += "/OC /Lh BDC BT /F1 24 Tf 36 300 Td " + pdfString(p.hiddenText) + " Tj ET EMC\n";
            }
            // An image is drawn 100 units square at (300, 300); a form is drawn shifted by (100,
            // 100).
            if (p.image >= 0)
                content += "q 100 0 0 100 300 300 cm " + imageName(p.image) + " Do Q\n";
            if (p.formImage >= 0)
                content += "q 1 0 0 1 100 100 cm /Fm" + std::to_string(p.formImage) + " Do Q\n";
            for (const Text &t : p.texts)
                content += "BT /F1 24 Tf " + num(t.x) + " " + num(t.y) + " Td " + pdfString(t.text) + " Tj ET\n";
            OH page = OH::newDictionary();
            page.replaceKey("/Type", OH::newName("/Page"));
            page.replaceKey("/MediaBox", rect(0, 0, p.width, p.height));
            // The CropBox is written as the QRectF's left, top, right and bottom, so a crop of
            // (10, 20, 100, 200) gives [10 20 110 220].
            if (!p.crop.isEmpty())
                page.replaceKey("/CropBox", rect(p.crop.left(), p.crop.top(), p.crop.right(), p.crop.bottom()));
            if (p.rotate)
                page.replaceKey("/Rotate", OH::newInteger(p.rotate));
            if (p.hiddenText.isEmpty()) {
                page.replaceKey("/Resources", shared);
            } else {
                // A page with hidden text needs /Properties, so it gets a shallow copy that still
                // points to the same fonts and images.
                OH resources = shared.shallowCopy();
                OH properties = OH::newDictionary();
                properties.replaceKey("/Lh", hidden);
                resources.replaceKey("/Properties", properties);
                page.replaceKey("/Resources", resources);
            }
            page.replaceKey("/Contents", pdf.newStream(content));
            page = pdf.makeIndirectObject(page);
            // Pages are appended in list order, and made keeps their objects so that links and
            // fields can refer to pages by index.
            dh.addPage(QPDFPageObjectHelper(page), false);
            made.push_back(page);
        }

        OH namedDests = OH::newDictionary();
        OH fields = OH::newArray();
        // This is a second pass because a link may point to a page made after its own; a linkTo
        // outside the list adds no link.
        for (int i = 0; i < pages.size(); ++i) {
            const Page &p = pages.at(i);
            OH annots = OH::newArray();
            if (p.linkTo >= 0 && p.linkTo < pages.size()) {
                OH link = OH::parse("<< /Type /Annot /Subtype /Link /Rect [36 36 200 80] /Border [0 0 0] >>");
                // An XYZ view at the target page's top, with the page object put in front, e.g.
                // [page 0 792 0] for a target 792 high.
                OH target = OH::parse("[/XYZ 0 " + num(pages.at(p.linkTo).height) + " 0]");
                target.insertItem(0, made[size_t(p.linkTo)]);
                // With namedLinks the destination is stored as /Target<index> in the catalog's
                // /Dests and the link names it; otherwise the link holds the array itself.
                if (options.namedLinks) {
                    const std::string name = "/Target" + std::to_string(p.linkTo);
                    namedDests.replaceKey(name, target);
                    link.replaceKey("/Dest", OH::newName(name));
                } else {
                    link.replaceKey("/Dest", target);
                }
                annots.appendItem(pdf.makeIndirectObject(link));
            }
            // A uri adds a further link that runs a URI action instead of jumping to a page.
            if (!p.uri.isEmpty()) {
                OH link = OH::parse("<< /Type /Annot /Subtype /Link /Rect [36 100 200 140] /Border [0 0 0] >>");
                OH action = OH::parse("<< /S /URI >>");
                action.replaceKey("/URI", OH::newString(p.uri.toStdString()));
                link.replaceKey("/A", action);
                annots.appendItem(pdf.makeIndirectObject(link));
            }
            if (!p.field.isEmpty()) {
                // The field's name is also its value and the text its appearance stream shows.
                OH ap = pdf.newStream(std::string("BT /F1 12 Tf 2 6 Td (") + p.field.toStdString() + ") Tj ET");
                ap.getDict().replaceKey("/Type", OH::newName("/XObject"));
                ap.getDict().replaceKey("/Subtype", OH::newName("/Form"));
                ap.getDict().replaceKey("/BBox", rect(0, 0, 200, 24));
                ap.getDict().replaceKey("/Resources", shared);
                // A text widget that is its own field, with flag 4 (print); /P ties it to its
                // page, and it goes both into the page's annotations and into the form's field
                // list.
                OH widget = OH::parse("<< /Type /Annot /Subtype /Widget /FT /Tx /Rect [300 36 500 60] /F 4 >>");
                widget.replaceKey("/T", OH::newString(p.field.toStdString()));
                widget.replaceKey("/V", OH::newString(p.field.toStdString()));
                OH apDict = OH::newDictionary();
                apDict.replaceKey("/N", ap);
                widget.replaceKey("/AP", apDict);
                widget.replaceKey("/P", made[size_t(i)]);
                widget = pdf.makeIndirectObject(widget);
                annots.appendItem(widget);
                fields.appendItem(widget);
            }
            if (annots.getArrayNItems() > 0)
                made[size_t(i)].replaceKey("/Annots", annots);
        }
        if (options.namedLinks)
            pdf.getRoot().replaceKey("/Dests", pdf.makeIndirectObject(namedDests));
        if (fields.getArrayNItems() > 0) {
            OH acro = OH::newDictionary();
            acro.replaceKey("/Fields", fields);
            acro.replaceKey("/DA", OH::newString("/Helv 0 Tf 0 g"));
            // A needAppearances below 0 leaves the key out; 0 writes false and anything above 0
            // writes true.
            if (options.needAppearances >= 0)
                acro.replaceKey("/NeedAppearances", OH::newBool(options.needAppearances > 0));
            pdf.getRoot().replaceKey("/AcroForm", acro);
        }
        if (anyHidden) {
            // The hidden group is listed in /OCGs and in the default configuration's /OFF and
            // /Order, so viewers start with it hidden.
            OH props = OH::parse("<< /OCGs [] /D << /OFF [] /Order [] >> >>");
            props.getKey("/OCGs").appendItem(hidden);
            props.getKey("/D").getKey("/OFF").appendItem(hidden);
            props.getKey("/D").getKey("/Order").appendItem(hidden);
            pdf.getRoot().replaceKey("/OCProperties", props);
        }
        if (options.pageLabels)
            pdf.getRoot().replaceKey("/PageLabels", OH::parse("<< /Nums [0 << /S /D /P (A-) >>] >>"));

        const QByteArray file = path.toUtf8(); // the writer keeps the pointer
        QPDFWriter w(pdf, file.constData());
        w.setStaticID(false);
        // Encryption is added if either password is set; a missing owner password is replaced by a
        // fixed one.
        if (!options.userPassword.isEmpty() || !options.ownerPassword.isEmpty()) {
            const QByteArray user = options.userPassword.toUtf8();
            const QByteArray owner = options.ownerPassword.isEmpty() ? QByteArray("owner-secret")
                                                                      : options.ownerPassword.toUtf8();
            // rc4WithoutKeyLength gives revision 3 (RC4), aesWithoutKeyLength gives revision 4
            // with AES, and anything else gives revision 6; every case grants all permissions.
            if (options.rc4WithoutKeyLength)
                w.setR3EncryptionParametersInsecure(user.constData(), owner.constData(), true, true, true, true, true,
                                                    true, qpdf_r3p_full);
            else if (options.aesWithoutKeyLength)
                w.setR4EncryptionParametersInsecure(user.constData(), owner.constData(), true, true, true, true, true,
                                                    true, qpdf_r3p_full, true, true);
            else
                w.setR6EncryptionParameters(user.constData(), owner.constData(), true, true, true, true, true, true,
                                            qpdf_r3p_full, true);
        }
        w.write();
        // These two cases then drop /Length from the written encryption dictionary.
        if (options.aesWithoutKeyLength || options.rc4WithoutKeyLength) {
            // Blanked out, not removed, so that the offsets of the objects stay.
            QFile f(path);
            if (!f.open(QIODevice::ReadWrite))
                return false;
            QByteArray bytes = f.readAll();
            // The text has to match exactly; if the writer spells the dictionary any other way,
            // write returns false.
            const QByteArray key = "/Filter /Standard /Length 128";
            const int at = bytes.indexOf(key);
            if (at < 0)
                return false;
            // Offset 17 is the space after /Standard, so the 12 bytes " /Length 128" become spaces
            // and the file keeps its length.
            bytes.replace(at + 17, key.size() - 17, QByteArray(key.size() - 17, ' '));
            if (!f.seek(0) || f.write(bytes) != bytes.size())
                return false;
        }
        return true;
    } catch (std::exception &) {
        return false;
    }
}

int pageCount(const QString &path, const QString &password)
{
    auto pdf = openPdf(path, password);
    return pdf ? int(pdf->getAllPages().size()) : -1;
}

QStringList hiddenLayers(const QString &path, const QString &password)
{
    QStringList names;
    auto pdf = openPdf(path, password);
    if (!pdf)
        return names;
    OH props = pdf->getRoot().getKey("/OCProperties");
    // Reads the default configuration /D of the optional content properties; a file without it, or
    // without an /OCGs array, has no hidden layers.
    OH d = props.isDictionary() ? props.getKey("/D") : OH::newNull();
    if (!d.isDictionary() || !props.getKey("/OCGs").isArray())
        return names;
    // With /BaseState /OFF a group is hidden unless /D lists it under /ON; otherwise it is hidden
    // only when it is listed under /OFF.
    const bool baseOff = d.getKey("/BaseState").isNameAndEquals("/OFF");
    const auto listed = [&](const char *key, OH group) {
        OH a = d.getKey(key);
        if (!a.isArray())
            return false;
        for (OH x : a.aitems()) {
            if (x.getObjGen() == group.getObjGen())
                return true;
        }
        return false;
    };
    for (OH group : props.getKey("/OCGs").aitems()) {
        if (baseOff ? !listed("/ON", group) : listed("/OFF", group))
            names << QString::fromStdString(group.getKey("/Name").getUTF8Value());
    }
    return names;
}

QList<QSizeF> pageSizes(const QString &path, const QString &password)
{
    QList<QSizeF> sizes;
    auto pdf = openPdf(path, password);
    if (!pdf)
        return sizes;
    for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(*pdf).getAllPages()) {
        // qpdf's helper gives the crop box, or the media box when the page has no crop box.
        const auto r = page.getCropBox().getArrayAsRectangle();
        // Sizes are rounded to three decimals, so a width of 595.2756 comes back as 595.276.
        sizes << QSizeF(qRound((r.urx - r.llx) * 1000) / 1000.0, qRound((r.ury - r.lly) * 1000) / 1000.0);
    }
    return sizes;
}

bool isEncrypted(const QString &path)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    try {
        const QByteArray file = path.toUtf8();
        pdf.processFile(file.constData());
    } catch (std::exception &) {
        return true; // not even openable without a password
    }
    // A file that opens without a password may still be encrypted, e.g. with an empty user
    // password.
    return pdf.isEncrypted();
}

int imageCount(const QString &path, const QString &password)
{
    auto pdf = openPdf(path, password);
    if (!pdf)
        return -1;
    int n = 0;
    // Image streams are counted over all of the file's objects, so an image written once for many
    // pages counts once.
    for (OH o : pdf->getAllObjects()) {
        if (o.isStream() && o.getDict().getKey("/Subtype").isNameAndEquals("/Image"))
            ++n;
    }
    return n;
}

int pageObjectCount(const QString &path, const QString &password)
{
    auto pdf = openPdf(path, password);
    if (!pdf)
        return -1;
    int n = 0;
    // Page dictionaries are counted over all objects rather than by walking the page tree, so page
    // objects that the tree does not reach count too.
    for (OH o : pdf->getAllObjects()) {
        if (o.isDictionary() && o.getKey("/Type").isNameAndEquals("/Page"))
            ++n;
    }
    return n;
}

QList<int> linkTargets(const QString &path, int page, const QString &password)
{
    QList<int> targets;
    auto pdf = openPdf(path, password);
    if (!pdf)
        return targets;
    std::vector<OH> pages = pdf->getAllPages();
    if (page < 0 || size_t(page) >= pages.size())
        return targets;
    // Maps each page object to its index, so that a destination's page reference becomes a number.
    std::map<QPDFObjGen, int> index;
    for (size_t i = 0; i < pages.size(); ++i)
        index[pages[i].getObjGen()] = int(i);
    OH annots = pages[size_t(page)].getKey("/Annots");
    if (!annots.isArray())
        return targets;
    // One entry per link annotation, in order: the target page index, -2 for a URI action, or -1
    // when the destination does not resolve to a page.
    for (OH a : annots.aitems()) {
        if (!a.getKey("/Subtype").isNameAndEquals("/Link"))
            continue;
        OH dest = a.getKey("/Dest");
        OH action = a.getKey("/A");
        // A link without /Dest may carry an action: a URI action counts as -2, and any other
        // action supplies its /D.
        if (dest.isNull() && action.isDictionary()) {
            if (action.getKey("/S").isNameAndEquals("/URI")) {
                targets << -2;
                continue;
            }
            dest = action.getKey("/D");
        }
        // A named destination is looked up only in the catalog's /Dests dictionary.
        if (dest.isName()) {
            OH dests = pdf->getRoot().getKey("/Dests");
            dest = dests.isDictionary() ? dests.getKey(dest.getName()) : OH::newNull();
        }
        int t = -1;
        if (dest.isArray() && dest.getArrayNItems() > 0) {
            auto it = index.find(dest.getArrayItem(0).getObjGen());
            // The first array item has to be an indirect reference to one of this file's pages; a
            // page number or any other object gives -1.
            if (dest.getArrayItem(0).isIndirect() && it != index.end())
                t = it->second;
        }
        targets << t;
    }
    return targets;
}

QStringList resourceNames(const QString &path, int page, const QString &category)
{
    QStringList names;
    // Opened without a password, so a file that needs a user password gives an empty list.
    auto pdf = openPdf(path, QString());
    if (!pdf)
        return names;
    std::vector<OH> pages = pdf->getAllPages();
    if (page < 0 || size_t(page) >= pages.size())
        return names;
    // With false, getAttribute also finds /Resources inherited from the page tree; category is a
    // key such as /XObject or /Font, and the names come back sorted.
    OH entries = QPDFPageObjectHelper(pages[size_t(page)]).getAttribute("/Resources", false).getKey(category.toStdString());
    if (entries.isDictionary()) {
        for (const std::string &key : entries.getKeys())
            names << QString::fromStdString(key);
    }
    names.sort();
    return names;
}

QStringList fieldNames(const QString &path, const QString &password)
{
    QStringList names;
    auto pdf = openPdf(path, password);
    if (!pdf)
        return names;
    QPDFAcroFormDocumentHelper afdh(*pdf);
    for (auto field : afdh.getFormFields())
        names << QString::fromStdString(field.getFullyQualifiedName());
    names.sort();
    return names;
}

bool needAppearances(const QString &path)
{
    auto pdf = openPdf(path, QString());
    // False when the flag is absent or false, and also when the file cannot be opened.
    return pdf && QPDFAcroFormDocumentHelper(*pdf).getNeedAppearances();
}

QStringList pageLabels(const QString &path)
{
    QStringList labels;
    auto pdf = openPdf(path, QString());
    if (!pdf)
        return labels;
    QPDFPageLabelDocumentHelper pldh(*pdf);
    if (!pldh.hasPageLabels())
        return labels;
    const long long n = (long long)pdf->getAllPages().size();
    for (long long i = 0; i < n; ++i) {
        // The helper gives the label dictionary for page i; /P and /St default to empty and 1, so
        // the fixture's labels start with "A-".
        OH label = pldh.getLabelForPage(i);
        const QString prefix = label.getKey("/P").isString() ? QString::fromStdString(label.getKey("/P").getUTF8Value()) : QString();
        const long long start = label.getKey("/St").isInteger() ? label.getKey("/St").getIntValue() : 1;
        labels << prefix + QString::number(start);
    }
    return labels;
}

QString pageText(const QString &path, int page, const QString &password)
{
    QProcess p;
    // pdftotext counts pages from 1; equal -f and -l take just that one page, and "-" sends the
    // text to standard output.
    QStringList args{QStringLiteral("-q"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                     QString::number(page)};
    if (!password.isEmpty())
        args << QStringLiteral("-opw") << password << QStringLiteral("-upw") << password;
    args << path << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    // A failed run, or one longer than 60 seconds, gives a marker text rather than an empty
    // string.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    // Runs of whitespace collapse to single spaces, so line layout does not affect comparisons.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

QStringList pageTexts(const QString &path, const QString &password)
{
    QStringList texts;
    // If the file does not open, the count is -1 and the list stays empty; otherwise pdftotext
    // runs once for each page.
    const int n = pageCount(path, password);
    for (int i = 1; i <= n; ++i)
        texts << pageText(path, i, password);
    return texts;
}

} // namespace pdffix
