/*
 * Checks StagedOutput, which has a file written in full apart from its target and puts it in place
 * only on commit. A test constructs it with the target, calls open (true asks for a named
 * temporary file), writes through handle() or by the temporary path after closeHandle, and ends
 * with commit; discard, or destruction without commit, leaves the target as it was, and
 * writeByPath runs the sequence around a callback. init and cleanup give each test its own
 * temporary folder, and cleanup also fails the test if any .tessellon- file remains.
 */
#include "util/stagedoutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An unreadable file reads as an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes straight to the descriptor with POSIX write, as a caller holding only handle() would.
bool put(StagedOutput &f, const QByteArray &bytes)
{
    return ::write(f.handle(), bytes.constData(), size_t(bytes.size())) == bytes.size();
}

} // namespace

class TestStagedOutput : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commitPutsBytesInPlace();
    void uncommittedLeavesTargetAlone_data();
    void uncommittedLeavesTargetAlone();
    void temporaryNameKeepsTheExtension_data();
    void temporaryNameKeepsTheExtension();
    void writtenByPath();
    void openFailures_data();
    void openFailures();
    void commitFailureKeepsTarget();
    void newFileFollowsUmask();
    void replacedFileKeepsItsPermissions_data();
    void replacedFileKeepsItsPermissions();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Held by pointer so init can make a fresh folder for each test and cleanup can delete it with
    // its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestStagedOutput::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestStagedOutput::cleanup()
{
    // No temporary file is left behind.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral(".tessellon-*")}, QDir::Files | QDir::Hidden), QStringList());
    m_dir.reset();
}

void TestStagedOutput::commitPutsBytesInPlace()
{
    const QString target = path(QStringLiteral("new/out.bin"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("new"))));
    StagedOutput f(target);
    QVERIFY(f.open());
    QVERIFY(f.handle() >= 0);
    // Unnamed where the file system allows; a named one stands beside the target.
    if (!f.tempPath().isEmpty())
        QCOMPARE(QFileInfo(f.tempPath()).absolutePath(), QFileInfo(target).absolutePath());
    else
        QCOMPARE(QDir(path(QStringLiteral("new"))).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    QVERIFY(put(f, "hello"));
    // Nothing appears at the target before commit.
    QVERIFY(!QFile::exists(target));
    QVERIFY(f.commit());
    QCOMPARE(readFile(target), QByteArray("hello"));
    // Commit releases the descriptor and forgets the temporary name.
    QCOMPARE(f.handle(), -1);
    QVERIFY(f.tempPath().isEmpty());

    // Over an existing file: replaced whole.
    StagedOutput again(target);
    QVERIFY(again.open());
    QVERIFY(put(again, "hi"));
    QVERIFY(again.commit());
    QCOMPARE(readFile(target), QByteArray("hi"));
    // Only the target remains in the folder after the replacement.
    QCOMPARE(QDir(path(QStringLiteral("new"))).entryList(QDir::Files | QDir::Hidden), QStringList{"out.bin"});
}

void TestStagedOutput::uncommittedLeavesTargetAlone_data()
{
    QTest::addColumn<bool>("explicitDiscard");
    QTest::addColumn<bool>("named");
    QTest::newRow("discard") << true << false;
    QTest::newRow("destroyed") << false << false;
    QTest::newRow("named, discard") << true << true;
    QTest::newRow("named, destroyed") << false << true;
}

// Four rows cross named and unnamed files with discard and plain destruction; in each the target
// keeps its original bytes.
void TestStagedOutput::uncommittedLeavesTargetAlone()
{
    QFETCH(bool, explicitDiscard);
    QFETCH(bool, named);
    const QString target = path(QStringLiteral("keep.bin"));
    QVERIFY(writeFile(target, "original bytes"));
    {
        StagedOutput f(target);
        QVERIFY(f.open(named));
        QVERIFY(put(f, "half"));
        QVERIFY(!named || QFile::exists(f.tempPath()));
        if (explicitDiscard) {
            f.discard();
            QCOMPARE(f.handle(), -1);
            // After discard there is nothing left to commit.
            QVERIFY(!f.commit());
        }
    }
    QCOMPARE(readFile(target), QByteArray("original bytes"));
}

void TestStagedOutput::temporaryNameKeepsTheExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("workbook") << "joined.xlsx" << ".xlsx";
    QTest::newRow("last dot counts") << "a.b.docx" << ".docx";
    QTest::newRow("part file") << "big.iso.03-01.part" << ".part";
    QTest::newRow("no extension") << "README" << "";
    // The name of the temporary file must stay within what the file system takes.
    QTest::newRow("extension too long") << QStringLiteral("x.") + QString(NAME_MAX - 2, QLatin1Char('e')) << "";
}

