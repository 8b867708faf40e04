// Every value of a workbook survives the Excel split and join: dates of the
// 1904 date system, references that move with their cells, references to
// sheets or cells that did not come along, hidden and very hidden sheets,
// results stored by another office, control characters, the General format
// of a formula beside dates, and each format written back in its own. The parts and joined workbooks are read back as
// their cells show, beside the source's cells.

#include "exceltestutil.h"
#include "office/workbooksheetstates.h"
#include "support/jobdriver.h"
#include "support/testfiles.h"
#include "task/taskmetatypes.h"
#include "tools/excel/exceljointask.h"
#include "tools/excel/excelsplittask.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace exceltest;

namespace {

// Rows first to last (from 1) of a sheet as read, each row cut to its
// cells from column first on.
QList<QStringList> slice(const SheetContent &sheet, int first, int last)
{
    return sheet.rows.mid(first - 1, last - first + 1);
}

const SheetContent *sheetNamed(const QList<SheetContent> &book, const QString &name)
{
    for (const SheetContent &s : book) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

// Sheet states of an .xlsx workbook as its workbook part lists them:
// "visible" (also when it says nothing), "hidden" or "veryHidden".
QString statedInPackage(const QString &path, const QString &sheet)
{
    const QString xml = QString::fromUtf8(zipEntry(path, QStringLiteral("xl/workbook.xml")));
    const QRegularExpression tag(QStringLiteral("<sheet [^>]*name=\"%1\"[^>]*>").arg(QRegularExpression::escape(sheet)));
    const QString found = tag.match(xml).captured(0);
    if (found.isEmpty())
        return QString();
    const QString state = QRegularExpression(QStringLiteral("state=\"(\\w+)\"")).match(found).captured(1);
    return state.isEmpty() ? QStringLiteral("visible") : state;
}

QStringList officeTempFiles(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("lu*.tmp")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class TestExcelValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void shownAsInTheSource_data();
    void shownAsInTheSource();
    void referencesMoveWithTheirCells_data();
    void referencesMoveWithTheirCells();
    void settingsComeAlong_data();
    void settingsComeAlong();
    void veryHiddenStaysSo_data();
    void veryHiddenStaysSo();
    void replacedFormulasAreCounted();
    void controlCharactersStoredAsSuch();
    void otherDateSystemIsNotJoined();
    void eachFormatWrittenInItsOwn();
    void allJobsSucceededAndLeftNothing();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QList<SheetContent> source(const QString &name) { return m_probe.readShown(path("in/" + name)); }
    const StepRecorder *split(JobDriver &jobs, const CfgExcelSplit &cfg, const QStringList &files);
    const StepRecorder *join(JobDriver &jobs, int way, const QString &output, const QStringList &files,
                             bool deleteHead = false);

    QTemporaryDir m_dir;
    WorkbookProbe m_probe;
    JobDriver m_splits;
    JobDriver m_down;
    JobDriver m_bySheets;
    JobDriver m_datesBySheets;
    JobDriver m_mixed;
    JobDriver m_namesDown;
    JobDriver m_namesBySheets;
    JobDriver m_firstHidden[5];
    JobDriver m_arraysDown;
    JobDriver m_veiledToXlsx;
    JobDriver m_veiledToXls;
    const StepRecorder *m_splitSteps = nullptr;
    const StepRecorder *m_downSteps = nullptr;
    const StepRecorder *m_bySheetsSteps = nullptr;
    const StepRecorder *m_datesBySheetsSteps = nullptr;
    const StepRecorder *m_mixedSteps = nullptr;
    const StepRecorder *m_namesDownSteps = nullptr;
    const StepRecorder *m_namesBySheetsSteps = nullptr;
    QList<const StepRecorder *> m_firstHiddenSteps;
    const StepRecorder *m_arraysDownSteps = nullptr;
    const StepRecorder *m_veiledToXlsxSteps = nullptr;
    const StepRecorder *m_veiledToXlsSteps = nullptr;
    QStringList m_splitFiles;
};

void TestExcelValues::initTestCase()
{
    registerTaskMetaTypes();
    QVERIFY(m_dir.isValid());
    for (const char *folder : {"in", "split", "join"})
        QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(folder)));
    QString error;
    QVERIFY2(m_probe.start(&error), qPrintable(error));

    // Dates of the 1904 system, one a formula's result.
    BookFixture dates;
    dates.date1904 = true;
    dates.sheets = {{"D1", {{"d:2000-01-01", "=[.A1]+1"}, {"d:1999-12-31", "7"}, {"d:1904-01-02", "x"}}},
                    {"D2", {{"d:2010-06-30"}}}};
    QVERIFY(m_probe.makeBook(path("in/dates.xlsx"), dates));
    QVERIFY(m_probe.makeBook(path("in/dates.xls"), dates));

    // Relative and absolute references within rows, to the row before, and
    // to rows that a part of two rows does not hold.
    BookFixture refs;
    refs.sheets = {{"R", {{"h1", "h2"},
                          {"2", "=[.A2]*10"},
                          {"3", "=+[.$A$3]*[.$A$3]"},
                          {"4", "=[.A3]+[.A4]"},
                          {"5", "=[.$A$2]+1"},
                          {"6", "=SUM([.A2:.A6])"}}}};
    QVERIFY(m_probe.makeBook(path("in/refs.xls"), refs));
    QVERIFY(m_probe.makeBook(path("in/refsb.xls"), refs));
    QVERIFY(m_probe.makeBook(path("in/refs.xlsx"), refs));

