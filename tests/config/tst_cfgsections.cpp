#include "cfgtesting.h"

#include "util/pathutil.h"

#include <QtTest>

using namespace cfgtesting;

class TestCfgSections : public QObject
{
    Q_OBJECT

private slots:
    void constructedAndMissing_data();
    void constructedAndMissing();
    void everyKeyRoundTrips_data();
    void everyKeyRoundTrips();
    void coercions_data();
    void coercions();
    void histories();
    void textSplitAssignmentKeepsHistories();
    void pathNormalisation_data();
    void pathNormalisation();
    void normalisedInMemoryOnWrite();
};

void TestCfgSections::constructedAndMissing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("constructed");
    QTest::addColumn<QByteArray>("missing");

    QTest::newRow("fileSplit") << "fileSplit"
        << QByteArray(R"({"LastPath":"","splitFiles":[],"File":"","Path":"","SplitWay":2,"PartSize":"2 GB","PartNum":1})")
        << QByteArray(R"({"LastPath":"","splitFiles":[],"File":"","Path":"","SplitWay":0,"PartSize":"","PartNum":0})");
    QTest::newRow("fileJoin") << "fileJoin"
        << QByteArray(R"({"LastPath":"","joinFiles":[],"Path":""})")
        << QByteArray(R"({"LastPath":"","joinFiles":[],"Path":""})");
    QTest::newRow("textSplit") << "textSplit"
        << QByteArray(R"({"LastPath":"","splitFiles":[],"File":"","Path":"","SplitWay":1,"PartNum":1,"PartSize":"",
                          "PartLine":1,"SeparateString":"","SeparateRegex":"","PartExpandLineEnd":true,
                          "IgnoreEmptyLine":true,"SeparateStringPlace":0,"PartHeadAddText":false,"PartHeadText":"",
                          "PartTailAddText":false,"PartTailText":"","SepStrHis":[],"SepRegexHis":[]})")
        << QByteArray(R"({"LastPath":"","splitFiles":[],"File":"","Path":"","SplitWay":0,"PartNum":0,"PartSize":"",
                          "PartLine":0,"SeparateString":"","SeparateRegex":"","PartExpandLineEnd":false,
                          "IgnoreEmptyLine":false,"SeparateStringPlace":0,"PartHeadAddText":false,"PartHeadText":"",
                          "PartTailAddText":false,"PartTailText":"","SepStrHis":[],"SepRegexHis":[]})");
    const QByteArray textJoin = R"({"LastPath":"","joinFiles":[],"EntireFile":"","PartHeadAddText":false,
        "PartHeadText":"","PartTailAddText":false,"PartTailText":"","FileHeadAddText":false,"FileHeadText":"",
        "FileTailAddText":false,"FileTailText":""})";
    QTest::newRow("textJoin") << "textJoin" << textJoin << textJoin;
    const QByteArray excelSplit = R"({"LastPath":"","splitFiles":[],"File":"","Path":"","SplitBySheet":false,
        "SheetNum":0,"SplitByLine":false,"LineNum":0,"SplitByEmptyLine":false,"EmptyLineNum":0,
        "SplitByColumn":false,"ColumnNum":0,"SplitByEmptyColumn":false,"EmptyColumnNum":0})";
    QTest::newRow("excelSplit") << "excelSplit" << excelSplit << excelSplit;
    QTest::newRow("excelJoin") << "excelJoin"
        << QByteArray(R"({"LastPath":"","joinFiles":[],"EntireFile":"","JoinWay":1,"AddEmptyLine":false,
                          "EmptyLineNum":0,"DeleteHead":false,"AddEmptyColumn":false,"EmptyColumnNum":0})")
        << QByteArray(R"({"LastPath":"","joinFiles":[],"EntireFile":"","JoinWay":0,"AddEmptyLine":false,
                          "EmptyLineNum":0,"DeleteHead":false,"AddEmptyColumn":false,"EmptyColumnNum":0})");
    // The Word and PDF sections read a missing key as their constructed value.
    const QByteArray wordSplit = R"({"LastPath":"","splitFiles":[],"SavePath":"","WholePage":true,"EachPage":true,
        "EachCount":1,"GapPage":false,"GapCount":1,"SpecialPage":false,"SpecialStr":"","FileHasPassword":false,
        "FilePassword":""})";
    QTest::newRow("wordSplit") << "wordSplit" << wordSplit << wordSplit;
    const QByteArray wordJoin = R"({"LastPath":"","joinFiles":[],"SaveFilePath":"","WholePage":true,
        "FileHasPassword":false,"FilePassword":""})";
    QTest::newRow("wordJoin") << "wordJoin" << wordJoin << wordJoin;
    const QByteArray pdfSplit = R"({"LastPath":"","splitFiles":[],"SavePath":"","WholePage":true,"EachPage":true,
        "EachCount":1,"GapPage":false,"GapCount":1,"SpecialPage":false,"SpecialStr":"","InPage":false,
        "VerticalSplit":false,"VerticalCount":2,"HorizontalSplit":false,"HorizontalCount":2,
        "FileHasPassword":false,"FilePassword":""})";
    QTest::newRow("pdfSplit") << "pdfSplit" << pdfSplit << pdfSplit;
    const QByteArray pdfJoin = R"({"LastPath":"","joinFiles":[],"SaveFilePath":"","WholePage":true,"InPage":false,
        "VerticalJoin":false,"VerticalCount":2,"HorizontalJoin":false,"HorizontalCount":2,"FirstRow":1,
        "FileHasPassword":false,"FilePassword":""})";
    QTest::newRow("pdfJoin") << "pdfJoin" << pdfJoin << pdfJoin;
}

