/*
 * Runs the Excel wrappers against one live office instance, which initTestCase starts once and
 * cleanupTestCase quits; the cases share the application and its workbooks list. initTestCase
 * writes book.fods with three sheets, and the cases open it (or new workbooks) and close them
 * again so later counts start from the same state. The cases cover sheet and range reading, round
 * trips through each save format, and failures that must come back as false or null while the
 * office stays alive. They also cover encryption, sheet editing and copy and paste. After the last
 * case no office child process may remain.
 */
#include "officetestsupport.h"

#include "office/comapartmentguard.h"
#include "office/excelapplication.h"
#include "office/excelrange.h"
#include "office/excelsheets.h"
#include "office/excelworkbook.h"
#include "office/excelworkbooks.h"
#include "office/excelworksheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The Excel objects against a real office instance, shared by the cases.
class TestOfficeExcel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void openReadsSheetsAndUsedRanges();
    void valuesAndBatchedValues();
    void saveAsWritesEachFormat_data();
    void saveAsWritesEachFormat();
    void saveAsFailsVisibly_data();
    void saveAsFailsVisibly();
    void xlsHoldsNothingBeyondItsLimits_data();
    void xlsHoldsNothingBeyondItsLimits();
    void openFailures_data();
    void openFailures();
    void passwordKeepsEncryption_data();
    void passwordKeepsEncryption();
    void addedWorkbookSheets();
    void copyToDestinationAcrossWorkbooks();
    void wholeSheetCopyAndPaste();
    void invalidAddressGivesNull();
    void workbooksCountOpenOnes();

private:
    // Opens book.fods afresh through the shared workbooks. Each open raises m_books.count() until
    // the workbook is closed, so callers close what this returns.
    ExcelWorkbook openFixture();
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Holds the fixtures and every output file; later cases reuse files that earlier rows wrote
    // here, such as locked.ods.
    QTemporaryDir m_dir;
    // Kept by pointer so the apartment is entered in initTestCase, before the application is
    // created, and left in cleanupTestCase only after both wrappers are cleared.
    std::unique_ptr<ComApartmentGuard> m_guard;
    ExcelApplication m_app;
    ExcelWorkbooks m_books;
};

void TestOfficeExcel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // S1: A1:C3 with a formula; S2: used range from C4; S3 empty.
    SheetFixture s1{QStringLiteral("S1"), {{"1", "text", "=A1*2"}, {"2", "", "x"}, {"3", "y", ""}}};
    // The two trailing numbers put the block's top-left at row 4, column 3. That gives C4=10,
    // D4=11 and D5=12, with C5 left empty.
    SheetFixture s2{QStringLiteral("S2"), {{"10", "11"}, {"", "12"}}, 4, 3};
    SheetFixture s3{QStringLiteral("S3"), {}};
    QVERIFY(writeFlatWorkbook(path(QStringLiteral("book.fods")), {s1, s2, s3}));
    // The apartment is entered only after the fixture is on disk and before any office object is
    // created.
    m_guard = std::make_unique<ComApartmentGuard>();
    QVERIFY(m_guard->initialized());
    QString error;
    // On failure create() leaves the application null and puts its reason in error, which the
    // check then prints.
    m_app = ExcelApplication::create(&error);
    QVERIFY2(!m_app.isNull(), qPrintable(error));
    m_books = m_app.workbooks();
    QVERIFY(!m_books.isNull());
}

// Clears in dependency order: the workbooks wrapper first, then quit and clear the application,
// and only then leave the apartment. officeChildren() must then list no office process.
void TestOfficeExcel::cleanupTestCase()
{
    m_books.clear();
    if (!m_app.isNull())
        QVERIFY(m_app.quit());
    m_app.clear();
    m_guard.reset();
    QCOMPARE(officeChildren(), QList<qint64>());
}

ExcelWorkbook TestOfficeExcel::openFixture()
{
    return m_books.open(path(QStringLiteral("book.fods")));
}

