// The one way a job writes a file: nothing stands under a final name until
// it is complete, a failure leaves nothing and says why, a name is taken
// only by a file that is in place, and what killed jobs left is cleared.

#include "task/outputpath.h"
#include "util/temporaryfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes bytes to path, truncating any file already there, and is true only when the open succeeds
// and every byte goes out in a single write.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Yields the file's contents, or an empty array when it cannot be opened, so a missing file reads
// like an empty one and tests check existence separately where that matters.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes straight to the OutputFile's descriptor with POSIX write, with no buffering between, so
// the bytes are already in the temporary before commit; a short write counts as a failure.
bool put(const OutputFile &f, const QByteArray &bytes)
{
    return ::write(f.handle(), bytes.constData(), size_t(bytes.size())) == bytes.size();
}

// Gives only the permission bits, so a regular file with mode 0640 yields 0640; it yields -1 when
// stat fails.
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Hidden and system entries are included so dot-prefixed temporaries show up, and sorting by name
// lets the result be compared with a literal list.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A process id that no process has any more.
qint64 deadPid()
{
    // Starting true and waiting for it to finish leaves a pid that no longer has a process; a
    // timeout gives 0, which the caller's check for a pid above zero rejects.
    QProcess p;
    p.start(QStringLiteral("true"), QStringList());
    if (!p.waitForStarted(10000))
        return 0;
    const qint64 pid = p.processId();
    return p.waitForFinished(10000) ? pid : 0;
}

} // namespace

// Each test function and each data row gets a fresh temporary directory from init, and cleanup
// checks that no .tessellon- entry is left at its top level.
class TestOutputPath : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nothingUnderTheNameBeforeCommit_data();
    void nothingUnderTheNameBeforeCommit();
    void uncommittedLeavesNothing_data();
    void uncommittedLeavesNothing();
    void namedTemporaryCarriesTheProcess_data();
    void namedTemporaryCarriesTheProcess();
    void writtenThroughItsPath();
    void refusalsSayWhy_data();
    void refusalsSayWhy();
    void commitFailureLeavesTheTarget();
    void reservedSizeEndsAsWritten_data();
    void reservedSizeEndsAsWritten();
    void newFileFollowsUmask();
    void replacedFileKeepsItsPermissions_data();
    void replacedFileKeepsItsPermissions();
    void keepNeverReplaces_data();
    void keepNeverReplaces();

    void folderTakesASaveByPath();
    void folderDroppedTakesEverything();
    void folderCopyIn();

    void guardRefusesSourcesAndWrittenOutputs_data();
    void guardRefusesSourcesAndWrittenOutputs();
    void failedOutputClaimsNothing();
    void deadTemporariesAreCleared();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestOutputPath::init()
{
    // init and cleanup run around every data row, so rows never see one another's files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestOutputPath::cleanup()
{
    // No temporary of ours is left behind, file or folder.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral(".tessellon-*")}, QDir::AllEntries | QDir::Hidden),
             QStringList());
    // If the comparison fails the macro returns first, and the directory then goes when the next
    // init replaces m_dir.
    m_dir.reset();
}

void TestOutputPath::nothingUnderTheNameBeforeCommit_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("new name") << false;
    QTest::newRow("over an earlier output") << true;
}

void TestOutputPath::nothingUnderTheNameBeforeCommit()
{
    QFETCH(bool, existing);
    const QString target = path(QStringLiteral("out.bin"));
    if (existing)
        QVERIFY(writeFile(target, "earlier"));
    // The guard is passed in so that outputs written through this path are recorded in it.
    OutputGuard guard;
    OutputPath output(&guard);
    OutputFile f = output.create(target);
    QVERIFY2(f.isOpen(), qPrintable(f.errorText()));
    QVERIFY(put(f, "hello"));
    // readFile yields nothing for a missing file, which is why the new-name row also checks that
    // the file does not exist.
    QCOMPARE(readFile(target), existing ? QByteArray("earlier") : QByteArray());
    QCOMPARE(QFile::exists(target), existing);
    // Where the file system allows, the temporary has no name at all.
    QCOMPARE(entries(m_dir->path()), existing ? QStringList{"out.bin"} : QStringList());
    // Only commit puts the content under the name, and it also closes the file.
    QVERIFY(f.commit());
    QCOMPARE(readFile(target), QByteArray("hello"));
    QCOMPARE(entries(m_dir->path()), QStringList{"out.bin"});
    QVERIFY(!f.isOpen());
}