void TestCfgSections::constructedAndMissing()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, constructed);
    QFETCH(QByteArray, missing);

    QJsonObject fresh;
    withSection(key, [&](auto &s) { s.writeJson(fresh); });
    QCOMPARE(fresh, parseObject(constructed));

    QCOMPARE(readThenWrite(key, QJsonObject()), parseObject(missing));

    // Every key is assigned on reading, so earlier values never shine through.
    QJsonObject overwritten;
    withSection(key, [&](auto &s) {
        s.readJson(parseObject(constructed));
        s.readJson(QJsonObject());
        s.writeJson(overwritten);
    });
    QCOMPARE(overwritten, parseObject(missing));
}

void TestCfgSections::everyKeyRoundTrips_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("fileSplit") << "fileSplit" << QByteArray(R"({"LastPath":"/l","splitFiles":["/a","/b"],
        "File":"/f","Path":"/p","SplitWay":1,"PartSize":"10 MB","PartNum":7})");
    QTest::newRow("fileJoin") << "fileJoin"
        << QByteArray(R"({"LastPath":"/l","joinFiles":["/a.01-02.part"],"Path":"/out/a"})");
    QTest::newRow("textSplit") << "textSplit" << QByteArray(R"({"LastPath":"/l","splitFiles":["/a.txt"],
        "File":"/f","Path":"/p","SplitWay":5,"PartNum":3,"PartSize":"1 KB","PartLine":40,"SeparateString":"--",
        "SeparateRegex":"^#+","PartExpandLineEnd":false,"IgnoreEmptyLine":false,"SeparateStringPlace":2,
        "PartHeadAddText":true,"PartHeadText":"头","PartTailAddText":true,"PartTailText":"尾",
        "SepStrHis":["--","=="],"SepRegexHis":["^#+"]})");
    QTest::newRow("textJoin") << "textJoin" << QByteArray(R"({"LastPath":"/l","joinFiles":["/a","/b"],
        "EntireFile":"/e.txt","PartHeadAddText":true,"PartHeadText":"ph","PartTailAddText":true,
        "PartTailText":"pt","FileHeadAddText":true,"FileHeadText":"fh","FileTailAddText":true,
        "FileTailText":"ft"})");
    QTest::newRow("excelSplit") << "excelSplit" << QByteArray(R"({"LastPath":"/l","splitFiles":["/a.xlsx"],
        "File":"/f.xlsx","Path":"/p","SplitBySheet":true,"SheetNum":2,"SplitByLine":true,"LineNum":100,
        "SplitByEmptyLine":true,"EmptyLineNum":3,"SplitByColumn":true,"ColumnNum":4,
        "SplitByEmptyColumn":true,"EmptyColumnNum":5})");
    QTest::newRow("excelJoin") << "excelJoin" << QByteArray(R"({"LastPath":"/l","joinFiles":["/a.xlsx"],
        "EntireFile":"/e.xlsx","JoinWay":3,"AddEmptyLine":true,"EmptyLineNum":2,"DeleteHead":true,
        "AddEmptyColumn":true,"EmptyColumnNum":4})");
    QTest::newRow("wordSplit") << "wordSplit" << QByteArray(R"({"LastPath":"/l","splitFiles":["/a.docx"],
        "SavePath":"/s","WholePage":false,"EachPage":false,"EachCount":5,"GapPage":true,"GapCount":3,
        "SpecialPage":true,"SpecialStr":"1-3,7","FileHasPassword":true,"FilePassword":""})");
    QTest::newRow("wordJoin") << "wordJoin" << QByteArray(R"({"LastPath":"/l","joinFiles":["/a.docx"],
        "SaveFilePath":"/j.docx","WholePage":false,"FileHasPassword":true,"FilePassword":""})");
    QTest::newRow("pdfSplit") << "pdfSplit" << QByteArray(R"({"LastPath":"/l","splitFiles":["/a.pdf"],
        "SavePath":"/s","WholePage":false,"EachPage":false,"EachCount":5,"GapPage":true,"GapCount":3,
        "SpecialPage":true,"SpecialStr":"2-","InPage":true,"VerticalSplit":true,"VerticalCount":3,
        "HorizontalSplit":true,"HorizontalCount":4,"FileHasPassword":true,"FilePassword":""})");
    QTest::newRow("pdfJoin") << "pdfJoin" << QByteArray(R"({"LastPath":"/l","joinFiles":["/a.pdf"],
        "SaveFilePath":"/j.pdf","WholePage":false,"InPage":true,"VerticalJoin":true,"VerticalCount":3,
        "HorizontalJoin":true,"HorizontalCount":4,"FirstRow":2,"FileHasPassword":true,"FilePassword":""})");
}

