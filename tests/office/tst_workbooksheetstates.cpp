// Very hidden sheets read from and marked in workbook files, without an
// office: the package keeps every other part as it was, and a mark that
// cannot be made leaves the file as it was.

#include "office/officetestsupport.h"
#include "office/workbooksheetstates.h"
#include "support/testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestWorkbookSheetStates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void markedAndReadBack();
    void refusedLeavesTheFile_data();
    void refusedLeavesTheFile();

private:
    QString m_book;
    QTemporaryDir m_dir;
};

void TestWorkbookSheetStates::init()
{
    m_book = m_dir.filePath(QStringLiteral("book.xlsx"));
    QFile::remove(m_book);
    QVERIFY(QFile::copy(qEnvironmentVariable("TESSELLON_SOURCE_DIR") + "/tests/data/excel/stored-results.xlsx", m_book));
    QFile::setPermissions(m_book, QFile::ReadOwner | QFile::WriteOwner);
}

void TestWorkbookSheetStates::markedAndReadBack()
{
    const QByteArray sheet = zipEntry(m_book, QStringLiteral("xl/worksheets/sheet1.xml"));
    QCOMPARE(WorkbookSheetStates::veryHiddenSheets(m_book), QStringList());
    QString error;
    QVERIFY2(WorkbookSheetStates::markVeryHidden(m_book, {QStringLiteral("F")}, &error), qPrintable(error));
    QCOMPARE(WorkbookSheetStates::veryHiddenSheets(m_book), QStringList{QStringLiteral("F")});
    QVERIFY(zipEntry(m_book, QStringLiteral("xl/workbook.xml")).contains("name=\"F\" sheetId=\"1\" r:id=\"rId1\" state=\"veryHidden\""));
    QCOMPARE(zipEntry(m_book, QStringLiteral("xl/worksheets/sheet1.xml")), sheet);
    // Marked again, the state is replaced, not added twice.
    QVERIFY(WorkbookSheetStates::markVeryHidden(m_book, {QStringLiteral("F")}, &error));
    QCOMPARE(zipEntry(m_book, QStringLiteral("xl/workbook.xml")).count("state="), 1);
}

void TestWorkbookSheetStates::refusedLeavesTheFile_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QByteArray>("content"); // replaces the workbook when not empty

    QTest::newRow("no such sheet") << "G" << QByteArray();
    QTest::newRow("not a workbook") << "F" << QByteArray("F,1\n");
    QTest::newRow("a zip cut short") << "F" << QByteArray("PK\x03\x04 not the rest");
}

void TestWorkbookSheetStates::refusedLeavesTheFile()
{
    QFETCH(QString, sheet);
    QFETCH(QByteArray, content);
    if (!content.isEmpty())
        QVERIFY(writeBytes(m_book, content));
    const QByteArray before = fileBytes(m_book);
    QString error;
    QVERIFY(!WorkbookSheetStates::markVeryHidden(m_book, {sheet}, &error));
    QVERIFY(error.contains(m_book));
    QCOMPARE(fileBytes(m_book), before);
    QCOMPARE(WorkbookSheetStates::veryHiddenSheets(m_book), QStringList());
}

QTEST_GUILESS_MAIN(TestWorkbookSheetStates)
#include "tst_workbooksheetstates.moc"