void TestOutputPath::uncommittedLeavesNothing_data()
{
    QTest::addColumn<bool>("explicitDiscard");
    QTest::addColumn<bool>("named");
    QTest::newRow("discard") << true << false;
    QTest::newRow("destroyed") << false << false;
    QTest::newRow("named, discard") << true << true;
    QTest::newRow("named, destroyed") << false << true;
}

void TestOutputPath::uncommittedLeavesNothing()
{
    QFETCH(bool, explicitDiscard);
    QFETCH(bool, named);
    const QString target = path(QStringLiteral("keep.bin"));
    QVERIFY(writeFile(target, "original bytes"));
    {
        OutputFile f;
        // The third argument asks for a temporary with a name in the target's folder; both unnamed
        // and named temporaries must vanish.
        QVERIFY(f.open(target, ExistingFile::Replace, named));
        QVERIFY(put(f, "half"));
        if (explicitDiscard) {
            // After discard the file is closed and a later commit fails, so a dropped output can
            // never be put in place.
            f.discard();
            QVERIFY(!f.isOpen());
            QVERIFY(!f.commit());
        }
    }
    // The original content survives, and the directory listing shows no temporary, whether the
    // file was discarded or only destroyed.
    QCOMPARE(readFile(target), QByteArray("original bytes"));
    QCOMPARE(entries(m_dir->path()), QStringList{"keep.bin"});
}

void TestOutputPath::namedTemporaryCarriesTheProcess_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suffix");
    // Each row gives a target name and the suffix its temporary must end with, taken from the last
    // dot on; a name without a dot gives no suffix.
    QTest::newRow("workbook") << "joined.xlsx" << ".xlsx";
    QTest::newRow("last dot counts") << "a.b.docx" << ".docx";
    QTest::newRow("part file") << "big.iso.03-01.part" << ".part";
    QTest::newRow("no extension") << "README" << "";
    // The temporary's name must stay within what the file system takes.
    QTest::newRow("extension too long") << QStringLiteral("x.") + QString(NAME_MAX - 2, QLatin1Char('e')) << "";
}

void TestOutputPath::namedTemporaryCarriesTheProcess()
{
    QFETCH(QString, name);
    QFETCH(QString, suffix);
    OutputFile f;
    QVERIFY(f.open(path(name), ExistingFile::Replace, true));
    const QString temp = QFileInfo(f.writePath()).fileName();
    // The temporary's name starts with .tessellon-, then this process's id and a dash, which is
    // what lets a later sweep tell a live job from a dead one.
    const QString prefix = QStringLiteral(".tessellon-%1-").arg(::getpid());
    QVERIFY2(temp.startsWith(prefix), qPrintable(temp));
    // temporaryOwner must read the same pid back out of the name.
    QCOMPARE(temporaryOwner(QFile::encodeName(temp)), qint64(::getpid()));
    // With no suffix, nothing after the prefix may contain a dot; with one, there must be at least
    // one more character between the prefix and the suffix.
    if (suffix.isEmpty())
        QVERIFY2(!temp.mid(prefix.size()).contains(QLatin1Char('.')), qPrintable(temp));
    else
        QVERIFY2(temp.endsWith(suffix) && temp.size() > prefix.size() + suffix.size(), qPrintable(temp));
    QVERIFY(put(f, "x"));
    QVERIFY(f.commit());
    QCOMPARE(readFile(path(name)), QByteArray("x"));
}

void TestOutputPath::writtenThroughItsPath()
{
    // A library that writes by path writes the temporary through writePath().
    const QString target = path(QStringLiteral("doc.pdf"));
    QVERIFY(writeFile(target, "old"));
    OutputPath output;
    OutputFile f = output.create(target);
    QVERIFY(f.isOpen());
    // writeFile opens by name, so this is the path a library writing by file name would take; the
    // target still holds its old bytes until commit.
    QVERIFY(writeFile(f.writePath(), "written by path"));
    QCOMPARE(readFile(f.writePath()), QByteArray("written by path"));
    QCOMPARE(readFile(target), QByteArray("old"));
    QVERIFY(f.commit());
    QCOMPARE(readFile(target), QByteArray("written by path"));
}

