#include "cfgtesting.h"

#include <QLocale>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace cfgtesting;

class TestCfgStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartMatchesGolden();
    void sectionOrder();
    void unreadableFileCountsAsEmpty_data();
    void unreadableFileCountsAsEmpty();
    void sectionsReadAlone();
    void valuesSurviveSaveAndLoad();
    void fileDoesNotFollowLocale();
    void textsEscapedAsJson();
    void replacementKeepsPermissions();
    void folderCannotBeMade();
    void failedWriteKeepsOldFile();
    void failedCommitKeepsTarget();
    void readOnlyFolderKeepsOldFile();
    void defaultProfileFolder();
    void instanceAndRelease();

private:
    QByteArray golden() const;
    QStringList strayFiles() const;

    QTemporaryDir *m_dir = nullptr;
};

void TestCfgStore::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    CfgStore::setProfileFolder(m_dir->filePath(QStringLiteral("profile")));
    CfgStore::instance(1);
}

void TestCfgStore::cleanup()
{
    CfgStore::release();
    CfgStore::setProfileFolder(QString());
    delete m_dir;
    m_dir = nullptr;
}

QByteArray TestCfgStore::golden() const
{
    const QByteArray bytes = readBytes(goldenPath(QStringLiteral("first-start.cfg")));
    if (bytes.isEmpty())
        qFatal("golden file missing");
    return bytes;
}

// Anything in the profile folder but the configuration file itself.
QStringList TestCfgStore::strayFiles() const
{
    QStringList names = QDir(CfgStore::profileFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("tessellon.cfg"));
    return names;
}

void TestCfgStore::firstStartMatchesGolden()
{
    CfgStore *store = CfgStore::instance();
    QVERIFY(!QFileInfo::exists(CfgStore::profileFolder()));
    QCOMPARE(store->load(QStringLiteral("tessellon.cfg")), 0);
    // Start-up makes the folder; the file comes only at exit.
    QVERIFY(QFileInfo(CfgStore::profileFolder()).isDir());
    QVERIFY(!QFileInfo::exists(cfgPath()));

    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
    const QByteArray bytes = readBytes(cfgPath());
    QCOMPARE(bytes, golden());
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("    }\n}\n"));
    QVERIFY(bytes.contains("        \"splitFiles\": [\n        ]\n"));
    QVERIFY(strayFiles().isEmpty());
}

void TestCfgStore::sectionOrder()
{
    CfgStore::instance()->save(QStringLiteral("tessellon.cfg"));
    const QByteArray bytes = readBytes(cfgPath());
    const QList<QByteArray> expected = {"excelJoin", "excelSplit", "fileJoin", "fileSplit", "pdfJoin",
                                        "pdfSplit",  "textJoin",   "textSplit", "wordJoin", "wordSplit"};
    int last = -1;
    for (const QByteArray &key : expected) {
        const int at = bytes.indexOf("\n    \"" + key + "\": {\n");
        QVERIFY2(at > last, key.constData());
        last = at;
    }
    // Within a section: upper-case keys first, the file list last.
    const int section = bytes.indexOf("\"fileSplit\"");
    QVERIFY(bytes.indexOf("\"File\"", section) < bytes.indexOf("\"LastPath\"", section));
    QVERIFY(bytes.indexOf("\"SplitWay\"", section) < bytes.indexOf("\"splitFiles\"", section));
    QVERIFY(bytes.indexOf("\"splitFiles\"", section) < bytes.indexOf("\"pdfJoin\"", section));
}

void TestCfgStore::unreadableFileCountsAsEmpty_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("array") << QByteArray(R"([{"fileSplit":{"SplitWay":1}}])");
    QTest::newRow("not json") << QByteArray("SplitWay=1\n");
    QTest::newRow("cut short") << QByteArray(R"({"fileSplit": {"SplitWay": 1)");
    QTest::newRow("sections not objects")
        << QByteArray(R"({"fileSplit":3,"fileJoin":"x","textSplit":[],"textJoin":null,"excelSplit":true,
                          "excelJoin":1.5,"wordSplit":"{}","wordJoin":[{}],"pdfSplit":0,"pdfJoin":false})");
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{}", 5);
}

