// What tells two laid-out pages of a Word document apart: the drawn
// objects, where a save can change word art without losing anything else.

#include "office/wordpagemodel.h"

#include <QtTest>

class TestWordPage : public QObject
{
    Q_OBJECT

private slots:
    void drawnObjectsDiffer_data();
    void drawnObjectsDiffer();
};

// Each row holds the shapes of our page and of the source page, together with the expected
// difference. The rows expect the word-art message when word art only moved into or out of the
// line. They expect the other message for lost objects, changed text, a changed kind or a moved
// drawing, and an empty difference when the shapes match.
void TestWordPage::drawnObjectsDiffer_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("difference");

    const QString art = QStringLiteral("艺术字在保存后变样或移位，办公软件不能原样保存此艺术字");
    const QString other = QStringLiteral("图形或文本框不同");
    QTest::newRow("the same objects") << "图片(行内):|艺术字:TITLE" << "图片(行内):|艺术字:TITLE" << QString();
    QTest::newRow("word art out of the line")
        << "图形(行内):|艺术字:My Text|艺术字:Мой текст" << "图形(行内):|艺术字(行内):My Text|艺术字(行内):Мой текст" << art;
    QTest::newRow("word art made a plain drawing, others out of the line")
        << "图形(行内):BULLETIN|图形:|艺术字:#.#.#" << "图形:|艺术字(行内):#.#.#|艺术字(行内):BULLETIN" << art;
    QTest::newRow("word art lost") << "图形:" << "图形:|艺术字:TITLE" << other;
    QTest::newRow("word art with another text") << "艺术字:TITEL" << "艺术字(行内):TITLE" << other;
    QTest::newRow("a drawing became word art") << "艺术字:BOX" << "图形:BOX" << other;
    QTest::newRow("a drawing out of the line beside changed word art") << "图形:BOX|艺术字:T" << "图形(行内):BOX|艺术字(行内):T" << other;
    QTest::newRow("a picture lost") << "艺术字:T" << "图片:|艺术字:T" << other;
}

void TestWordPage::drawnObjectsDiffer()
{
    QFETCH(QString, part);
    QFETCH(QString, source);
    QFETCH(QString, difference);
    WordPage mine;
    mine.body = QStringLiteral("same body");
    // theirs is copied after body is set, so the two pages differ only in their shapes and the
    // difference comes from the shapes alone.
    WordPage theirs = mine;
    mine.shapes = part;
    theirs.shapes = source;
    QCOMPARE(mine.differenceFrom(theirs), difference);
}

QTEST_GUILESS_MAIN(TestWordPage)
#include "tst_wordpage.moc"