void TestOutputPath::refusalsSayWhy_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("why");
    // Each row pairs a target, relative to the test directory, with a fragment its refusal reason
    // must contain.
    QTest::newRow("missing folder") << "missing/folder/x" << "不存在";
    QTest::newRow("folder at the target") << "occupied" << "目标位置是一个文件夹";
    QTest::newRow("folder under a file") << "plain/x" << "不是文件夹";
    QTest::newRow("read-only file") << "readonly.bin" << "文件只读，不能替换";
    // One character past NAME_MAX is too long for a single name, whatever the rest of the path.
    QTest::newRow("name too long") << QString(NAME_MAX + 1, QLatin1Char('n')) << "文件名太长";
    QTest::newRow("no name") << "" << "没有输出文件名";
}

void TestOutputPath::refusalsSayWhy()
{
    QFETCH(QString, target);
    QFETCH(QString, why);
    // The fixtures give a folder at a target, a plain file for a target to sit beneath, and a file
    // with mode 0444 that may not be replaced.
    QVERIFY(QDir().mkpath(path(QStringLiteral("occupied"))));
    QVERIFY(writeFile(path(QStringLiteral("plain")), "p"));
    QVERIFY(writeFile(path(QStringLiteral("readonly.bin")), "r"));
    QCOMPARE(::chmod(QFile::encodeName(path(QStringLiteral("readonly.bin"))).constData(), 0444), 0);
    // An empty target stays empty instead of being joined to the directory, which would name the
    // directory itself.
    const QString full = target.isEmpty() ? target : path(target);
    OutputPath output;
    OutputFile f = output.create(full);
    QVERIFY(!f.isOpen());
    QVERIFY2(f.why().contains(why), qPrintable(f.why()));
    // The error text begins with the full target path, then a full-width opening parenthesis.
    QVERIFY2(f.errorText().startsWith(full + QStringLiteral("（")), qPrintable(f.errorText()));
    QVERIFY(!f.commit());
    QVERIFY(QFileInfo(path(QStringLiteral("occupied"))).isDir());
    QCOMPARE(readFile(path(QStringLiteral("plain"))), QByteArray("p"));
    QCOMPARE(readFile(path(QStringLiteral("readonly.bin"))), QByteArray("r"));
    // A refusal creates nothing and removes nothing, and it leaves no temporary behind.
    QCOMPARE(entries(m_dir->path()), (QStringList{"occupied", "plain", "readonly.bin"}));
}

// The name is free when the file is created, and a non-empty folder appears there before commit;
// the commit must fail, leave the folder and its contents, and remove the temporary.
void TestOutputPath::commitFailureLeavesTheTarget()
{
    // A folder comes to stand where the file should go.
    const QString target = path(QStringLiteral("occupied"));
    OutputPath output;
    OutputFile f = output.create(target);
    QVERIFY(f.isOpen());
    QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
    QVERIFY(put(f, "data"));
    QVERIFY(!f.commit());
    QVERIFY2(f.why().contains(QStringLiteral("文件夹")), qPrintable(f.why()));
    QVERIFY(QFileInfo(target + QStringLiteral("/inside")).isDir());
    QCOMPARE(entries(m_dir->path()), QStringList{"occupied"});
}

void TestOutputPath::reservedSizeEndsAsWritten_data()
{
    QTest::addColumn<qint64>("reserved");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("resized");
    // Rows set a size to reserve and the bytes to write; only when fewer bytes are written than
    // reserved does the test cut the file to what was written.
    QTest::newRow("filled whole") << qint64(5) << QByteArray("hello") << false;
    // For example 4096 bytes are reserved and 5 written, and resize(5) drops the other 4091, so
    // the file reads exactly hello.
    QTest::newRow("written short, cut to it") << qint64(4096) << QByteArray("hello") << true;
    // Writing 5 bytes past a reservation of 2 grows the file, so there is nothing to cut.
    QTest::newRow("written beyond") << qint64(2) << QByteArray("hello") << false;
    QTest::newRow("nothing reserved") << qint64(0) << QByteArray("hi") << false;
}

void TestOutputPath::reservedSizeEndsAsWritten()
{
    QFETCH(qint64, reserved);
    QFETCH(QByteArray, written);
    QFETCH(bool, resized);
    const QString target = path(QStringLiteral("out.bin"));
    OutputPath output;
    OutputFile f = output.create(target);
    QVERIFY2(f.isOpen(), qPrintable(f.errorText()));
    // Reserving zero bytes must succeed too.
    QVERIFY2(f.reserve(reserved), qPrintable(f.errorText()));
    QVERIFY(put(f, written));
    if (resized)
        QVERIFY2(f.resize(written.size()), qPrintable(f.errorText()));
    QVERIFY(f.commit());
    QCOMPARE(readFile(target), written);
}