// Values unlike both defaults catch a key read under one name and written under another.
void TestCfgSections::everyKeyRoundTrips()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, json);
    const QJsonObject o = parseObject(json);
    QCOMPARE(readThenWrite(key, o), o);
}

void TestCfgSections::coercions_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("read");

    QTest::newRow("whole double") << "fileSplit" << "SplitWay" << QByteArray("2.0") << QByteArray("2");
    QTest::newRow("fraction") << "fileSplit" << "SplitWay" << QByteArray("2.5") << QByteArray("0");
    QTest::newRow("number as string") << "fileSplit" << "SplitWay" << QByteArray(R"("2")") << QByteArray("0");
    QTest::newRow("bool as number") << "fileSplit" << "SplitWay" << QByteArray("true") << QByteArray("0");
    QTest::newRow("null number") << "textSplit" << "PartLine" << QByteArray("null") << QByteArray("0");
    QTest::newRow("exponent") << "excelJoin" << "JoinWay" << QByteArray("3e0") << QByteArray("3");
    QTest::newRow("int max") << "excelSplit" << "LineNum" << QByteArray("2147483647") << QByteArray("2147483647");
    QTest::newRow("int min") << "excelSplit" << "LineNum" << QByteArray("-2147483648") << QByteArray("-2147483648");
    QTest::newRow("above int") << "excelSplit" << "LineNum" << QByteArray("2147483648") << QByteArray("0");
    QTest::newRow("below int") << "excelSplit" << "LineNum" << QByteArray("-2147483649") << QByteArray("0");
    QTest::newRow("huge") << "textSplit" << "PartNum" << QByteArray("1e300") << QByteArray("0");
    QTest::newRow("word count as string") << "wordSplit" << "EachCount" << QByteArray(R"("3")") << QByteArray("1");
    QTest::newRow("word count fraction") << "wordSplit" << "GapCount" << QByteArray("2.5") << QByteArray("1");
    QTest::newRow("pdf count as bool") << "pdfSplit" << "VerticalCount" << QByteArray("false") << QByteArray("2");
    QTest::newRow("pdf first row") << "pdfJoin" << "FirstRow" << QByteArray("[]") << QByteArray("1");
    QTest::newRow("number as bool") << "textSplit" << "PartExpandLineEnd" << QByteArray("1") << QByteArray("false");
    QTest::newRow("bool as string") << "excelJoin" << "DeleteHead" << QByteArray(R"("true")") << QByteArray("false");
    QTest::newRow("word bool as string") << "wordSplit" << "WholePage" << QByteArray(R"("false")") << QByteArray("true");
    QTest::newRow("pdf bool as null") << "pdfJoin" << "WholePage" << QByteArray("null") << QByteArray("true");
    QTest::newRow("text as number") << "fileSplit" << "LastPath" << QByteArray("5") << QByteArray(R"("")");
    QTest::newRow("text as object") << "textJoin" << "FileHeadText" << QByteArray("{}") << QByteArray(R"("")");
    QTest::newRow("text as list") << "wordSplit" << "SpecialStr" << QByteArray(R"(["1"])") << QByteArray(R"("")");
    QTest::newRow("one path") << "fileSplit" << "splitFiles" << QByteArray(R"("/a b")") << QByteArray(R"(["/a b"])");
    QTest::newRow("mixed paths") << "pdfJoin" << "joinFiles" << QByteArray(R"(["/a",2,2.5,true,false,null,{},[]])")
                                 << QByteArray(R"(["/a","2","2.5","true","false","","",""])");
    QTest::newRow("paths as number") << "textJoin" << "joinFiles" << QByteArray("7") << QByteArray("[]");
    QTest::newRow("history non-strings") << "textSplit" << "SepStrHis" << QByteArray(R"(["a",3,true,null,"b"])")
                                         << QByteArray(R"(["a","","","","b"])");
    QTest::newRow("history as string") << "textSplit" << "SepRegexHis" << QByteArray(R"("a")") << QByteArray("[]");
    QTest::newRow("password as number") << "wordJoin" << "FilePassword" << QByteArray("123") << QByteArray(R"("")");
}

