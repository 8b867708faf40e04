/*
 * Carries Word compat layout options from one settings part to another, treating the XML as text
 * matched by regular expressions instead of parsing it. ofSettings and of collect the names of the
 * carried options that a part's compat element sets. appliedTo inserts each collected option that
 * the target lacks, placed before the first sibling listed in its after list, and drops an unset
 * copy of it. applyTo replaces the package's settings part only when its text changed and leaves
 * writing to the caller.
 */
#include "office/wordcompatoptions.h"

#include "office/ooxmlpackage.h"

#include <QRegularExpression>

namespace {

const QByteArray settingsPart = QByteArrayLiteral("word/settings.xml");

// Reading and applying both require this exact attribute text, so a part that declares the main
// namespace another way counts as holding no options.
const char *const mainNamespace = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// Each option carried over, with the elements that come after it in the
// compat element (its schema holds them in one order, and Word reads them
// so).
struct Carried
{
    const char *name;
    QStringList after;
};

const QList<Carried> &carried()
{
    // Only one option is carried. The order of its after list does not matter, because the
    // insertion point is the first child in document order whose name is in the list.
    static const QList<Carried> options{
        {"doNotUseHTMLParagraphAutoSpacing",
         {QStringLiteral("layoutRawTableWidth"), QStringLiteral("layoutTableRowsApart"), QStringLiteral("useWord97LineBreakRules"),
          QStringLiteral("doNotBreakWrappedTables"), QStringLiteral("doNotSnapToGridInCell"),
          QStringLiteral("selectFldWithFirstOrLastChar"), QStringLiteral("applyBreakingRules"), QStringLiteral("doNotWrapTextWithPunct"),
          QStringLiteral("doNotUseEastAsianBreakRules"), QStringLiteral("useWord2002TableStyleRules"), QStringLiteral("growAutofit"),
          QStringLiteral("useFELayout"), QStringLiteral("useNormalStyleForList"), QStringLiteral("doNotUseIndentAsNumberingTabStop"),
          QStringLiteral("useAltKinsokuLineBreakRules"), QStringLiteral("allowSpaceOfSameStyleInTable"),
          QStringLiteral("doNotSuppressIndentation"), QStringLiteral("doNotAutofitConstrainedTables"),
          QStringLiteral("autofitToFirstFixedWidthCell"), QStringLiteral("underlineTabInNumList"),
          QStringLiteral("displayHangulFixedWidth"), QStringLiteral("splitPgBreakAndParaMark"),
          QStringLiteral("doNotVertAlignCellWithSp"), QStringLiteral("doNotBreakConstrainedForcedTable"),
          QStringLiteral("doNotVertAlignInTxbx"), QStringLiteral("useAnsiKerningPairs"), QStringLiteral("cachedColBalance"),
          QStringLiteral("compatSetting")}},
    };
    return options;
}

// The compat element as Word and the office write it: with the main
// namespace's usual prefix, empty or with children.
QRegularExpressionMatch compatIn(const QString &settings)
{
    // The first alternative matches an empty compat element and leaves capture 1 empty. The lazy
    // second alternative stops at the first closing tag. A compat element with attributes is not
    // matched.
    static const QRegularExpression re(QStringLiteral("<w:compat\\s*/>|<w:compat>(.*?)</w:compat>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re.match(settings);
}

// An option set: the element alone, or with a value that is not false.
bool holdsOption(const QString &children, const QString &name)
{
    // Only the first occurrence counts. No value, or any value other than false, 0 or off, means
    // set. A val holding non-word characters fails the whole match, so the option reads as unset.
    const QRegularExpression re(QStringLiteral("<w:%1(?:\\s+w:val=\"(\\w+)\")?\\s*/>").arg(name));
    const QRegularExpressionMatch m = re.match(children);
    if (!m.hasMatch())
        return false;
    const QString value = m.captured(1);
    return value.isEmpty() || (value != QLatin1String("false") && value != QLatin1String("0") && value != QLatin1String("off"));
}

} // namespace

WordCompatOptions WordCompatOptions::ofSettings(const QByteArray &settings)
{
    WordCompatOptions options;
    if (!settings.contains(mainNamespace))
        return options;
    // With no compat element there is no match and nothing is collected.
    const QRegularExpressionMatch m = compatIn(QString::fromUtf8(settings));
    for (const Carried &option : carried()) {
        if (m.hasMatch() && holdsOption(m.captured(1), QLatin1String(option.name)))
            options.m_names << QLatin1String(option.name);
    }
    return options;
}

WordCompatOptions WordCompatOptions::of(const OoxmlPackage &package)
{
    return ofSettings(package.part(settingsPart));
}

QByteArray WordCompatOptions::appliedTo(const QByteArray &settings) const
{
    if (isEmpty() || !settings.contains(mainNamespace))
        return settings;
    const QString text = QString::fromUtf8(settings);
    const QRegularExpressionMatch m = compatIn(text);
    // No compat element is created when the part lacks one; the part comes back unchanged.
    if (!m.hasMatch())
        return settings;
    QString children = m.captured(1);
    bool added = false;
    for (const Carried &option : carried()) {
        const QString name = QLatin1String(option.name);
        // Options the target already sets are skipped, so applying twice changes nothing.
        if (!m_names.contains(name) || holdsOption(children, name))
            continue;
        // Before the first element that follows it, or at the end.
        int at = children.size();
        // For example, with children "<w:useFELayout/><w:compatSetting/>" the first tag is in the
        // after list, so at becomes 0.
        static const QRegularExpression element(QStringLiteral("<w:(\\w+)"));
        auto it = element.globalMatch(children);
        while (it.hasNext()) {
            const QRegularExpressionMatch e = it.next();
            if (option.after.contains(e.captured(1))) {
                at = e.capturedStart(0);
                break;
            }
        }
        // One set to false goes: the option stands once.
        const QRegularExpression unset(QStringLiteral("<w:%1\\b[^>]*/>").arg(name));
        const QRegularExpressionMatch old = unset.match(children);
        if (old.hasMatch()) {
            children.remove(old.capturedStart(0), old.capturedLength(0));
            // A removal before the insertion point shifts it back: an old element at 0 of length
            // 40 moves an at of 60 to 20.
            if (at > old.capturedStart(0))
                at -= old.capturedLength(0);
        }
        children.insert(at, QStringLiteral("<w:%1/>").arg(name));
        added = true;
    }
    if (!added)
        return settings;
    QString out = text;
    // The whole compat element, including an empty one, is rewritten as an open and close pair
    // around the new children; all other text is kept.
    out.replace(m.capturedStart(0), m.capturedLength(0), QStringLiteral("<w:compat>%1</w:compat>").arg(children));
    return out.toUtf8();
}

void WordCompatOptions::applyTo(OoxmlPackage &package) const
{
    if (isEmpty())
        return;
    const QByteArray settings = package.part(settingsPart);
    const QByteArray applied = appliedTo(settings);
    // Replacing only on a real change keeps changed() false for a package that already has the
    // options.
    if (applied != settings)
        package.replace(settingsPart, applied);
}