    // A 3-D reference and references to sheets that groups of two split apart.
    BookFixture cube;
    cube.sheets = {{"S1", {{"11"}}},
                   {"S2", {{"22"}}},
                   {"S3", {{"33"}}},
                   {"S4", {{"=SUM([$S1.A1:$S3.A1])"}, {"=[$S2.A1]*2"}, {"=[.A1]+1"}, {"=[$S3.A1]"},
                           {"=COUNTA([$S1.B1:$S3.B1])"}}}};
    QVERIFY(m_probe.makeBook(path("in/cube.xlsx"), cube));
    QVERIFY(m_probe.makeBook(path("in/cube.xls"), cube));

    BookFixture hidden;
    hidden.sheets = {{"V", grid("v", 1, 2, 2)}, {"H", grid("h", 1, 3, 1)}, {"W", grid("w", 1, 1, 1)}};
    hidden.hidden = QStringList{QStringLiteral("H")};
    QVERIFY(m_probe.makeBook(path("in/hidden.xlsx"), hidden));
    // The first sheet hidden: the one a new workbook's view shows first.
    BookFixture first;
    first.sheets = {{"F", grid("f", 1, 2, 2)}, {"G", grid("g", 1, 1, 2)}, {"K", grid("k", 1, 1, 1)}};
    first.hidden = QStringList{QStringLiteral("F")};
    const QStringList firstFormats{"xls", "xlsx", "xlsm", "ods"};
    for (const QString &ext : firstFormats) {
        QVERIFY(m_probe.makeBook(path("in/first." + ext), first));
        const QList<SheetContent> book = source("first." + ext);
        QVERIFY2(book.size() == 3 && !book[0].visible && book[1].visible, qPrintable(ext));
    }

    // Formulas through names of the workbook and of a sheet, to cells of the
    // same sheet, of another sheet and of a sheet that groups of two leave
    // out; a formula the office itself cannot read (in error in the source).
    BookFixture names;
    names.sheets = {{"S1", {{"7", "=Here*2"}, {"5", "=There+1"}, {"a", "=Away+1"}, {"b", "=Mine*3"}}},
                    {"S2", {{"20", "=Mine+There"}}},
                    {"S3", {{"30", "=Here"}, {"c", "=Broken+1"}, {"d", "=(1+2"}}}};
    names.names = {{"Here", "$S1.$A$1", ""}, {"There", "$S2.$A$1", ""}, {"Away", "$S3.$A$1", ""},
                   {"Mine", "$S1.$A$2", "S1"}, {"Mine", "$S2.$A$1", "S2"}, {"Broken", "=Here!Away", ""}};
    QVERIFY(m_probe.makeBook(path("in/names.xls"), names));
    QVERIFY(m_probe.makeBook(path("in/names.xlsx"), names));

    // Array formulas that parts of two rows cut across, and one that a part
    // holds whole.
    BookFixture arrays;
    // Its elements taken from empty cells show nothing.
    arrays.sheets = {{"A", {{"1", "{4,1}=[.A1:.A4]*2", "=[.B1]+[.B4]", "{2,1}=[.A1:.A2]+100", "{4,1}=[.F1:.F4]", "5"},
                            {"2", "", "=[.B2]*10", "", "", ""},
                            {"3", "", "t", "=[.B3]", "", ""},
                            {"4", "", "u", "=SUM([.B1:.B4])", "", "8"}}}};
    QVERIFY(m_probe.makeBook(path("in/arrays.xlsx"), arrays));
    QVERIFY(m_probe.makeBook(path("in/arrays.xls"), arrays));

    // Results as another office stored them (a workbook made by hand as
    // Excel writes one): an engineering and a financial function off in
    // their last digits, the same financial function really off; control
    // characters of a formula, escaped as Excel stores them; a General
    // formula beside a date, whose result is a date to the office; control
    // characters that a part of two rows holds without their reference; a
    // text result with spaces around it.
    QVERIFY(QFile::copy(qEnvironmentVariable("TESSELLON_SOURCE_DIR") + "/tests/data/excel/stored-results.xlsx",
                        path("in/results.xlsx")));
    QCOMPARE(source("results.xlsx").value(0).rows.mid(0, 3),
             (QList<QStringList>{{"1.000000002", ""}, {"10.00000004", ""}, {"10.5", ""}}));
    QCOMPARE(source("results.xlsx").value(0).rows.value(4), (QStringList{"2013-06-09", "41577"}));
    QCOMPARE(source("results.xlsx").value(0).rows.value(7), (QStringList{" a b ", ""}));
    // General formulas of an .ods workbook whose result is a date to the
    // office, in cells of their column's default style.
    QVERIFY(QFile::copy(qEnvironmentVariable("TESSELLON_SOURCE_DIR") + "/tests/data/excel/general-formulas.ods",
                        path("in/general.ods")));
    QCOMPARE(source("general.ods").value(0).rows.value(0).value(1), QStringLiteral("41577"));
    // Control characters made by the office, in the formats that hold them
    // as such and in one that cannot.
    BookFixture controls;
    controls.sheets = {{"C", {{"=CHAR(7)&\"7\"&CHAR(7)"}, {"x", "=CHAR(7)&[.A3]"}, {"y"}}}};
    for (const QString &ext : {QStringLiteral("xls"), QStringLiteral("ods")})
        QVERIFY(m_probe.makeBook(path("in/controls." + ext), controls));
    QCOMPARE(source("controls.xls").value(0).rows,
             (QList<QStringList>{{QStringLiteral("\a7\a"), ""}, {"x", QStringLiteral("\ay")}, {"y", ""}}));

