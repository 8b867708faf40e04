#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

/// Small PDF documents made for the tests with qpdf, and readers that look
/// into what the program wrote.
namespace pdffix {

struct Text
{
    double x = 72;
    double y = 72;
    QString text;
};

struct Page
{
    double width = 600;
    double height = 800;
    int rotate = 0;
    QRectF crop;          // empty: none
    QList<Text> texts;    // drawn in Helvetica 24
    int image = -1;       // index of a shared image drawn on the page, -1 none
    int formImage = -1;   // index of a shared image drawn through a form XObject, -1 none
    int linkTo = -1;      // a link annotation to this page index, -1 none
    QString uri;          // a link annotation to this address, empty none
    QString field;        // a text field widget with this name, empty none
    QString hiddenText;   // drawn in the layer "Hidden", which is off by default; empty none
};

struct Options
{
    QString userPassword;  // empty: not encrypted unless ownerPassword is set
    QString ownerPassword;
    bool aesWithoutKeyLength = false; // with a password: AES of version 4 with no key length in the file
    bool rc4WithoutKeyLength = false; // with a password: 128-bit RC4 (version 2) with no key length in the file
    int sharedImages = 0;  // images of 64 KiB each in one resource dictionary shared by all pages
    bool pageLabels = false; // labels "A-1", "A-2", … from the first page
    bool namedLinks = false; // links through named destinations instead of page references
    bool escapedNames = false; // content names images as "/Im#3N" instead of "/ImN"
    bool defaultColorSpace = false; // shared resources carry a /DefaultRGB colour space
    int needAppearances = -1; // the form's /NeedAppearances: -1 none, 0 false, 1 true
};

/// Pages with the marker "P1", "P2", … near their top left corner.
QList<Page> markedPages(int count, double width = 600, double height = 800);

bool write(const QString &path, const QList<Page> &pages, const Options &options = {});

/// Readers (qpdf); -1 or empty on failure.
int pageCount(const QString &path, const QString &password = QString());
QList<QSizeF> pageSizes(const QString &path, const QString &password = QString());
bool isEncrypted(const QString &path);
/// Image XObjects in the file, wherever they are.
int imageCount(const QString &path, const QString &password = QString());
/// Objects of /Type /Page in the file, reachable or not.
int pageObjectCount(const QString &path, const QString &password = QString());
/// For each link annotation of page `page`: the index of the page it leads to
/// (-1 when it leads nowhere in the file), or -2 for a link to an address.
QList<int> linkTargets(const QString &path, int page, const QString &password = QString());
/// Keys of one category ("/XObject", "/ColorSpace", …) of a page's resources.
QStringList resourceNames(const QString &path, int page, const QString &category);
/// Names of the form fields of the document.
QStringList fieldNames(const QString &path, const QString &password = QString());
/// Whether the document's form asks viewers to build its fields' appearances.
bool needAppearances(const QString &path);
/// Names of the layers (optional content groups) hidden by default, in the
/// order of the document's list of layers.
QStringList hiddenLayers(const QString &path, const QString &password = QString());
/// Page labels, one per page, empty when the document has none.
QStringList pageLabels(const QString &path);

/// The text pdftotext finds on one page (from 1), whitespace simplified.
QString pageText(const QString &path, int page, const QString &password = QString());
/// The texts of all pages.
QStringList pageTexts(const QString &path, const QString &password = QString());

} // namespace pdffix