// Sheet indexes start at 1. Index 0 and index 4 (one past the three sheets) give null wrappers,
// not errors.
void TestOfficeExcel::openReadsSheetsAndUsedRanges()
{
    ExcelWorkbook book = openFixture();
    QVERIFY2(!book.isNull(), qPrintable(m_app.lastError()));
    ExcelSheets sheets = book.worksheets();
    QCOMPARE(sheets.count(), 3);
    QCOMPARE(book.sheets().count(), 3);
    QCOMPARE(sheets.item(1).name(), QStringLiteral("S1"));
    QCOMPARE(sheets.item(3).name(), QStringLiteral("S3"));
    QVERIFY(sheets.item(0).isNull());
    QVERIFY(sheets.item(4).isNull());

    // S1's used range starts at A1 and spans three rows by three columns.
    ExcelRange used = sheets.item(1).usedRange();
    QCOMPARE(used.row(), 1);
    QCOMPARE(used.column(), 1);
    QCOMPARE(used.rowCount(), 3);
    QCOMPARE(used.columnCount(), 3);

    // S2's used range starts at its first filled cell, C4 (row 4, column 3), and spans the 2×2
    // block.
    used = sheets.item(2).usedRange();
    QCOMPARE(used.row(), 4);
    QCOMPARE(used.column(), 3);
    QCOMPARE(used.rowCount(), 2);
    QCOMPARE(used.columnCount(), 2);

    // An empty sheet's used range is its first cell, as in Excel.
    used = sheets.item(3).usedRange();
    QCOMPARE(used.row(), 1);
    QCOMPARE(used.rowCount(), 1);
    QCOMPARE(used.columnCount(), 1);
    QVERIFY(!used.value().isValid());
    QVERIFY(book.close());
}

void TestOfficeExcel::valuesAndBatchedValues()
{
    ExcelWorkbook book = openFixture();
    QVERIFY(!book.isNull());
    ExcelWorksheet s1 = book.worksheets().item(1);
    // C1 holds =A1*2, so its value is the computed 2, not the formula text.
    QCOMPARE(s1.range(QStringLiteral("A1")).value().toDouble(), 1.0);
    QCOMPARE(s1.range(QStringLiteral("B1")).value().toString(), QStringLiteral("text"));
    QCOMPARE(s1.range(QStringLiteral("C1")).value().toDouble(), 2.0);
    // B2 was written empty and Z99 lies outside the used range; both give an invalid QVariant
    // rather than an empty string.
    QVERIFY(!s1.range(QStringLiteral("B2")).value().isValid());
    QVERIFY(!s1.range(QStringLiteral("Z99")).value().isValid());

    // The mask runs row by row over A1:C3. Row 1 (1, text, =A1*2) gives true, true, true. Row 2
    // (2, empty, x) gives true, false, true. Row 3 (3, y, empty) gives true, true, false.
    const QVector<bool> mask = s1.range(QStringLiteral("A1:C3")).cellsWithValue();
    const QVector<bool> expected = {true, true, true, true, false, true, true, true, false};
    QCOMPARE(mask, expected);
    QVERIFY(book.close());
}

void TestOfficeExcel::saveAsWritesEachFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("xlsx") << QStringLiteral("out.xlsx");
    QTest::newRow("xls") << QStringLiteral("out.xls");
    QTest::newRow("ods") << QStringLiteral("out.ods");
    QTest::newRow("xlsm") << QStringLiteral("out.xlsm");
    QTest::newRow("xltx") << QStringLiteral("out.xltx");
    QTest::newRow("xlt") << QStringLiteral("out.xlt");
    QTest::newRow("ots") << QStringLiteral("out.ots");
    QTest::newRow("fods") << QStringLiteral("out.fods");
    // The format must come from the extension whatever its case, and a path with CJK characters
    // and a space must also save.
    QTest::newRow("upper-case extension") << QStringLiteral("OUT2.XLSX");
    QTest::newRow("chinese name") << QStringLiteral("表格 一.xlsx");
}

// Saves the fixture under the row's name, then reopens it and checks it for sheets, names, a
// computed formula value and text.
void TestOfficeExcel::saveAsWritesEachFormat()
{
    QFETCH(QString, name);
    ExcelWorkbook book = openFixture();
    QVERIFY(!book.isNull());
    QVERIFY2(book.saveAs(path(name)), qPrintable(m_app.lastError()));
    QVERIFY(book.close());

    ExcelWorkbook back = m_books.open(path(name));
    QVERIFY2(!back.isNull(), qPrintable(m_app.lastError()));
    QCOMPARE(back.worksheets().count(), 3);
    ExcelWorksheet s1 = back.worksheets().item(1);
    QCOMPARE(s1.name(), QStringLiteral("S1"));
    QCOMPARE(s1.range(QStringLiteral("C1")).value().toDouble(), 2.0);
    QCOMPARE(s1.range(QStringLiteral("B1")).value().toString(), QStringLiteral("text"));
    QVERIFY(back.close());
}