    // A very hidden sheet first, then a visible and a hidden one.
    BookFixture veiled;
    veiled.sheets = {{"X", grid("x", 1, 2, 1)}, {"V", grid("v", 1, 1, 1)}, {"H", grid("h", 1, 1, 2)}};
    veiled.hidden = QStringList{QStringLiteral("X"), QStringLiteral("H")};
    for (const QString &ext : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        const QString file = path("in/veiled." + ext);
        QString error;
        QVERIFY(m_probe.makeBook(file, veiled));
        QVERIFY2(WorkbookSheetStates::markVeryHidden(file, {QStringLiteral("X")}, &error), qPrintable(error));
        const QList<SheetContent> book = source("veiled." + ext);
        QVERIFY2(book.size() == 3 && book[0].veryHidden && !book[2].veryHidden && !book[2].visible, qPrintable(ext));
    }
    QCOMPARE(statedInPackage(path("in/veiled.xlsx"), "X"), QStringLiteral("veryHidden"));

    BookFixture macro;
    macro.sheets = {{"M", grid("m", 1, 3, 2)}};
    QVERIFY(m_probe.makeBook(path("in/macro.xlsm"), macro));
    BookFixture flat;
    flat.sheets = {{"F", grid("f", 1, 2, 1)}};
    QVERIFY(m_probe.makeBook(path("in/flat.ods"), flat));

    // The fixtures show their dates as written, whatever the date system.
    QCOMPARE(source("dates.xls").value(0).rows.value(0).value(0), QStringLiteral("2000-01-01"));
    QCOMPARE(source("cube.xlsx").value(3).rows, (QList<QStringList>{{"66"}, {"44"}, {"67"}, {"33"}, {"3"}}));
    QCOMPARE(source("names.xls").value(0).rows, (QList<QStringList>{{"7", "14"}, {"5", "21"}, {"a", "31"}, {"b", "15"}}));
    QCOMPARE(source("names.xlsx").value(1).rows, (QList<QStringList>{{"20", "40"}}));

    // One split over all of them, by groups of two sheets and by two rows.
    CfgExcelSplit cfg;
    cfg.Path = path("split");
    cfg.SplitBySheet = true;
    cfg.SheetNum = 2;
    cfg.SplitByLine = true;
    cfg.LineNum = 2;
    m_splitFiles = QStringList{path("in/dates.xlsx"), path("in/dates.xls"), path("in/refs.xls"), path("in/refs.xlsx"),
                               path("in/cube.xlsx"), path("in/cube.xls"), path("in/hidden.xlsx"), path("in/macro.xlsm"),
                               path("in/flat.ods"), path("in/names.xls"), path("in/names.xlsx"), path("in/first.xls"),
                               path("in/first.xlsx"), path("in/first.xlsm"), path("in/first.ods"), path("in/arrays.xlsx"),
                               path("in/arrays.xls"), path("in/results.xlsx"), path("in/controls.xls"), path("in/controls.ods"),
                               path("in/veiled.xlsx"), path("in/veiled.xls"), path("in/general.ods")};
    m_splitSteps = split(m_splits, cfg, m_splitFiles);
    m_downSteps = join(m_down, 2, path("join/down.xls"), {path("in/refs.xls"), path("in/refsb.xls")}, true);
    m_bySheetsSteps = join(m_bySheets, 1, path("join/sheets.xlsx"), {path("in/hidden.xlsx"), path("in/cube.xlsx")});
    m_datesBySheetsSteps = join(m_datesBySheets, 1, path("join/dates.xlsx"), {path("in/dates.xls")});
    m_namesDownSteps = join(m_namesDown, 2, path("join/names-down.xls"), {path("in/names.xls")});
    m_namesBySheetsSteps = join(m_namesBySheets, 1, path("join/names-sheets.xlsx"), {path("in/names.xlsx")});
    // The 1900 workbook after a 1904 one cannot be joined without moving its dates.
    m_mixedSteps = join(m_mixed, 2, path("join/mixed.xlsx"), {path("in/dates.xlsx"), path("in/refs.xlsx")});
    // Joined by sheets into each format from another, and downwards.
    for (int i = 0; i < firstFormats.size(); ++i) {
        m_firstHiddenSteps << join(m_firstHidden[i], 1, path("join/first." + firstFormats[i]),
                                   {path("in/first." + firstFormats[(i + 1) % firstFormats.size()])});
    }
    m_firstHiddenSteps << join(m_firstHidden[4], 2, path("join/first-down.xlsx"), {path("in/first.xls")});
    // The second source loses its first row, and so the array its first cell.
    m_arraysDownSteps = join(m_arraysDown, 2, path("join/arrays-down.xlsx"), {path("in/arrays.xlsx"), path("in/arrays.xls")},
                             true);
    // Very hidden sheets into the other format, beside stored results.
    m_veiledToXlsxSteps = join(m_veiledToXlsx, 1, path("join/veiled.xlsx"), {path("in/veiled.xls"), path("in/results.xlsx")});
    m_veiledToXlsSteps = join(m_veiledToXls, 1, path("join/veiled.xls"), {path("in/veiled.xlsx")});
}