void TestCfgSections::coercions()
{
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, read);

    const QJsonObject in = parseObject("{\"" + field.toUtf8() + "\":" + stored + "}");
    const QJsonObject expected = parseObject("{\"v\":" + read + "}");
    QCOMPARE(readThenWrite(key, in).value(field), expected.value(QStringLiteral("v")));
}

void TestCfgSections::histories()
{
    CfgTextSplit s;
    s.addSepStrHistory(QStringLiteral("--"));
    s.addSepStrHistory(QString());
    s.addSepStrHistory(QStringLiteral("=="));
    s.addSepStrHistory(QStringLiteral("--"));
    s.addSepStrHistory(QStringLiteral("Ab"));
    s.addSepStrHistory(QStringLiteral("ab"));
    s.addSepStrHistory(QStringLiteral(" --"));
    QCOMPARE(s.SepStrHis, QStringList({"--", "==", "Ab", "ab", " --"}));
    QVERIFY(s.SepRegexHis.isEmpty());

    s.addSepRegexHistory(QStringLiteral("^\\d+$"));
    s.addSepRegexHistory(QStringLiteral("^\\d+$"));
    s.addSepRegexHistory(QStringLiteral("--"));
    QCOMPARE(s.SepRegexHis, QStringList({"^\\d+$", "--"}));

    // A history read from the file keeps its order and takes new entries after it.
    CfgTextSplit r;
    r.readJson(parseObject(R"({"SepStrHis":["b","a"]})"));
    r.addSepStrHistory(QStringLiteral("a"));
    r.addSepStrHistory(QStringLiteral("c"));
    QCOMPARE(r.SepStrHis, QStringList({"b", "a", "c"}));
}