// Whatever the file holds, start-up goes on with every section's missing
// values, and the next save replaces the file by a whole, valid one.
void TestCfgStore::unreadableFileCountsAsEmpty()
{
    QFETCH(QByteArray, content);
    QVERIFY(QDir().mkpath(CfgStore::profileFolder()));
    QVERIFY(writeBytes(cfgPath(), content));

    CfgStore *store = CfgStore::instance();
    store->fileSplit.SplitWay = 1;
    store->excelJoin.JoinWay = 3;
    QCOMPARE(store->load(QStringLiteral("tessellon.cfg")), 0);
    QCOMPARE(store->fileSplit.SplitWay, 0);
    QCOMPARE(store->fileSplit.PartSize, QString());
    QCOMPARE(store->excelJoin.JoinWay, 0);
    QCOMPARE(store->pdfSplit.VerticalCount, 2);

    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
    QCOMPARE(readBytes(cfgPath()), golden());
}

void TestCfgStore::sectionsReadAlone()
{
    QVERIFY(QDir().mkpath(CfgStore::profileFolder()));
    QVERIFY(writeBytes(cfgPath(), R"({
        "fileSplit": "not a section",
        "textSplit": {"SplitWay": 3, "PartLine": 50, "Unknown": 1},
        "excelJoin": {"JoinWay": 2},
        "wordSplit": {"EachCount": 4},
        "settings": {"x": 1}
    })"));

    CfgStore *store = CfgStore::instance();
    QCOMPARE(store->load(QStringLiteral("tessellon.cfg")), 0);
    QCOMPARE(store->fileSplit.SplitWay, 0);
    QCOMPARE(store->textSplit.SplitWay, 3);
    QCOMPARE(store->textSplit.PartLine, 50);
    QCOMPARE(store->textSplit.PartNum, 0);
    QCOMPARE(store->excelJoin.JoinWay, 2);
    QCOMPARE(store->wordSplit.EachCount, 4);
    QCOMPARE(store->wordSplit.GapCount, 1);

    // Keys that no section asks for are dropped.
    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
    const QJsonObject top = QJsonDocument::fromJson(readBytes(cfgPath())).object();
    QCOMPARE(top.keys().size(), 10);
    QVERIFY(!top.contains(QStringLiteral("settings")));
    QVERIFY(!top.value(QStringLiteral("textSplit")).toObject().contains(QStringLiteral("Unknown")));
    QCOMPARE(top.value(QStringLiteral("textSplit")).toObject().value(QStringLiteral("PartLine")).toInt(), 50);
}

void TestCfgStore::valuesSurviveSaveAndLoad()
{
    CfgStore *store = CfgStore::instance();
    store->fileSplit.SplitWay = 1;
    store->fileSplit.PartNum = 12;
    store->fileSplit.PartSize = QStringLiteral("700 MB");
    store->fileSplit.splitFiles = QStringList({QStringLiteral("/数据/a b.iso"), QStringLiteral("/x/y.bin")});
    store->fileJoin.Path = QStringLiteral("/out/joined.bin");
    store->textSplit.SeparateRegex = QStringLiteral("^\\s*第.+章");
    store->textSplit.addSepStrHistory(QStringLiteral("\"quoted\""));
    store->textSplit.addSepRegexHistory(QStringLiteral("\\d+"));
    store->textJoin.FileHeadText = QStringLiteral("line1\nline2\t\r");
    store->excelSplit.LineNum = -5;
    store->excelJoin.joinFiles = QStringList({QString()});
    store->wordSplit.EachPage = false;
    store->wordJoin.WholePage = false;
    store->pdfSplit.HorizontalCount = 2147483647;
    store->pdfJoin.FirstRow = -2147483647 - 1;
    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
    const QByteArray first = readBytes(cfgPath());

    store = CfgStore::instance(1);
    QCOMPARE(store->fileSplit.SplitWay, 2);
    QCOMPARE(store->load(QStringLiteral("tessellon.cfg")), 0);
    QCOMPARE(store->fileSplit.SplitWay, 1);
    QCOMPARE(store->fileSplit.PartNum, 12);
    QCOMPARE(store->fileSplit.PartSize, QStringLiteral("700 MB"));
    QCOMPARE(store->fileSplit.splitFiles, QStringList({QStringLiteral("/数据/a b.iso"), QStringLiteral("/x/y.bin")}));
    QCOMPARE(store->fileJoin.Path, QStringLiteral("/out/joined.bin"));
    QCOMPARE(store->textSplit.SeparateRegex, QStringLiteral("^\\s*第.+章"));
    QCOMPARE(store->textSplit.SepStrHis, QStringList({QStringLiteral("\"quoted\"")}));
    QCOMPARE(store->textSplit.SepRegexHis, QStringList({QStringLiteral("\\d+")}));
    QCOMPARE(store->textJoin.FileHeadText, QStringLiteral("line1\nline2\t\r"));
    QCOMPARE(store->excelSplit.LineNum, -5);
    QCOMPARE(store->excelJoin.joinFiles, QStringList({QString()}));
    QCOMPARE(store->wordSplit.EachPage, false);
    QCOMPARE(store->wordJoin.WholePage, false);
    QCOMPARE(store->pdfSplit.HorizontalCount, 2147483647);
    QCOMPARE(store->pdfJoin.FirstRow, -2147483647 - 1);

    // Saving what was loaded gives the same bytes again.
    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
    QCOMPARE(readBytes(cfgPath()), first);
}