void TestExcelValues::cleanupTestCase()
{
    m_probe.stop();
    QCOMPARE(officeChildren(), QList<qint64>());
}

const StepRecorder *TestExcelValues::split(JobDriver &jobs, const CfgExcelSplit &cfg, const QStringList &files)
{
    auto *task = new ExcelSplitTask;
    task->cfg = cfg;
    return jobs.run(task, files, 600000);
}

const StepRecorder *TestExcelValues::join(JobDriver &jobs, int way, const QString &output, const QStringList &files,
                                          bool deleteHead)
{
    auto *task = new ExcelJoinTask;
    task->cfg.JoinWay = way;
    task->cfg.EntireFile = output;
    task->cfg.DeleteHead = deleteHead;
    return jobs.run(task, files, 600000);
}

void TestExcelValues::shownAsInTheSource_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("sheet");            // in the output
    QTest::addColumn<int>("at");                   // row of the output where the source's rows start
    QTest::addColumn<QList<QStringList>>("cells"); // as the source shows them

    const QList<SheetContent> datesX = source("dates.xlsx");
    const QList<SheetContent> datesB = source("dates.xls");
    const QList<SheetContent> refsB = source("refs.xls");
    const QList<SheetContent> refsX = source("refs.xlsx");
    const QList<SheetContent> cube = source("cube.xlsx");
    const QList<SheetContent> cubeB = source("cube.xls");
    if (datesX.size() != 2 || datesB.size() != 2 || refsB.size() != 1 || refsX.size() != 1 || cube.size() != 4 || cubeB.size() != 4)
        QFAIL("fixtures unreadable");

    const QString sheet1 = QStringLiteral("Sheet1");
    QTest::newRow("1904 group xlsx") << "split/dates.D2.xlsx" << "D1" << 1 << datesX[0].rows;
    QTest::newRow("1904 group xlsx D2") << "split/dates.D2.xlsx" << "D2" << 1 << datesX[1].rows;
    QTest::newRow("1904 group xls") << "split/dates.D2.xls" << "D1" << 1 << datesB[0].rows;
    QTest::newRow("1904 rows 01") << "split/dates.D1.行分割.01.xlsx" << sheet1 << 1 << slice(datesX[0], 1, 2);
    QTest::newRow("1904 rows 02 xls") << "split/dates.D1.行分割.02.xls" << sheet1 << 1 << slice(datesB[0], 3, 3);
    QTest::newRow("1904 rows 03") << "split/dates.D2.行分割.03.xlsx" << sheet1 << 1 << datesX[1].rows;
    QTest::newRow("1904 by sheets join") << "join/dates.xlsx" << "D1" << 1 << datesB[0].rows;
    QTest::newRow("1904 by sheets join D2") << "join/dates.xlsx" << "D2" << 1 << datesB[1].rows;
    QTest::newRow("1904 downward join") << "join/mixed.xlsx" << sheet1 << 1 << datesX[0].rows;

    for (int part = 1; part <= 3; ++part) {
        QTest::addRow("xls rows %d", part) << QStringLiteral("split/refs.R.行分割.%1.xls").arg(part, 2, 10, QLatin1Char('0'))
                                           << sheet1 << 1 << slice(refsB[0], 2 * part - 1, 2 * part);
        QTest::addRow("xlsx rows %d", part) << QStringLiteral("split/refs.R.行分割.%1.xlsx").arg(part, 2, 10, QLatin1Char('0'))
                                            << sheet1 << 1 << slice(refsX[0], 2 * part - 1, 2 * part);
    }
    QTest::newRow("downward join first") << "join/down.xls" << sheet1 << 1 << refsB[0].rows;
    QTest::newRow("downward join second, no head") << "join/down.xls" << sheet1 << 7 << slice(refsB[0], 2, 6);

    // Groups of two: S3 and S4 go without S1 and S2, to which S4 refers.
    QTest::newRow("3-D reference to sheets left out") << "split/cube.S4.xlsx" << "S4" << 1 << cube[3].rows;
    QTest::newRow("group of the referred sheets") << "split/cube.S2.xlsx" << "S2" << 1 << cube[1].rows;
    QTest::newRow("rows of the referring sheet") << "split/cube.S4.行分割.04.xlsx" << sheet1 << 1 << slice(cube[3], 1, 2);
    // A 3-D reference whose sheets all stay behind, in a format that cannot
    // hold it as an external reference.
    QTest::newRow("3-D reference left out, xls") << "split/cube.S4.xls" << "S4" << 1 << cubeB[3].rows;
    QTest::newRow("3-D count in rows, xls") << "split/cube.S4.行分割.06.xls" << sheet1 << 1 << slice(cubeB[3], 5, 5);
    QTest::newRow("3-D reference joined by sheets") << "join/sheets.xlsx" << "S4" << 1 << cube[3].rows;

    // Through names: to the same sheet, to another sheet of the part, to a
    // sheet left out, of a sheet; and formulas in error in the source.
    for (const QString &ext : {QStringLiteral("xls"), QStringLiteral("xlsx")}) {
        const QList<SheetContent> names = source("names." + ext);
        if (names.size() != 3)
            QFAIL("fixtures unreadable");
        const QString group1 = "split/names.S2." + ext;
        const QString group2 = "split/names.S3." + ext;
        QTest::addRow("names group, %s", qPrintable(ext)) << group1 << "S1" << 1 << names[0].rows;
        QTest::addRow("names group, other sheet, %s", qPrintable(ext)) << group1 << "S2" << 1 << names[1].rows;
        QTest::addRow("names to sheets left out, %s", qPrintable(ext)) << group2 << "S3" << 1 << names[2].rows;
        for (int part = 1; part <= 2; ++part)
            QTest::addRow("names rows %d, %s", part, qPrintable(ext))
                << QStringLiteral("split/names.S1.行分割.%1.%2").arg(part, 2, 10, QLatin1Char('0')).arg(ext) << sheet1 << 1
                << slice(names[0], 2 * part - 1, 2 * part);
        QTest::addRow("names rows of another sheet, %s", qPrintable(ext))
            << "split/names.S2.行分割.03." + ext << sheet1 << 1 << names[1].rows;
        QTest::addRow("names rows in error, %s", qPrintable(ext))
            << "split/names.S3.行分割.05." + ext << sheet1 << 1 << slice(names[2], 3, 3);
    }
    const QList<SheetContent> namesB = source("names.xls");
    const QList<SheetContent> namesX = source("names.xlsx");
    QTest::newRow("names downward") << "join/names-down.xls" << sheet1 << 1 << namesB[0].rows;
    QTest::newRow("names downward, second sheet") << "join/names-down.xls" << sheet1 << 5 << namesB[1].rows;
    QTest::newRow("names downward, third sheet") << "join/names-down.xls" << sheet1 << 6 << namesB[2].rows;
    for (int i = 0; i < 3; ++i)
        QTest::addRow("names by sheets %d", i + 1) << "join/names-sheets.xlsx" << namesX[i].name << 1 << namesX[i].rows;

    // A hidden first sheet comes along with its cells.
    const QList<SheetContent> first = source("first.xls");
    if (first.size() != 3)
        QFAIL("fixtures unreadable");
    QTest::newRow("hidden first in its group") << "split/first.G.xls" << "F" << 1 << first[0].rows;
    QTest::newRow("hidden first joined by sheets") << "join/first.xlsx" << "F" << 1 << first[0].rows;
    QTest::newRow("hidden first joined downwards") << "join/first-down.xlsx" << sheet1 << 1 << first[0].rows;
    QTest::newRow("after a hidden first, downwards") << "join/first-down.xlsx" << sheet1 << 3 << first[1].rows;

    // Cells of an array that a part or block holds only in part show the
    // array's results.
    for (const QString &ext : {QStringLiteral("xls"), QStringLiteral("xlsx")}) {
        const QList<SheetContent> arrays = source("arrays." + ext);
        if (arrays.size() != 1 || arrays[0].rows.value(3).value(1) != QLatin1String("8"))
            QFAIL("fixtures unreadable");
        for (int part = 1; part <= 2; ++part)
            QTest::addRow("array cut by rows %d, %s", part, qPrintable(ext))
                << QStringLiteral("split/arrays.A.行分割.%1.%2").arg(part, 2, 10, QLatin1Char('0')).arg(ext) << sheet1 << 1
                << slice(arrays[0], 2 * part - 1, 2 * part);
    }
    const QList<SheetContent> arraysX = source("arrays.xlsx");
    QTest::newRow("whole array downwards") << "join/arrays-down.xlsx" << sheet1 << 1 << arraysX[0].rows;
    QTest::newRow("array cut downwards") << "join/arrays-down.xlsx" << sheet1 << 5 << slice(arraysX[0], 2, 4);

    // A result really changed stays the source's, in the source's format; a
    // General result beside a date stays a number; control characters stay
    // themselves, as a formula's result and as a text. (The office shows a
    // formula's text result read from an .xlsx file as it stands there,
    // escaped or not; controlCharactersStoredAsSuch looks at those.)
    const QList<SheetContent> results = source("results.xlsx");
    const QList<SheetContent> controls = source("controls.xls");
    if (results.size() != 1 || controls.size() != 1)
        QFAIL("fixtures unreadable");
    for (const QString &output : {QStringLiteral("split/results.F.xlsx"), QStringLiteral("join/veiled.xlsx")}) {
        QTest::addRow("really changed, %s", qPrintable(output)) << output << "F" << 3 << slice(results[0], 3, 3);
        QTest::addRow("General beside a date, %s", qPrintable(output)) << output << "F" << 5 << slice(results[0], 5, 5);
        QTest::addRow("spaces around a text result, %s", qPrintable(output)) << output << "F" << 8 << slice(results[0], 8, 8);
    }
    QTest::newRow("spaces around a text result in rows") << "split/results.F.行分割.04.xlsx" << sheet1 << 2
                                                         << QList<QStringList>{{" a b "}};
    // Rows 3 and 4 use column A only.
    QTest::newRow("really changed in rows") << "split/results.F.行分割.02.xlsx" << sheet1 << 1
                                            << QList<QStringList>{{"10.5"}};
    QTest::newRow("control characters as a text, xlsx")
        << "split/results.F.行分割.03.xlsx" << sheet1 << 1
        << QList<QStringList>{{"2013-06-09", "41577"}, {"x", QStringLiteral("\ay")}};
    QTest::newRow("control characters, xls") << "split/controls.C.xls" << "C" << 1 << controls[0].rows;
    QTest::newRow("control characters as a text, xls") << "split/controls.C.行分割.01.xls" << sheet1 << 1
                                                        << slice(controls[0], 1, 2);
    QTest::newRow("very hidden joined by sheets") << "join/veiled.xls" << "X" << 1 << source("veiled.xlsx")[0].rows;
    const QList<SheetContent> general = source("general.ods");
    if (general.size() != 1)
        QFAIL("fixture unreadable");
    QTest::newRow("General formulas, ods group") << "split/general.G.ods" << "G" << 1 << general[0].rows;
    QTest::newRow("General formulas, ods rows") << "split/general.G.行分割.01.ods" << sheet1 << 1 << general[0].rows;
}