void TestCfgSections::textSplitAssignmentKeepsHistories()
{
    CfgTextSplit source;
    source.readJson(parseObject(R"({"LastPath":"/l","splitFiles":["/a.txt"],"File":"/f","Path":"/p",
        "SplitWay":5,"PartNum":3,"PartSize":"1 KB","PartLine":40,"SeparateString":"--","SeparateRegex":"^#+",
        "PartExpandLineEnd":true,"IgnoreEmptyLine":true,"SeparateStringPlace":2,"PartHeadAddText":true,
        "PartHeadText":"h","PartTailAddText":true,"PartTailText":"t","SepStrHis":["s1"],"SepRegexHis":["r1"]})"));

    CfgTextSplit target;
    target.addSepStrHistory(QStringLiteral("mine"));
    target = source;
    QCOMPARE(target.SepStrHis, QStringList({"mine"}));
    QVERIFY(target.SepRegexHis.isEmpty());

    QJsonObject a;
    QJsonObject b;
    source.writeJson(a);
    target.writeJson(b);
    a.remove(QStringLiteral("SepStrHis"));
    a.remove(QStringLiteral("SepRegexHis"));
    b.remove(QStringLiteral("SepStrHis"));
    b.remove(QStringLiteral("SepRegexHis"));
    QCOMPARE(b, a);
}

void TestCfgSections::pathNormalisation_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("normalised");

    QTest::newRow("fileSplit File") << "fileSplit" << "File" << true;
    QTest::newRow("fileSplit Path") << "fileSplit" << "Path" << true;
    QTest::newRow("fileSplit LastPath") << "fileSplit" << "LastPath" << false;
    QTest::newRow("fileJoin Path") << "fileJoin" << "Path" << true;
    QTest::newRow("fileJoin LastPath") << "fileJoin" << "LastPath" << false;
    QTest::newRow("textSplit File") << "textSplit" << "File" << true;
    QTest::newRow("textSplit Path") << "textSplit" << "Path" << true;
    QTest::newRow("textJoin EntireFile") << "textJoin" << "EntireFile" << true;
    QTest::newRow("textJoin LastPath") << "textJoin" << "LastPath" << false;
    QTest::newRow("excelSplit File") << "excelSplit" << "File" << true;
    QTest::newRow("excelSplit Path") << "excelSplit" << "Path" << true;
    QTest::newRow("excelJoin EntireFile") << "excelJoin" << "EntireFile" << true;
    QTest::newRow("wordSplit SavePath") << "wordSplit" << "SavePath" << false;
    QTest::newRow("wordJoin SaveFilePath") << "wordJoin" << "SaveFilePath" << false;
    QTest::newRow("pdfSplit SavePath") << "pdfSplit" << "SavePath" << false;
    QTest::newRow("pdfJoin SaveFilePath") << "pdfJoin" << "SaveFilePath" << false;
}

// Source and output paths take the platform's native form; every other path
// is kept as the form gave it.
void TestCfgSections::pathNormalisation()
{
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(bool, normalised);

    const QString typed = QStringLiteral("/home/u/out dir/a\\b/文件.txt");
    const QString expected = normalised ? nativeSeparators(typed) : typed;
    QJsonObject in;
    in.insert(field, typed);
    QCOMPARE(readThenWrite(key, in).value(field).toString(), expected);
}

void TestCfgSections::normalisedInMemoryOnWrite()
{
    const QString typed = QStringLiteral("/home/u/a\\b/c.txt");
    CfgTextSplit s;
    s.File = typed;
    s.Path = typed;
    s.LastPath = typed;
    s.splitFiles = QStringList({typed});
    QJsonObject o;
    s.writeJson(o);
    QCOMPARE(s.File, nativeSeparators(typed));
    QCOMPARE(s.Path, nativeSeparators(typed));
    QCOMPARE(s.LastPath, typed);
    QCOMPARE(s.splitFiles, QStringList({typed}));
    QCOMPARE(o.value(QStringLiteral("File")).toString(), s.File);
}

QTEST_GUILESS_MAIN(TestCfgSections)
#include "tst_cfgsections.moc"