void TestCfgStore::fileDoesNotFollowLocale()
{
    CfgStore *store = CfgStore::instance();
    store->fileSplit.PartNum = 1234567;
    store->pdfSplit.HorizontalCount = 2147483647;
    store->excelSplit.LineNum = -5000;
    QByteArray written[3];
    // The program runs with a Chinese default locale; the file is the same
    // under any.
    const QLocale locales[3] = {QLocale::c(), QLocale(QLocale::Chinese, QLocale::China),
                                QLocale(QLocale::German, QLocale::Germany)};
    for (int i = 0; i < 3; ++i) {
        QLocale::setDefault(locales[i]);
        QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
        written[i] = readBytes(cfgPath());
    }
    QLocale::setDefault(QLocale::c());
    QCOMPARE(written[1], written[0]);
    QCOMPARE(written[2], written[0]);
    QVERIFY(written[0].contains("1234567"));
    QVERIFY(written[0].contains("-5000"));

    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    store = CfgStore::instance(1);
    QCOMPARE(store->load(QStringLiteral("tessellon.cfg")), 0);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(store->fileSplit.PartNum, 1234567);
    QCOMPARE(store->pdfSplit.HorizontalCount, 2147483647);
    QCOMPARE(store->excelSplit.LineNum, -5000);
}

void TestCfgStore::textsEscapedAsJson()
{
    CfgStore *store = CfgStore::instance();
    store->textJoin.PartHeadText = QStringLiteral("头\"\\\b\f\n\r\t") + QChar(0x01) + QChar(0x1f) + QStringLiteral("/\x7f");
    store->excelJoin.LastPath = QStringLiteral("C:\\目录\\");
    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
    const QByteArray bytes = readBytes(cfgPath());
    QVERIFY(bytes.contains("\"PartHeadText\": \"\xE5\xA4\xB4\\\"\\\\\\b\\f\\n\\r\\t\\u0001\\u001f/\x7f\",\n"));
    QVERIFY(bytes.contains("\"LastPath\": \"C:\\\\\xE7\x9B\xAE\xE5\xBD\x95\\\\\",\n"));
}

// The file is replaced, not rewritten: a user who made it private keeps it so.
void TestCfgStore::replacementKeepsPermissions()
{
    CfgStore *store = CfgStore::instance();
    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
    const QFile::Permissions privateOnly = QFile::ReadOwner | QFile::WriteOwner;
    QVERIFY(QFile::setPermissions(cfgPath(), privateOnly));
    store->fileSplit.SplitWay = 1;
    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
    QVERIFY(readBytes(cfgPath()).contains("\"SplitWay\": 1,"));
    // The "User" bits only mirror the owner's for whoever runs the test.
    const QFile::Permissions user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    QCOMPARE(QFile::permissions(cfgPath()) & ~user, privateOnly);
}