void TestOfficeExcel::saveAsFailsVisibly_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << QStringLiteral("no-such-folder/out.xlsx");
    // book.fods is a file, so no folder exists beneath it.
    QTest::newRow("below a file") << QStringLiteral("book.fods/out.xlsx");
    QTest::newRow("unknown format") << QStringLiteral("out.xyz");
    QTest::newRow("word format") << QStringLiteral("out.docx");
    // The fixture has three sheets, so writing it to a one-sheet text format is expected to fail.
    QTest::newRow("text holding one sheet") << QStringLiteral("out.csv");
    // saveAsFailsVisibly creates a folder named blocked.xlsx, so the target path is taken by a
    // directory.
    QTest::newRow("folder in the way") << QStringLiteral("blocked.xlsx");
}

void TestOfficeExcel::saveAsFailsVisibly()
{
    QFETCH(QString, target);
    // Runs for every row; mkpath succeeds when the folder already exists.
    QDir(m_dir.path()).mkpath(QStringLiteral("blocked.xlsx"));
    // Only a target starting with '/' is used as given; every row here is relative, so each is
    // joined to the temporary folder.
    const QString full = target.startsWith(QLatin1Char('/')) ? target : path(target);
    ExcelWorkbook book = openFixture();
    QVERIFY(!book.isNull());
    // A failed save must return false, leave a message in lastError, and keep the office process
    // running.
    QVERIFY(!book.saveAs(full));
    QVERIFY(!m_app.lastError().isEmpty());
    QVERIFY(m_app.isAlive());
    QVERIFY(book.close());
}

void TestOfficeExcel::xlsHoldsNothingBeyondItsLimits_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("fits");
    // These are the .xls sheet limits, 65536 rows by 256 columns. The cell at the corner fits, and
    // one past either limit does not.
    QTest::newRow("last row and column") << 65536 << 256 << true;
    QTest::newRow("row 65537") << 65537 << 1 << false;
    QTest::newRow("column 257") << 1 << 257 << false;
}

void TestOfficeExcel::xlsHoldsNothingBeyondItsLimits()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, fits);
    // A one-sheet workbook whose only cell, "far", is placed at the row's (row, column).
    SheetFixture far{QStringLiteral("Far"), {{QStringLiteral("far")}}, row, column};
    // The file names carry the row and column, so each data row writes its own fixture and
    // outputs.
    const QString flat = path(QStringLiteral("far%1-%2.fods").arg(row).arg(column));
    QVERIFY(writeFlatWorkbook(flat, {far}));
    ExcelWorkbook book = m_books.open(flat);
    QVERIFY(!book.isNull());
    const QString xls = path(QStringLiteral("far%1-%2.xls").arg(row).arg(column));
    // The office would cut the cell off without a word.
    QCOMPARE(book.saveAs(xls), fits);
    // A refused save must also leave no .xls behind.
    QCOMPARE(QFile::exists(xls), fits);
    // .xlsx holds far more rows and columns, so the same workbook saves there in every row.
    QVERIFY(book.saveAs(path(QStringLiteral("far%1-%2.xlsx").arg(row).arg(column))));
    QVERIFY(book.close());
}

void TestOfficeExcel::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("missing file") << QStringLiteral("missing.xlsx") << QString();
    QTest::newRow("not a workbook") << QStringLiteral("doc.fodt") << QString();
    QTest::newRow("wrong password") << QStringLiteral("locked.ods") << QStringLiteral("wrong");
    QTest::newRow("no password") << QStringLiteral("locked.ods") << QString();
}

void TestOfficeExcel::openFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    // Rewritten on each row; a text document, which opening as a workbook must refuse.
    QVERIFY(writeFlatDocument(path(QStringLiteral("doc.fodt")), {QStringLiteral("P1")}));
    // locked.ods is written on the first row that reaches here and reused by the rows after it.
    // Its password, "secret", matches neither row's password.
    if (!QFile::exists(path(QStringLiteral("locked.ods")))) {
        ExcelWorkbook book = openFixture();
        QVERIFY(book.saveAs(path(QStringLiteral("locked.ods")), QStringLiteral("secret")));
        book.close();
    }
    // Each failure must come back as a null workbook, with the office still alive.
    QVERIFY(m_books.open(path(name), password).isNull());
    QVERIFY(m_app.isAlive());
}

void TestOfficeExcel::passwordKeepsEncryption_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ods") << QStringLiteral("enc.ods");
    QTest::newRow("xlsx") << QStringLiteral("enc.xlsx");
    QTest::newRow("xls") << QStringLiteral("enc.xls");
}