void TestExcelValues::shownAsInTheSource()
{
    QFETCH(QString, output);
    QFETCH(QString, sheet);
    QFETCH(int, at);
    QFETCH(QList<QStringList>, cells);
    const QList<SheetContent> book = m_probe.readShown(path(output));
    QVERIFY2(!book.isEmpty(), qPrintable(output));
    const SheetContent *s = sheetNamed(book, sheet);
    QVERIFY2(s, qPrintable(sheet));
    QCOMPARE(s->top, 1);
    QCOMPARE(s->left, 1);
    QCOMPARE(slice(*s, at, at + cells.size() - 1), cells);
}

void TestExcelValues::referencesMoveWithTheirCells_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("formula");

    const QString sheet1 = QStringLiteral("Sheet1");
    // Rows 3 and 4 of refs become rows 1 and 2 of part 02; their references
    // to each other go along, absolute ones too.
    QTest::newRow("xls absolute") << "split/refs.R.行分割.02.xls" << sheet1 << "B1" << "=+$A$1*$A$1";
    QTest::newRow("xls relative") << "split/refs.R.行分割.02.xls" << sheet1 << "B2" << "=A1+A2";
    QTest::newRow("xlsx absolute") << "split/refs.R.行分割.02.xlsx" << sheet1 << "B1" << "=+$A$1*$A$1";
    QTest::newRow("xlsx within row") << "split/refs.R.行分割.01.xlsx" << sheet1 << "B2" << "=A2*10";
    // The second source lost its first row and lies from row 7 on.
    QTest::newRow("downward absolute") << "join/down.xls" << sheet1 << "B8" << "=+$A$8*$A$8";
    QTest::newRow("downward relative") << "join/down.xls" << sheet1 << "B9" << "=A8+A9";
    QTest::newRow("downward sum") << "join/down.xls" << sheet1 << "B11" << "=SUM(A7:A11)";
    QTest::newRow("first block untouched") << "join/down.xls" << sheet1 << "B3" << "=+$A$3*$A$3";
    // A reference to a sheet that came along in the same group stays one.
    QTest::newRow("sheet in the group") << "split/cube.S4.xlsx" << "S4" << "A4" << "=$S3.A1";
    // Names whose cells came along keep being used.
    QTest::newRow("name to the same sheet") << "split/names.S2.xls" << "S1" << "B1" << "=Here*2";
    QTest::newRow("sheet's own name") << "split/names.S2.xls" << "S1" << "B4" << "=Mine*3";
    QTest::newRow("other sheet's own name") << "split/names.S2.xlsx" << "S2" << "B1" << "=Mine+There";
    QTest::newRow("name in the rows") << "split/names.S1.行分割.01.xlsx" << sheet1 << "B1" << "=Here*2";
    QTest::newRow("names joined by sheets") << "join/names-sheets.xlsx" << "S2" << "B1" << "=Mine+There";
    QTest::newRow("name joined by sheets") << "join/names-sheets.xlsx" << "S3" << "B1" << "=Here";
    // An array a part or block holds whole stays an array.
    QTest::newRow("whole array in rows") << "split/arrays.A.行分割.01.xlsx" << sheet1 << "D1" << "{=A1:A2+100}";
    QTest::newRow("whole array downwards") << "join/arrays-down.xlsx" << sheet1 << "B1" << "{=A1:A4*2}";
    // An array a part holds only in part is its results, not a broken array.
    QTest::newRow("array cut, its first cell") << "split/arrays.A.行分割.01.xlsx" << sheet1 << "B1" << "2";
    QTest::newRow("array cut, later cells") << "split/arrays.A.行分割.02.xls" << sheet1 << "B2" << "8";
    QTest::newRow("array cut downwards") << "join/arrays-down.xlsx" << sheet1 << "B5" << "4";
    // A result off in its last digits only keeps its formula; one really
    // off becomes the stored result.
    const QString group = QStringLiteral("split/results.F.xlsx");
    QTest::newRow("engineering, last digits") << group << "F" << "A1" << "=COM.SUN.STAR.SHEET.ADDIN.ANALYSIS.GETBESSELJ(0;0)";
    QTest::newRow("financial, last digits") << group << "F" << "A2" << "=PMT(0;10;-100)";
    QTest::newRow("financial, really changed") << group << "F" << "A3" << "10.5";
    QTest::newRow("control characters") << group << "F" << "A4" << "=CHAR(7)&\"7\"&CHAR(7)";
    QTest::newRow("General beside a date") << group << "F" << "B5" << "=WORKDAY.INTL(A5;123;17)";
    QTest::newRow("control characters, xls") << "split/controls.C.xls" << "C" << "A1" << "=CHAR(7)&\"7\"&CHAR(7)";
    QTest::newRow("control characters, ods") << "split/controls.C.ods" << "C" << "A1" << "=CHAR(7)&\"7\"&CHAR(7)";
    QTest::newRow("last digits joined by sheets") << "join/veiled.xlsx" << "F" << "A2" << "=PMT(0;10;-100)";
}