void TestCfgStore::folderCannotBeMade()
{
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("plain-file")), "x"));
    CfgStore::setProfileFolder(m_dir->filePath(QStringLiteral("plain-file/profile")));
    CfgStore *store = CfgStore::instance();
    QCOMPARE(store->load(QStringLiteral("tessellon.cfg")), 0);
    QCOMPARE(store->fileSplit.SplitWay, 0);
    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), -1);
    QCOMPARE(readBytes(m_dir->filePath(QStringLiteral("plain-file"))), QByteArray("x"));
}

// A write that fails part way (here: the file-size limit, as a full disk
// would) must leave the previous file whole and nothing beside it.
void TestCfgStore::failedWriteKeepsOldFile()
{
    CfgStore *store = CfgStore::instance();
    store->textJoin.FileHeadText = QString(4000, QLatin1Char('h'));
    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
    const QByteArray old = readBytes(cfgPath());
    QVERIFY(old.size() > 4000);

    store->textJoin.FileHeadText = QString(8000, QLatin1Char('n'));
    rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const qint32 result = store->save(QStringLiteral("tessellon.cfg"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(result, -1);
    QCOMPARE(readBytes(cfgPath()), old);
    QCOMPARE(strayFiles(), QStringList());
}

void TestCfgStore::failedCommitKeepsTarget()
{
    QVERIFY(QDir().mkpath(cfgPath()));
    QVERIFY(writeBytes(cfgPath() + QStringLiteral("/inside"), "keep"));
    QCOMPARE(CfgStore::instance()->save(QStringLiteral("tessellon.cfg")), -1);
    QVERIFY(QFileInfo(cfgPath()).isDir());
    QCOMPARE(readBytes(cfgPath() + QStringLiteral("/inside")), QByteArray("keep"));
    QCOMPARE(strayFiles(), QStringList());
}

void TestCfgStore::readOnlyFolderKeepsOldFile()
{
    if (geteuid() == 0)
        QSKIP("permission bits do not stop root");
    CfgStore *store = CfgStore::instance();
    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
    const QByteArray old = readBytes(cfgPath());
    QFile folder(CfgStore::profileFolder());
    const QFile::Permissions permissions = folder.permissions();

    // A read-only file in a writable folder is refused too.
    QVERIFY(QFile::setPermissions(cfgPath(), QFile::ReadOwner));
    store->fileSplit.SplitWay = 1;
    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), -1);
    QCOMPARE(readBytes(cfgPath()), old);
    QVERIFY(QFile::setPermissions(cfgPath(), QFile::ReadOwner | QFile::WriteOwner));

    QVERIFY(folder.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    const qint32 result = store->save(QStringLiteral("tessellon.cfg"));
    folder.setPermissions(permissions);
    QCOMPARE(result, -1);
    QCOMPARE(readBytes(cfgPath()), old);
    QCOMPARE(strayFiles(), QStringList());
}

void TestCfgStore::defaultProfileFolder()
{
    CfgStore::setProfileFolder(QString());
    QCOMPARE(CfgStore::profileFolder(), QCoreApplication::applicationDirPath() + QStringLiteral("/profile"));
}

void TestCfgStore::instanceAndRelease()
{
    QCOMPARE(CfgStore::release(), 1);
    QCOMPARE(CfgStore::release(), 0);

    CfgStore *store = CfgStore::instance(0);
    QVERIFY(store);
    QCOMPARE(CfgStore::instance(), store);
    QCOMPARE(CfgStore::instance(-1), store);
    store->fileSplit.SplitWay = 1;
    store->textSplit.addSepStrHistory(QStringLiteral("--"));
    QCOMPARE(CfgStore::instance()->fileSplit.SplitWay, 1);

    // Recreating gives every section its constructed state again.
    store = CfgStore::instance(1);
    QCOMPARE(store->fileSplit.SplitWay, 2);
    QCOMPARE(store->fileSplit.PartSize, QStringLiteral("2 GB"));
    QCOMPARE(store->textSplit.SepStrHis, QStringList());
    QCOMPARE(store->excelJoin.JoinWay, 1);
    QCOMPARE(CfgStore::instance(), store);

    QCOMPARE(CfgStore::release(), 1);
    QCOMPARE(CfgStore::release(), 0);
    QVERIFY(CfgStore::instance());
}

QTEST_GUILESS_MAIN(TestCfgStore)
#include "tst_cfgstore.moc"
