// Signs of a symbol font that a saved copy holds as plain characters go
// back to symbol characters, and nothing else of the copy changes.

#include "office/wordsymbolsigns.h"

#include <QtTest>

class TestWordSymbolSigns : public QObject
{
    Q_OBJECT

private slots:
    void signsGoBackAsSymbolCharacters_data();
    void signsGoBackAsSymbolCharacters();
};

namespace {

QByteArray body(const QByteArray &runs)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p>"
        + runs + "</w:p></w:body></w:document>";
}

// A run as the office writes a sign: its font named for every script.
QByteArray signRun(const QByteArray &font, const QString &signs)
{
    return "<w:r><w:rPr><w:rFonts w:eastAsia=\"" + font + "\" w:cs=\"" + font + "\" w:ascii=\"" + font + "\" w:hAnsi=\"" + font
        + "\"/><w:sz w:val=\"18\"/></w:rPr><w:t>" + signs.toUtf8() + "</w:t></w:r>";
}

QByteArray symRun(const QByteArray &font, const QByteArray &syms)
{
    return "<w:r><w:rPr><w:rFonts w:eastAsia=\"" + font + "\" w:cs=\"" + font + "\" w:ascii=\"" + font + "\" w:hAnsi=\"" + font
        + "\"/><w:sz w:val=\"18\"/></w:rPr>" + syms + "</w:r>";
}

const QByteArray text = "<w:r><w:rPr></w:rPr><w:t xml:space=\"preserve\">OF </w:t></w:r>";

} // namespace

void TestWordSymbolSigns::signsGoBackAsSymbolCharacters_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray sourceSym = body("<w:r><w:sym w:font=\"Wingdings 2\" w:char=\"F097\"/></w:r>");
    QTest::newRow("a sign") << sourceSym << body(text + signRun("Wingdings 2", QStringLiteral("\uF097")) + text)
                            << body(text + symRun("Wingdings 2", "<w:sym w:font=\"Wingdings 2\" w:char=\"F097\"/>") + text);
    QTest::newRow("signs in a row") << sourceSym << body(signRun("Wingdings 2", QStringLiteral("\uF097\uF0A2")))
                                    << body(symRun("Wingdings 2", "<w:sym w:font=\"Wingdings 2\" w:char=\"F097\"/>"
                                                                  "<w:sym w:font=\"Wingdings 2\" w:char=\"F0A2\"/>"));
    // A font the source holds no symbol characters of shows something else.
    QTest::newRow("another font") << sourceSym << body(signRun("Symbol", QStringLiteral("\uF097")))
                                  << body(signRun("Symbol", QStringLiteral("\uF097")));
    QTest::newRow("a source without symbol characters")
        << body(text) << body(signRun("Wingdings 2", QStringLiteral("\uF097"))) << body(signRun("Wingdings 2", QStringLiteral("\uF097")));
    // Letters with the sign: the run is not the office's sign.
    QTest::newRow("letters in the run") << sourceSym << body(signRun("Wingdings 2", QStringLiteral("a\uF097")))
                                        << body(signRun("Wingdings 2", QStringLiteral("a\uF097")));
    QTest::newRow("no signs") << sourceSym << body(text) << body(text);
}

void TestWordSymbolSigns::signsGoBackAsSymbolCharacters()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, expected);
    QCOMPARE(WordSymbolSigns::ofPart(source).restoredIn(saved), expected);
}

QTEST_APPLESS_MAIN(TestWordSymbolSigns)
#include "tst_wordsymbolsigns.moc"