void TestOutputPath::newFileFollowsUmask()
{
    // The mask is set only around open, so the temporary is created under it, and the expected
    // 0640 is 0666 with the 027 bits cleared.
    const mode_t old = ::umask(027);
    const QString target = path(QStringLiteral("mode.bin"));
    OutputFile f;
    const bool opened = f.open(target);
    ::umask(old);
    QVERIFY(opened);
    // Committing with nothing written puts an empty file in place, and that file keeps the mode it
    // was created with.
    QVERIFY(f.commit());
    QCOMPARE(modeOf(target), 0640);
}

void TestOutputPath::replacedFileKeepsItsPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("byPath");
    QTest::newRow("private") << 0600 << false;
    QTest::newRow("shared") << 0664 << false;
    QTest::newRow("private, saved by path") << 0600 << true;
    // In the by-path rows the new file is written through OutputFolder with an ordinary QFile, yet
    // after commit it must carry the replaced file's mode.
    QTest::newRow("only the owner may write") << 0640 << true;
}

void TestOutputPath::replacedFileKeepsItsPermissions()
{
    QFETCH(int, mode);
    QFETCH(bool, byPath);
    const QString target = path(QStringLiteral("kept.bin"));
    QVERIFY(writeFile(target, "old"));
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
    OutputPath output;
    if (byPath) {
        OutputFolder f = output.createFolder(target);
        QVERIFY(f.isOpen());
        QVERIFY(writeFile(f.filePath(), "new"));
        QVERIFY(f.commit());
    } else {
        OutputFile f = output.create(target);
        QVERIFY(f.isOpen());
        QVERIFY(put(f, "new"));
        QVERIFY(f.commit());
    }
    QCOMPARE(readFile(target), QByteArray("new"));
    // The replaced file's mode carries over exactly in both ways of writing, whatever the process
    // mask.
    QCOMPARE(modeOf(target), mode);
}

void TestOutputPath::keepNeverReplaces_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("named");
    QTest::newRow("file") << false << false;
    QTest::newRow("named file") << false << true;
    QTest::newRow("folder") << true << false;
}

void TestOutputPath::keepNeverReplaces()
{
    QFETCH(bool, folder);
    QFETCH(bool, named);
    const QString target = path(QStringLiteral("part.docx"));
    QVERIFY(writeFile(target, "there first"));
    OutputPath output;
    // Refused at once when the name is taken ...
    if (folder)
        QVERIFY(!output.createFolder(target, ExistingFile::Keep).isOpen());
    else
        QVERIFY(!output.create(target, ExistingFile::Keep).isOpen());
    // ... and at the commit when it was taken meanwhile.
    QVERIFY(QFile::remove(target));
    bool committed = true;
    QString why;
    if (folder) {
        OutputFolder f = output.createFolder(target, ExistingFile::Keep);
        QVERIFY(f.isOpen());
        QVERIFY(writeFile(f.filePath(), "ours"));
        QVERIFY(writeFile(target, "there first"));
        committed = f.commit();
        why = f.why();
    } else {
        OutputFile f;
        QVERIFY(f.open(target, ExistingFile::Keep, named));
        QVERIFY(put(f, "ours"));
        QVERIFY(writeFile(target, "there first"));
        committed = f.commit();
        why = f.why();
    }
    QVERIFY(!committed);
    // The failed commit keeps the other file's content and removes our temporary.
    QVERIFY2(why.contains(QStringLiteral("已存在")), qPrintable(why));
    QCOMPARE(readFile(target), QByteArray("there first"));
    QCOMPARE(entries(m_dir->path()), QStringList{"part.docx"});
}

void TestOutputPath::folderTakesASaveByPath()
{
    const QString target = path(QStringLiteral("book.xlsx"));
    OutputPath output;
    OutputFolder f = output.createFolder(target);
    QVERIFY(f.isOpen());
    // Private to us, in the target's folder, the file under the target's own name.
    QCOMPARE(QFileInfo(f.folderPath()).absolutePath(), m_dir->path());
    QCOMPARE(QFileInfo(f.filePath()).fileName(), QStringLiteral("book.xlsx"));
    QCOMPARE(modeOf(f.folderPath()), 0700);
    QCOMPARE(temporaryOwner(QFile::encodeName(QFileInfo(f.folderPath()).fileName())), qint64(::getpid()));
    // What an office leaves beside what it saves goes with the folder.
    QVERIFY(writeFile(f.filePath(), "workbook"));
    // A lock file and a scratch folder beside the saved file must not reach the target's folder;
    // commit moves only the file and then removes the rest with the folder.
    QVERIFY(writeFile(f.folderPath() + QStringLiteral("/.~lock.book.xlsx#"), "lock"));
    QVERIFY(QDir().mkpath(f.folderPath() + QStringLiteral("/lu1234.tmp")));
    // Nothing stands under the target's name until commit.
    QVERIFY(!QFile::exists(target));
    QVERIFY(f.commit());
    QCOMPARE(readFile(target), QByteArray("workbook"));
    QCOMPARE(entries(m_dir->path()), QStringList{"book.xlsx"});
}