void TestStagedOutput::temporaryNameKeepsTheExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, suffix);
    StagedOutput f(path(name));
    QVERIFY(f.open(true));
    const QString temp = QFileInfo(f.tempPath()).fileName();
    QVERIFY2(temp.startsWith(QStringLiteral(".tessellon-")), qPrintable(temp));
    if (suffix.isEmpty())
        QVERIFY2(temp.lastIndexOf(QLatin1Char('.')) == 0, qPrintable(temp));
    else
        QVERIFY2(temp.endsWith(suffix) && temp.size() > QStringLiteral(".tessellon-").size() + suffix.size(),
                 qPrintable(temp));
    QVERIFY(put(f, "x"));
    QVERIFY(f.commit());
    QCOMPARE(readFile(path(name)), QByteArray("x"));
}

void TestStagedOutput::writtenByPath()
{
    // An office writes the temporary file by its path, not through the descriptor.
    const QString target = path(QStringLiteral("book.ods"));
    QVERIFY(writeFile(target, "old"));
    StagedOutput f(target);
    QVERIFY(f.open(true));
    // Closing the handle keeps the named file, so another writer can reach it by path.
    QVERIFY(f.closeHandle());
    QCOMPARE(f.handle(), -1);
    QVERIFY(QFile::exists(f.tempPath()));
    QVERIFY(writeFile(f.tempPath(), "written by the office"));
    QCOMPARE(readFile(target), QByteArray("old"));
    QVERIFY(f.commit());
    QCOMPARE(readFile(target), QByteArray("written by the office"));
}

void TestStagedOutput::openFailures_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << "missing/folder/x";
    QTest::newRow("folder at the target") << "occupied";
    QTest::newRow("folder under a file") << "plain/x";
    // A Linux proc folder, where creating a file fails.
    QTest::newRow("folder that takes no files") << "/proc/self/x.bin";
}

void TestStagedOutput::openFailures()
{
    QFETCH(QString, target);
    QVERIFY(QDir().mkpath(path(QStringLiteral("occupied"))));
    QVERIFY(writeFile(path(QStringLiteral("plain")), "p"));
    StagedOutput f(target.startsWith(QLatin1Char('/')) ? target : path(target));
    QVERIFY(!f.open());
    QCOMPARE(f.handle(), -1);
    QVERIFY(f.tempPath().isEmpty());
    QVERIFY(!f.errorString().isEmpty());
    QVERIFY(!f.commit());
    // A failed open leaves whatever stands at the target untouched.
    QVERIFY(QFileInfo(path(QStringLiteral("occupied"))).isDir());
    QCOMPARE(readFile(path(QStringLiteral("plain"))), QByteArray("p"));
}

void TestStagedOutput::commitFailureKeepsTarget()
{
    // A folder comes to stand where the file should go: the rename fails.
    const QString target = path(QStringLiteral("occupied"));
    StagedOutput f(target);
    QVERIFY(f.open());
    // The folder appears after open and before commit, and holds an entry.
    QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
    QVERIFY(put(f, "data"));
    QVERIFY(!f.commit());
    QVERIFY(!f.errorString().isEmpty());
    QVERIFY(QFileInfo(target + QStringLiteral("/inside")).isDir());
}

void TestStagedOutput::newFileFollowsUmask()
{
    // 0640 is 0666 with the 027 bits cleared; the umask is restored straight after open and the
    // file still ends up 0640, so the mode is settled at open.
    const mode_t old = ::umask(027);
    const QString target = path(QStringLiteral("mode.bin"));
    StagedOutput f(target);
    const bool opened = f.open();
    ::umask(old);
    QVERIFY(opened);
    QVERIFY(f.commit());
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0640);
}

void TestStagedOutput::replacedFileKeepsItsPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("private") << 0600;
    QTest::newRow("shared") << 0664;
    QTest::newRow("read-only") << 0444;
}

void TestStagedOutput::replacedFileKeepsItsPermissions()
{
    QFETCH(int, mode);
    const QString target = path(QStringLiteral("kept.bin"));
    QVERIFY(writeFile(target, "old"));
    // The target gets a known mode first, read-only 0444 included, which must survive the
    // replacement.
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
    // Written by path too, as an office saves: the mode is set at the commit.
    StagedOutput f(target);
    // The callback writes the temporary file by path and returns its success; the target then
    // holds the new bytes.
    QVERIFY(f.writeByPath([](const QString &temp) { return writeFile(temp, "new"); }));
    QCOMPARE(readFile(target), QByteArray("new"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), mode);
}

QTEST_APPLESS_MAIN(TestStagedOutput)
#include "tst_stagedoutput.moc"