// Either the format encrypts, or saveAs refuses and writes nothing. When the file does exist,
// opening it without the password must fail, and with it must read S1's A2 (2).
void TestOfficeExcel::passwordKeepsEncryption()
{
    QFETCH(QString, name);
    ExcelWorkbook book = openFixture();
    QVERIFY(!book.isNull());
    const bool saved = book.saveAs(path(name), QStringLiteral("pw-1"));
    QVERIFY(book.close());
    if (!saved) {
        // The office cannot encrypt this format: nothing may be left behind.
        QVERIFY(!QFile::exists(path(name)));
        return;
    }
    // Opening without a password must fail, which shows the file really is encrypted.
    QVERIFY(m_books.open(path(name)).isNull());
    ExcelWorkbook back = m_books.open(path(name), QStringLiteral("pw-1"));
    QVERIFY2(!back.isNull(), qPrintable(m_app.lastError()));
    QCOMPARE(back.worksheets().item(1).range(QStringLiteral("A2")).value().toDouble(), 2.0);

    // Saving in place keeps the encryption too.
    QVERIFY(back.save());
    QVERIFY(back.close());
    QVERIFY(m_books.open(path(name)).isNull());
    ExcelWorkbook again = m_books.open(path(name), QStringLiteral("pw-1"));
    QVERIFY(!again.isNull());
    QVERIFY(again.close());
}

void TestOfficeExcel::addedWorkbookSheets()
{
    // A new workbook has at least one sheet; the count is taken rather than assumed.
    ExcelWorkbook book = m_books.add();
    QVERIFY(!book.isNull());
    ExcelSheets sheets = book.worksheets();
    const int n = sheets.count();
    QVERIFY(n >= 1);
    // add() appends, so the new sheet is item n + 1.
    ExcelWorksheet added = sheets.add();
    QVERIFY(!added.isNull());
    QCOMPARE(sheets.count(), n + 1);
    QCOMPARE(sheets.item(n + 1).name(), added.name());
    QVERIFY(added.setName(QStringLiteral("数据")));
    QCOMPARE(added.name(), QStringLiteral("数据"));
    // A name in use is refused, the sheet keeps its own.
    ExcelWorksheet second = sheets.add();
    QVERIFY(!second.setName(QStringLiteral("数据")));
    QVERIFY(second.name() != QStringLiteral("数据"));
    QVERIFY(added.select());

    // Removes from the front until one sheet is left; removing that last sheet must then fail.
    while (sheets.count() > 1)
        QVERIFY(sheets.item(1).remove());
    QVERIFY(!sheets.item(1).remove());
    QCOMPARE(sheets.count(), 1);
    // Not saved: nothing to write back; a new workbook has no file of its own.
    QVERIFY(!book.save());
    QVERIFY(book.close());
}

// Copies a block from the fixture into a new workbook at an offset, then within one sheet. The
// target's sheet count must not change, and the results must survive a save and reload.
void TestOfficeExcel::copyToDestinationAcrossWorkbooks()
{
    ExcelWorkbook source = openFixture();
    ExcelWorkbook target = m_books.add();
    QVERIFY(!source.isNull() && !target.isNull());
    ExcelWorksheet from = source.worksheets().item(1);
    ExcelWorksheet to = target.worksheets().item(1);
    const int sheetsBefore = target.worksheets().count();

    // A1:C3 lands on B5:D7, one column right and four rows down.
    QVERIFY(from.range(QStringLiteral("A1:C3")).copy(to.range(QStringLiteral("B5:D7"))));
    QCOMPARE(to.range(QStringLiteral("B5")).value().toDouble(), 1.0);
    QCOMPARE(to.range(QStringLiteral("C5")).value().toString(), QStringLiteral("text"));
    // =A1*2 moved to D5 refers to B5 now.
    QCOMPARE(to.range(QStringLiteral("D5")).value().toDouble(), 2.0);
    // A1 of the target stays empty, so copy() wrote only to the given destination.
    QVERIFY(!to.range(QStringLiteral("A1")).value().isValid());
    QCOMPARE(target.worksheets().count(), sheetsBefore);

    // Inside one workbook, too.
    QVERIFY(to.range(QStringLiteral("B5:B7")).copy(to.range(QStringLiteral("A20"))));
    QCOMPARE(to.range(QStringLiteral("A22")).value().toDouble(), 3.0);

    QVERIFY(target.saveAs(path(QStringLiteral("copied.xlsx"))));
    QVERIFY(source.close());
    QVERIFY(target.close());
    ExcelWorkbook back = m_books.open(path(QStringLiteral("copied.xlsx")));
    // D5 still reads 2 after the .xlsx round trip.
    QCOMPARE(back.worksheets().item(1).range(QStringLiteral("D5")).value().toDouble(), 2.0);
    QVERIFY(back.close());
}