void TestOutputPath::folderDroppedTakesEverything()
{
    const QString target = path(QStringLiteral("book.xlsx"));
    QVERIFY(writeFile(target, "earlier"));
    const QString outside = path(QStringLiteral("outside.txt"));
    QVERIFY(writeFile(outside, "not ours"));
    {
        OutputPath output;
        OutputFolder f = output.createFolder(target);
        QVERIFY(f.isOpen());
        QVERIFY(writeFile(f.filePath(), "half a workbook"));
        QVERIFY(QDir().mkpath(f.folderPath() + QStringLiteral("/deep/er")));
        // A link inside is removed, never followed.
        QVERIFY(QFile::link(m_dir->path(), f.folderPath() + QStringLiteral("/deep/link")));
    }
    // Destruction without commit removes the whole folder and touches nothing else.
    QCOMPARE(readFile(target), QByteArray("earlier"));
    QCOMPARE(readFile(outside), QByteArray("not ours"));
    QCOMPARE(entries(m_dir->path()), (QStringList{"book.xlsx", "outside.txt"}));

    // A writer that reports success but left no file puts nothing in place.
    OutputPath output;
    OutputFolder empty = output.createFolder(target);
    // No file was written under filePath, so commit fails and the earlier file stays.
    QVERIFY(!empty.commit());
    QCOMPARE(readFile(target), QByteArray("earlier"));
}

void TestOutputPath::folderCopyIn()
{
    const QString source = path(QStringLiteral("source.docx"));
    // The source is 300000 bytes with mode 0444; the copy in the folder must still be writable.
    QVERIFY(writeFile(source, QByteArray(300000, 's')));
    QCOMPARE(::chmod(QFile::encodeName(source).constData(), 0444), 0);
    const QString target = path(QStringLiteral("source.1-1-1.docx"));
    OutputPath output;
    OutputFolder f = output.createFolder(target, ExistingFile::Keep);
    QVERIFY(f.copyIn(source));
    // The copy can be changed in place though its source was read-only.
    QVERIFY(writeFile(f.filePath(), "cut"));
    QVERIFY(f.commit());
    QCOMPARE(readFile(target), QByteArray("cut"));

    // This folder is never committed, so when it is destroyed it must leave nothing, which cleanup
    // checks.
    OutputFolder missing = output.createFolder(path(QStringLiteral("x.docx")));
    QVERIFY(!missing.copyIn(path(QStringLiteral("no-such.docx"))));
    // A failed copyIn names the missing source in its error text.
    QVERIFY2(missing.errorText().contains(QStringLiteral("no-such.docx")), qPrintable(missing.errorText()));
}

void TestOutputPath::guardRefusesSourcesAndWrittenOutputs_data()
{
    QTest::addColumn<QString>("how");
    // Each row reaches the guarded source, or a file already written through this path, either
    // under its own name or through a link.
    QTest::newRow("a source") << "source";
    QTest::newRow("a hard link to a source") << "source link";
    QTest::newRow("an output already written") << "output";
    QTest::newRow("a hard link to an output") << "output link";
    QTest::newRow("a symbolic link to an output") << "output symlink";
}