void TestExcelValues::referencesMoveWithTheirCells()
{
    QFETCH(QString, output);
    QFETCH(QString, sheet);
    QFETCH(QString, cell);
    QFETCH(QString, formula);
    QCOMPARE(m_probe.formulaAt(path(output), sheet, cell), formula);
}

void TestExcelValues::settingsComeAlong_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QStringList>("shown");  // the output's visible sheets, in order
    QTest::addColumn<QStringList>("hidden"); // its hidden sheets

    const QStringList one{QStringLiteral("Sheet1")};
    QTest::newRow("1904 group") << "split/dates.D2.xlsx" << true << QStringList{"D1", "D2"} << QStringList();
    QTest::newRow("1904 rows xls") << "split/dates.D1.行分割.01.xls" << true << one << QStringList();
    QTest::newRow("1904 joined") << "join/dates.xlsx" << true << QStringList{"D1", "D2"} << QStringList();
    QTest::newRow("hidden joined") << "join/sheets.xlsx" << false << QStringList{"V", "W", "S1", "S2", "S3", "S4"}
                                   << QStringList{"H"};
    QTest::newRow("1900 rows") << "split/refs.R.行分割.01.xlsx" << false << one << QStringList();
    QTest::newRow("hidden in its group") << "split/hidden.H.xlsx" << false << QStringList{"V"} << QStringList{"H"};
    QTest::newRow("visible group") << "split/hidden.W.xlsx" << false << QStringList{"W"} << QStringList();
    // A part of one sheet's rows has that one sheet, which must show.
    QTest::newRow("rows of a hidden sheet") << "split/hidden.H.行分割.02.xlsx" << false << one << QStringList();
    // A hidden first sheet stays hidden in every format, also when the
    // new workbook's view would show it.
    for (const QString &ext : {QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("xlsm"), QStringLiteral("ods")}) {
        QTest::addRow("hidden first in its group, %s", qPrintable(ext))
            << "split/first.G." + ext << false << QStringList{"G"} << QStringList{"F"};
        QTest::addRow("group after a hidden first, %s", qPrintable(ext))
            << "split/first.K." + ext << false << QStringList{"K"} << QStringList();
        QTest::addRow("rows of a hidden first, %s", qPrintable(ext))
            << "split/first.F.行分割.01." + ext << false << one << QStringList();
        QTest::addRow("hidden first joined by sheets, %s", qPrintable(ext))
            << "join/first." + ext << false << QStringList{"G", "K"} << QStringList{"F"};
    }
    QTest::newRow("hidden first joined downwards") << "join/first-down.xlsx" << false << one << QStringList();
}

