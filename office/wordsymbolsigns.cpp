/*
 * Finds which symbol fonts a Word package uses in w:sym elements, and rewrites runs saved as plain
 * private-use characters of those fonts back into w:sym elements. of() gathers the fonts from
 * every text-holding part through ofPart(). restoreIn() then passes each such part through
 * restoredIn() and replaces only the parts that changed. Only fonts found in w:sym elements are
 * restored, so a package without any w:sym is left untouched.
 */
#include "office/wordsymbolsigns.h"

#include "office/ooxmlpackage.h"

#include <QRegularExpression>

namespace {

// The parts whose text a page shows.
bool holdsText(const QByteArray &name)
{
    // Matches the main text, footnotes, endnotes and numbered headers and footers (for example
    // word/header2.xml); any other part is skipped both when gathering and when restoring.
    static const QRegularExpression text(QStringLiteral("^word/(document|footnotes|endnotes|header\\d*|footer\\d*)\\.xml$"));
    return text.match(QString::fromUtf8(name)).hasMatch();
}

QString attribute(const QString &element, const QString &name)
{
    // Reads a double-quoted value; an absent attribute gives an empty string, which every caller
    // treats as no value.
    const QRegularExpression value(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(QRegularExpression::escape(name)));
    return value.match(element).captured(1);
}

} // namespace

WordSymbolSigns WordSymbolSigns::of(const OoxmlPackage &package)
{
    WordSymbolSigns signs;
    for (const QByteArray &name : package.partNames()) {
        if (holdsText(name))
            signs.m_fonts.unite(ofPart(package.part(name)).m_fonts);
    }
    return signs;
}

WordSymbolSigns WordSymbolSigns::ofPart(const QByteArray &part)
{
    WordSymbolSigns signs;
    static const QRegularExpression sym(QStringLiteral("<w:sym\\b[^>]*>"));
    // Each w:sym start tag is examined; one without a w:font value adds nothing.
    auto it = sym.globalMatch(QString::fromUtf8(part));
    while (it.hasNext()) {
        const QString font = attribute(it.next().captured(0), QStringLiteral("w:font"));
        if (!font.isEmpty())
            signs.m_fonts.insert(font);
    }
    return signs;
}

QByteArray WordSymbolSigns::restoredIn(const QByteArray &part) const
{
    if (isEmpty())
        return part;
    // A run of its own formatting and one text of signs only, as the office
    // writes a sign: its font names it.
    static const QRegularExpression run(QStringLiteral("(<w:r(?:\\s[^>]*)?>\\s*<w:rPr>((?:(?!</w:rPr>).)*)</w:rPr>\\s*)"
                                                       "<w:t(?:\\s[^>]*)?>([\\x{F020}-\\x{F0FF}]+)</w:t>(\\s*</w:r>)"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression fonts(QStringLiteral("<w:rFonts\\b[^>]*>"));
    const QString text = QString::fromUtf8(part);
    QString out;
    // The index in text just past the last run that was rewritten; text from there on has not yet
    // been copied to out.
    int done = 0;
    auto it = run.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Capture 2 is the run's rPr content; only the first rFonts element in it is read.
        const QString rFonts = fonts.match(m.captured(2)).captured(0);
        const QString font = attribute(rFonts, QStringLiteral("w:ascii"));
        // Only a font whose signs the source holds as such, and drawn in it
        // whatever the script: another font would show something else.
        if (font.isEmpty() || !m_fonts.contains(font) || attribute(rFonts, QStringLiteral("w:hAnsi")) != font)
            continue;
        QString syms;
        // Each character becomes its code in uppercase hex; U+F041, for example, gives
        // w:char="F041".
        for (const QChar c : m.captured(3))
            syms += QStringLiteral("<w:sym w:font=\"%1\" w:char=\"%2\"/>").arg(font, QString::number(c.unicode(), 16).toUpper());
        // The text between rewritten runs is copied as it is; the run's opening tags and rPr
        // (capture 1) and its closing (capture 4) stay, and only the w:t element is replaced.
        out += text.mid(done, m.capturedStart(0) - done) + m.captured(1) + syms + m.captured(4);
        done = m.capturedEnd(0);
    }
    // No run was rewritten: the same bytes come back, so restoreIn sees no change and does not
    // replace the part.
    if (done == 0)
        return part;
    out += text.mid(done);
    return out.toUtf8();
}

void WordSymbolSigns::restoreIn(OoxmlPackage &package) const
{
    if (isEmpty())
        return;
    for (const QByteArray &name : package.partNames()) {
        if (!holdsText(name))
            continue;
        const QByteArray text = package.part(name);
        const QByteArray restored = restoredIn(text);
        if (restored != text)
            package.replace(name, restored);
    }
}