void TestOutputPath::guardRefusesSourcesAndWrittenOutputs()
{
    QFETCH(QString, how);
    const QString source = path(QStringLiteral("source.bin"));
    QVERIFY(writeFile(source, "precious"));
    // The guard knows the source from the start, and first.part becomes known once its commit
    // succeeds.
    OutputGuard guard({source});
    OutputPath output(&guard);
    const QString first = path(QStringLiteral("first.part"));
    {
        OutputFile f = output.create(first);
        QVERIFY(put(f, "first"));
        QVERIFY(f.commit());
    }
    QString target = path(QStringLiteral("second.part"));
    if (how == QLatin1String("source"))
        target = source;
    else if (how == QLatin1String("source link"))
        QVERIFY(QFile::link(source, target) || ::link(QFile::encodeName(source), QFile::encodeName(target)) == 0);
    else if (how == QLatin1String("output"))
        target = first;
    else if (how == QLatin1String("output link"))
        QCOMPARE(::link(QFile::encodeName(first).constData(), QFile::encodeName(target).constData()), 0);
    else
        QVERIFY(QFile::link(first, target));
    // check gives a reason before any create, and create is refused with the same kind of reason.
    QVERIFY(!output.check(target).isEmpty());
    OutputFile f = output.create(target);
    QVERIFY(!f.isOpen());
    QVERIFY2(f.why().contains(QStringLiteral("不能覆盖")), qPrintable(f.why()));
    // The refusal leaves both guarded files as they were.
    QCOMPARE(readFile(source), QByteArray("precious"));
    QCOMPARE(readFile(first), QByteArray("first"));
}

void TestOutputPath::failedOutputClaimsNothing()
{
    OutputGuard guard;
    OutputPath output(&guard);
    const QString target = path(QStringLiteral("part.01.txt"));
    {
        OutputFile f = output.create(target);
        QVERIFY(f.isOpen());
        QVERIFY(put(f, "dropped"));
    }
    // A file that was dropped before commit is not recorded, so the same name may be written
    // again.
    QVERIFY(output.check(target).isEmpty());
    OutputFile again = output.create(target);
    QVERIFY(put(again, "kept"));
    QVERIFY(again.commit());
    QCOMPARE(readFile(target), QByteArray("kept"));
    // Only after a successful commit does check report the name as taken.
    QVERIFY(!output.check(target).isEmpty());
    // A file of an earlier run under a name is no output of this job.
    OutputGuard fresh;
    // A new guard has no record of this file, even though it exists on disk.
    QVERIFY(OutputPath(&fresh).check(target).isEmpty());
}

// Only names that match the pattern of a dot, tessellon-, a numeric pid and a dash, and whose pid
// has no process, are removed; both a file and a folder with contents must go.
void TestOutputPath::deadTemporariesAreCleared()
{
    const qint64 dead = deadPid();
    QVERIFY(dead > 0);
    const QString folder = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString deadFile = QStringLiteral("%1/.tessellon-%2-abcdefghij.part").arg(folder).arg(dead);
    const QString deadFolder = QStringLiteral("%1/.tessellon-%2-klmnopqrst").arg(folder).arg(dead);
    const QString liveFile = QStringLiteral("%1/.tessellon-%2-abcdefghij.part").arg(folder).arg(::getpid());
    // Process 1 always runs on Unix-like systems, so its temporary must be kept.
    const QString initFile = QStringLiteral("%1/.tessellon-1-abcdefghij.part").arg(folder);
    // These fail the pattern through a missing pid, a pid that is not a number, or a missing
    // leading dot, so they belong to the user and must stay.
    const QStringList users{QStringLiteral(".tessellon-notes"), QStringLiteral(".tessellon-x-1"),
                            QStringLiteral("tessellon-%1-abc").arg(dead), QStringLiteral("keep.txt")};
    QVERIFY(writeFile(deadFile, "left by a killed job"));
    QVERIFY(QDir().mkpath(deadFolder + QStringLiteral("/lu99.tmp")));
    QVERIFY(writeFile(deadFolder + QStringLiteral("/book.xlsx"), "half"));
    QVERIFY(writeFile(liveFile, "a job of ours at work"));
    QVERIFY(writeFile(initFile, "a running process's"));
    for (const QString &name : users)
        QVERIFY(writeFile(folder + QLatin1Char('/') + name, "the user's"));

    OutputPath output;
    // The sweep of the folder has happened by the time an output is created and committed there.
    OutputFile f = output.create(folder + QStringLiteral("/new.part"));
    QVERIFY(f.isOpen());
    QVERIFY(f.commit());
    QVERIFY(!QFile::exists(deadFile));
    QVERIFY(!QFileInfo::exists(deadFolder));
    QVERIFY(QFile::exists(liveFile));
    QVERIFY(QFile::exists(initFile));
    for (const QString &name : users)
        QCOMPARE(readFile(folder + QLatin1Char('/') + name), QByteArray("the user's"));
    // The kept temporaries are removed by hand, since the sweep leaves them.
    QVERIFY(QFile::remove(liveFile));
    QVERIFY(QFile::remove(initFile));
}

// QTEST_APPLESS_MAIN creates no application object; these tests use no widgets.
QTEST_APPLESS_MAIN(TestOutputPath)
#include "tst_outputpath.moc"