void TestExcelValues::settingsComeAlong()
{
    QFETCH(QString, output);
    QFETCH(bool, date1904);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QCOMPARE(m_probe.date1904(path(output)), date1904);
    QStringList visibleNow;
    QStringList hiddenNow;
    const QList<SheetContent> book = m_probe.readShown(path(output));
    for (const SheetContent &s : book)
        (s.visible ? visibleNow : hiddenNow) << s.name;
    if (shown == QStringList{"Sheet1"})
        QCOMPARE(visibleNow.size(), 1);
    else
        QCOMPARE(visibleNow, shown);
    QCOMPARE(hiddenNow, hidden);
}

void TestExcelValues::veryHiddenStaysSo_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("state");

    for (const QString &ext : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        QTest::addRow("very hidden in its group, %s", qPrintable(ext)) << "split/veiled.V." + ext << "X" << "veryHidden";
        QTest::addRow("visible in its group, %s", qPrintable(ext)) << "split/veiled.V." + ext << "V" << "visible";
        // A part of hidden sheets only shows its first.
        QTest::addRow("hidden alone, %s", qPrintable(ext)) << "split/veiled.H." + ext << "H" << "visible";
        QTest::addRow("rows of a very hidden sheet, %s", qPrintable(ext))
            << "split/veiled.X.行分割.01." + ext << "Sheet1" << "visible";
    }
    for (const QString &ext : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        const QString joined = "join/veiled." + ext;
        QTest::addRow("very hidden joined, %s", qPrintable(ext)) << joined << "X" << "veryHidden";
        QTest::addRow("visible joined, %s", qPrintable(ext)) << joined << "V" << "visible";
        QTest::addRow("hidden joined, %s", qPrintable(ext)) << joined << "H" << "hidden";
    }
}