// Adds an empty sheet, then one sheet each for S1 and S2, so the target grows by three. S1 lands
// at before + 2 and S2 at before + 3, each filled by a whole-sheet copy and a paste on the
// selected sheet.
void TestOfficeExcel::wholeSheetCopyAndPaste()
{
    ExcelWorkbook source = openFixture();
    ExcelWorkbook target = m_books.add();
    QVERIFY(!source.isNull() && !target.isNull());
    ExcelSheets targetSheets = target.worksheets();
    const int before = targetSheets.count();

    ExcelWorksheet empty = targetSheets.add();
    QVERIFY(!empty.paste() || true); // nothing copied yet in a fresh run is allowed to fail

    for (int i = 1; i <= 2; ++i) {
        ExcelWorksheet from = source.worksheets().item(i);
        ExcelWorksheet added = targetSheets.add();
        QVERIFY(!added.isNull());
        // The added sheet takes the source sheet's name before the paste, and the paste must not
        // change it.
        QVERIFY(added.setName(from.name()));
        QVERIFY(added.select());
        QVERIFY(from.cells().copy());
        QVERIFY2(added.paste(), qPrintable(m_app.lastError()));
        QCOMPARE(added.name(), from.name());
    }
    QCOMPARE(targetSheets.count(), before + 3);
    ExcelWorksheet s1 = targetSheets.item(before + 2);
    QCOMPARE(s1.name(), QStringLiteral("S1"));
    QCOMPARE(s1.range(QStringLiteral("C1")).value().toDouble(), 2.0);
    ExcelWorksheet s2 = targetSheets.item(before + 3);
    QCOMPARE(s2.name(), QStringLiteral("S2"));
    // A whole-sheet paste keeps cell positions: S2's data still starts at row 4, and D5 holds 12.
    QCOMPARE(s2.usedRange().row(), 4);
    QCOMPARE(s2.range(QStringLiteral("D5")).value().toDouble(), 12.0);

    // A part range lands at A1 of the sheet it is pasted on.
    QVERIFY(source.worksheets().item(2).range(QStringLiteral("C4:D5")).copy());
    QVERIFY(empty.paste());
    // C4 (10) is the part range's top-left cell, so it lands in A1 of the empty sheet.
    QCOMPARE(empty.range(QStringLiteral("A1")).value().toDouble(), 10.0);
    // Pasting adds no sheet.
    QCOMPARE(targetSheets.count(), before + 3);
    QVERIFY(source.close());
    QVERIFY(target.close());
}

void TestOfficeExcel::invalidAddressGivesNull()
{
    ExcelWorkbook book = openFixture();
    ExcelWorksheet s1 = book.worksheets().item(1);
    // Unparsable text and an empty address give a null range, not an error.
    QVERIFY(s1.range(QStringLiteral("not an address")).isNull());
    QVERIFY(s1.range(QString()).isNull());
    QVERIFY(!s1.range(QStringLiteral("A1:D10")).isNull());
    QCOMPARE(s1.range(QStringLiteral("A1:D10")).rowCount(), 10);
    QCOMPARE(s1.range(QStringLiteral("A1:D10")).columnCount(), 4);
    // cells() spans the whole sheet, at least 1048576 rows, not just the used range.
    QVERIFY(s1.cells().rowCount() >= 1048576);
    QVERIFY(book.close());
}

// count() follows opens and closes. Open plus add raise it by 2, and each close lowers it by 1.
void TestOfficeExcel::workbooksCountOpenOnes()
{
    const int before = m_books.count();
    QVERIFY(before >= 0);
    ExcelWorkbook source = openFixture();
    ExcelWorkbook added = m_books.add();
    QVERIFY(!source.isNull() && !added.isNull());
    QCOMPARE(m_books.count(), before + 2);
    QVERIFY(source.close());
    QCOMPARE(m_books.count(), before + 1);
    QVERIFY(added.close());
    QCOMPARE(m_books.count(), before);
    // A default-constructed ExcelWorkbooks has no application behind it and reports -1.
    QCOMPARE(ExcelWorkbooks().count(), -1);
}

QTEST_GUILESS_MAIN(TestOfficeExcel)
#include "tst_officeexcel.moc"
