/*
 * Tests StagedFile, which writes into a separate temporary file beside the target and only puts
 * the bytes at the target path on commit. Each case opens a staged file, writes through its raw
 * descriptor with put, and then commits, discards, or lets the object go out of scope. It then
 * checks the target's bytes and that no stray file is left in the shared folder. Further cases
 * cover a missing folder, a rename blocked by a directory, and the permission bits given under a
 * chosen umask.
 */
#include "filetestutil.h"

#include "tools/file/stagedfile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace filetest;

class TestStagedFile : public QObject
{
    Q_OBJECT

private slots:
    void commitPutsBytesInPlace();
    void uncommittedLeavesTargetAlone_data();
    void uncommittedLeavesTargetAlone();
    void openFailsWithoutFolder();
    void commitFailureKeepsTarget();
    void newFileFollowsUmask();

private:
    static bool put(StagedFile &f, const QByteArray &bytes)
    {
        // Writes straight to the descriptor with POSIX write; true only when the whole array went
        // out in that one call, so a short write or -1 counts as failure.
        return ::write(f.handle(), bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // One folder for the whole run, shared by every test, so each test picks its own target name
    // and the leftovers check scans what all earlier tests left too.
    QTemporaryDir m_dir;
};

void TestStagedFile::commitPutsBytesInPlace()
{
    const QString target = m_dir.filePath(QStringLiteral("new/out.bin"));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("new"))));
    StagedFile f(target);
    QVERIFY(f.open());
    QVERIFY(f.handle() >= 0);
    // The temporary file lies in the target's own folder, which lets the commit put it in place
    // within one file system.
    QVERIFY(QFileInfo(f.tempPath()).absolutePath() == QFileInfo(target).absolutePath());
    QVERIFY(put(f, "hello"));
    // Until commit the target path does not exist at all.
    QVERIFY(!QFile::exists(target));
    QVERIFY(f.commit());
    QCOMPARE(readFile(target), QByteArray("hello"));
    QVERIFY(leftovers(m_dir.path()).isEmpty());
    // After a commit the descriptor is given up and reads as -1.
    QCOMPARE(f.handle(), -1);

    // Over an existing file: replaced whole.
    StagedFile again(target);
    QVERIFY(again.open());
    QVERIFY(put(again, "hi"));
    QVERIFY(again.commit());
    QCOMPARE(readFile(target), QByteArray("hi"));
}

void TestStagedFile::uncommittedLeavesTargetAlone_data()
{
    QTest::addColumn<bool>("explicitDiscard");
    // Calls discard before the object goes away.
    QTest::newRow("discard") << true;
    // Relies on the destructor at the end of the inner block alone.
    QTest::newRow("destroyed") << false;
}

void TestStagedFile::uncommittedLeavesTargetAlone()
{
    QFETCH(bool, explicitDiscard);
    const QString target = m_dir.filePath(QStringLiteral("keep.bin"));
    QVERIFY(writeFile(target, "original bytes"));
    {
        StagedFile f(target);
        QVERIFY(f.open());
        QVERIFY(put(f, "half"));
        QVERIFY(QFile::exists(f.tempPath()));
        if (explicitDiscard) {
            f.discard();
            // After a discard there is nothing staged, so commit returns false.
            QVERIFY(!f.commit());
        }
    }
    QCOMPARE(readFile(target), QByteArray("original bytes"));
    // Both ways remove the temporary file as well as leaving the target alone.
    QVERIFY(leftovers(m_dir.path()).isEmpty());
}

void TestStagedFile::openFailsWithoutFolder()
{
    StagedFile f(m_dir.filePath(QStringLiteral("missing/folder/x")));
    // The temporary file cannot be created in a folder that does not exist, so open fails and a
    // later commit has nothing to commit.
    QVERIFY(!f.open());
    QCOMPARE(f.handle(), -1);
    QVERIFY(!f.commit());
}

void TestStagedFile::commitFailureKeepsTarget()
{
    // A folder stands where the file should go: the rename fails.
    const QString target = m_dir.filePath(QStringLiteral("occupied"));
    // Creating a child makes the blocking folder non-empty.
    QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
    StagedFile f(target);
    QVERIFY(f.open());
    QVERIFY(put(f, "data"));
    QVERIFY(!f.commit());
    QVERIFY(QFileInfo(target + QStringLiteral("/inside")).isDir());
    // The temporary file is removed even when the commit fails.
    QVERIFY(leftovers(m_dir.path()).isEmpty());
}

void TestStagedFile::newFileFollowsUmask()
{
    // Umask 027 clears group write and every other-bit; with a file created as 0666 this yields
    // 0640. The old mask is restored before any check, so a failed check cannot leave the process
    // umask changed for later tests.
    const mode_t old = ::umask(027);
    const QString target = m_dir.filePath(QStringLiteral("mode.bin"));
    StagedFile f(target);
    const bool opened = f.open();
    ::umask(old);
    QVERIFY(opened);
    QVERIFY(f.commit());
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    // Only the permission bits are compared; the file-type bits are masked off.
    QCOMPARE(int(st.st_mode & 0777), 0640);
}

// No application object is needed, since nothing here uses widgets or events.
QTEST_APPLESS_MAIN(TestStagedFile)
#include "tst_stagedfile.moc"