void TestExcelValues::veryHiddenStaysSo()
{
    QFETCH(QString, output);
    QFETCH(QString, sheet);
    QFETCH(QString, state);
    const QList<SheetContent> book = m_probe.readShown(path(output));
    const SheetContent *s = sheet == QLatin1String("Sheet1") ? (book.size() == 1 ? &book[0] : nullptr) : sheetNamed(book, sheet);
    QVERIFY2(s, qPrintable(output));
    QCOMPARE(s->veryHidden ? QStringLiteral("veryHidden") : s->visible ? QStringLiteral("visible") : QStringLiteral("hidden"),
             state);
    // In the package itself, as Excel reads it.
    if (output.endsWith(QLatin1String(".xlsx")))
        QCOMPARE(statedInPackage(path(output), s->name), state);
}

void TestExcelValues::replacedFormulasAreCounted()
{
    // The really changed result in the group and in its rows, and the
    // control characters whose reference a part of rows lacks.
    const QList<RecordedStep> ends = m_splitSteps->rowEnds();
    QCOMPARE(ends.size(), m_splitFiles.size());
    const RecordedStep &stored = ends.at(m_splitFiles.indexOf(path("in/results.xlsx")));
    QCOMPARE(stored.result, 0);
    QCOMPARE(stored.message, QStringLiteral("分割文件成功（3个公式改为数值）"));
    for (const QString &ext : {QStringLiteral("xls"), QStringLiteral("ods")}) {
        const RecordedStep &end = ends.at(m_splitFiles.indexOf(path("in/controls." + ext)));
        QCOMPARE(end.result, 0);
        QCOMPARE(end.message, QStringLiteral("分割文件成功（1个公式改为数值）"));
    }
    // A source whose formulas all came along says nothing more.
    QCOMPARE(ends.at(m_splitFiles.indexOf(path("in/veiled.xlsx"))).message, QString());
    const QList<RecordedStep> joined = m_veiledToXlsxSteps->rowEnds();
    QCOMPARE(joined.size(), 2);
    QCOMPARE(joined[0].message, QString());
    QCOMPARE(joined[1].message, QStringLiteral("合并文件成功（1个公式改为数值）"));
}

void TestExcelValues::controlCharactersStoredAsSuch()
{
    // Escaped once, as the characters they are, never as the text of an escape.
    for (const QString &part : {QStringLiteral("split/results.F.xlsx"), QStringLiteral("split/results.F.行分割.03.xlsx")}) {
        const QByteArray strings = zipEntry(path(part), QStringLiteral("xl/sharedStrings.xml"))
                                   + zipEntry(path(part), QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY2(strings.contains("_x0007_"), qPrintable(part));
        QVERIFY2(!strings.contains("_x005F_x0007_"), qPrintable(part));
    }
}

void TestExcelValues::otherDateSystemIsNotJoined()
{
    QVERIFY(m_mixedSteps->ended());
    const QList<RecordedStep> ends = m_mixedSteps->rowEnds();
    QCOMPARE(ends.size(), 2);
    QCOMPARE(ends[0].result, 0);
    QCOMPARE(ends[1].result, -1);
    QCOMPARE(ends[1].message, QStringLiteral("日期系统与合并后的文件不同（1900年与1904年），不能合并：%1")
                                  .arg(path("in/refs.xlsx")));
    // What was joined before is saved, in the first source's date system.
    QVERIFY(m_probe.date1904(path("join/mixed.xlsx")));
    QCOMPARE(m_probe.readShown(path("join/mixed.xlsx")).first().rows.size(), 4);
}

void TestExcelValues::eachFormatWrittenInItsOwn()
{
    // Parts of a macro workbook are macro workbooks, of an .ods workbook .ods.
    for (const QString &part : {QStringLiteral("split/macro.M.xlsm"), QStringLiteral("split/macro.M.行分割.01.xlsm"),
                                QStringLiteral("split/macro.M.行分割.02.xlsm")}) {
        QVERIFY2(QFile::exists(path(part)), qPrintable(part));
        QVERIFY2(zipEntry(path(part), QStringLiteral("[Content_Types].xml")).contains("macroEnabled"), qPrintable(part));
    }
    QCOMPARE(m_probe.readShown(path("split/macro.M.行分割.02.xlsm")).first().rows, grid("m", 3, 3, 2));
    QCOMPARE(zipEntry(path("split/flat.F.行分割.01.ods"), QStringLiteral("mimetype")),
             QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
    // An .xls part is a binary workbook, not a renamed package.
    QVERIFY(!fileBytes(path("split/refs.R.行分割.01.xls")).startsWith("PK"));
}

void TestExcelValues::allJobsSucceededAndLeftNothing()
{
    QList<const StepRecorder *> all{m_splitSteps,         m_downSteps,          m_bySheetsSteps,
                                    m_datesBySheetsSteps, m_namesDownSteps,     m_namesBySheetsSteps,
                                    m_arraysDownSteps,    m_veiledToXlsxSteps,  m_veiledToXlsSteps};
    for (const StepRecorder *rec : all + m_firstHiddenSteps) {
        QVERIFY(rec->ended());
        for (const RecordedStep &s : rec->steps)
            QVERIFY2(s.result == 0, qPrintable(s.message));
    }
    QCOMPARE(leftovers(m_dir.path()), QStringList());
    QCOMPARE(officeTempFiles(m_dir.path()), QStringList());
}

QTEST_MAIN(TestExcelValues)
#include "tst_excelvalues.moc"
