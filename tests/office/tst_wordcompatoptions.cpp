// The layout options of a .docx source's settings go over the ones the
// office wrote for a copy, and nothing else of the copy's settings changes.

#include "office/wordcompatoptions.h"

#include <QtTest>

class TestWordCompatOptions : public QObject
{
    Q_OBJECT

private slots:
    void sourceOptionsOverTheCopys_data();
    void sourceOptionsOverTheCopys();
};

namespace {

// Wraps the given elements in a full Word settings part, with zoom before them and rsids after, so
// every case checks that the surrounding content survives.
QByteArray settings(const QByteArray &inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
           "<w:zoom w:percent=\"100\"/>"
        + inner + "<w:rsids><w:rsidRoot w:val=\"00A1\"/></w:rsids></w:settings>";
}

// Most copies hold this entry, and the carried option must land before it.
const QByteArray mode = "<w:compatSetting w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" "
                        "w:val=\"11\"/>";
// Of the options in these cases, this is the only one carried into a copy.
const QByteArray spacing = "<w:doNotUseHTMLParagraphAutoSpacing/>";

QByteArray compat(const QByteArray &children)
{
    return "<w:compat>" + children + "</w:compat>";
}

} // namespace

void TestWordCompatOptions::sourceOptionsOverTheCopys_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<QByteArray>("expected"); // empty: the copy stays as it is

    // Of this source's four children, the spacing option is the only one that shows up in any
    // expected copy.
    const QByteArray old = compat("<w:footnoteLayoutLikeWW8/>" + spacing + "<w:useWord2002TableStyleRules/>" + mode);
    QTest::newRow("spacing added up, left out by the office") << settings(old) << settings(compat(mode)) << settings(compat(spacing + mode));
    // The self-closing element is opened up into a start and end tag to hold the option.
    QTest::newRow("an empty element in the copy") << settings(old) << settings("<w:compat/>") << settings(compat(spacing));
    // The option is placed by its position among the known options: after noLeading, before
    // doNotBreakWrappedTables.
    QTest::newRow("before the options that follow it, after the ones before it")
        << settings(old) << settings(compat("<w:noLeading/><w:doNotBreakWrappedTables/>" + mode))
        << settings(compat("<w:noLeading/>" + spacing + "<w:doNotBreakWrappedTables/>" + mode));
    // A copy's explicit false is replaced by the plain, set form.
    QTest::newRow("set to false in the copy")
        << settings(old) << settings(compat("<w:doNotUseHTMLParagraphAutoSpacing w:val=\"false\"/>" + mode))
        << settings(compat(spacing + mode));
    QTest::newRow("the copy's other settings stay")
        << settings(old) << settings("<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\"/>" + compat(mode))
        << settings("<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\"/>" + compat(spacing + mode));
    // A source value of 1 counts as set, and the copy gets the plain element without w:val.
    QTest::newRow("set with a value") << settings(compat("<w:doNotUseHTMLParagraphAutoSpacing w:val=\"1\"/>"))
                                      << settings(compat(mode)) << settings(compat(spacing + mode));
    // A source value of 0 counts as not set, so nothing is carried.
    QTest::newRow("set to false in the source") << settings(compat("<w:doNotUseHTMLParagraphAutoSpacing w:val=\"0\"/>"))
                                                << settings(compat(mode)) << QByteArray();
    QTest::newRow("options the office keeps itself are not carried")
        << settings(compat("<w:useWord2002TableStyleRules/>" + mode)) << settings(compat(mode)) << QByteArray();
    QTest::newRow("a source that names none") << settings(QByteArray()) << settings(compat(mode)) << QByteArray();
    // No compat element is created when the copy lacks one.
    QTest::newRow("a copy with no element to add to") << settings(old) << settings(QByteArray()) << QByteArray();
    QTest::newRow("the copy has it") << settings(old) << settings(compat(spacing + mode)) << QByteArray();
    // A root element outside the Word namespace is not read as settings, so its options are
    // ignored.
    QTest::newRow("not a Word settings part")
        << QByteArray("<settings>" + compat(spacing) + "</settings>") << settings(compat(mode)) << QByteArray();
    // Names must match in full; a longer name that shares the prefix is not the option.
    QTest::newRow("an option whose name only begins alike")
        << settings(compat("<w:doNotUseHTMLParagraphAutoSpacingX/>")) << settings(compat(mode)) << QByteArray();
}

void TestWordCompatOptions::sourceOptionsOverTheCopys()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, copy);
    QFETCH(QByteArray, expected);
    // When nothing applies, appliedTo returns the copy unchanged rather than an empty array, so an
    // empty expected value is compared as the copy itself.
    const QByteArray applied = WordCompatOptions::ofSettings(source).appliedTo(copy);
    QCOMPARE(applied, expected.isEmpty() ? copy : expected);
}

QTEST_GUILESS_MAIN(TestWordCompatOptions)
#include "tst_wordcompatoptions.moc"
