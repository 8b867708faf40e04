/*
 * Checks ByteCopier::copy on real descriptors, running most cases once with the kernel way
 * (constructor argument true) and once with the buffer way (false). Each test writes a patterned
 * source with patternBytes, opens both ends through Fd, and calls copy with an input offset, an
 * output offset and a length. It then compares the returned status, the count stored through the
 * last argument, and the target's bytes. The cases cover exact ranges, a source that ends before
 * the range does, descriptors that fail on read or write, and a copy between two file systems.
 */
#include "filetestutil.h"

#include "tools/file/bytecopier.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace filetest;

namespace {

// Holds one raw descriptor for the span of a scope and closes it on exit; a failed open leaves fd
// negative, and the destructor then skips close.
struct Fd
{
    explicit Fd(const QString &path, int flags) : fd(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0644)) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

} // namespace

class TestByteCopier : public QObject
{
    Q_OBJECT

private slots:
    void copiesRanges_data();
    void copiesRanges();
    void sourceEndsEarly_data();
    void sourceEndsEarly();
    void failures_data();
    void failures();
    void acrossFileSystems();

private:
    // One temporary folder serves every test of the run, and each test uses its own file names
    // inside it.
    QTemporaryDir m_dir;
};

void TestByteCopier::copiesRanges_data()
{
    QTest::addColumn<bool>("kernel");
    QTest::addColumn<qint64>("inOffset");
    QTest::addColumn<qint64>("outOffset");
    QTest::addColumn<qint64>("length");

    // Lengths are taken from ByteCopier's own BufferSize and BlockSize, so rows land exactly on
    // those sizes, one byte past them and one byte short of them.
    const qint64 block = ByteCopier::BlockSize;
    const qint64 buffer = ByteCopier::BufferSize;
    for (bool kernel : {true, false}) {
        const char *way = kernel ? "kernel" : "buffer";
        // A zero length from a nonzero input offset must still report Done with a count of 0,
        // leaving the target at its size of outOffset, here 0.
        QTest::addRow("%s, nothing", way) << kernel << qint64(5) << qint64(0) << qint64(0);
        QTest::addRow("%s, one byte", way) << kernel << qint64(0) << qint64(0) << qint64(1);
        QTest::addRow("%s, inner range", way) << kernel << qint64(1234) << qint64(17) << qint64(99999);
        QTest::addRow("%s, one buffer", way) << kernel << qint64(0) << qint64(0) << buffer;
        QTest::addRow("%s, a buffer and a byte", way) << kernel << qint64(7) << qint64(1) << buffer + 1;
        QTest::addRow("%s, just under a block", way) << kernel << qint64(3) << qint64(0) << block - 1;
        QTest::addRow("%s, over two blocks", way) << kernel << qint64(11) << qint64(5) << 2 * block + 3;
    }
}

void TestByteCopier::copiesRanges()
{
    QFETCH(bool, kernel);
    QFETCH(qint64, inOffset);
    QFETCH(qint64, outOffset);
    QFETCH(qint64, length);

    // The source runs 100 bytes past the range, so the comparison shows that copy stops at length
    // rather than at the end of the file.
    const QByteArray source = patternBytes(inOffset + length + 100, 3);
    const QString in = m_dir.filePath(QStringLiteral("in"));
    const QString out = m_dir.filePath(QStringLiteral("out"));
    QVERIFY(writeBytes(in, source));
    // The target is first filled with outOffset bytes of 'z', so the checks below prove that copy
    // writes at outOffset and leaves the bytes before it alone.
    QVERIFY(writeBytes(out, QByteArray(int(outOffset), 'z')));

    ByteCopier copier(kernel);
    qint64 copied = -1;
    {
        // The inner scope closes both descriptors before the target is read back.
        Fd i(in, O_RDONLY);
        Fd o(out, O_WRONLY);
        QCOMPARE(copier.copy(i.fd, inOffset, o.fd, outOffset, length, &copied), ByteCopier::Done);
    }
    QCOMPARE(copied, length);
    const QByteArray got = fileBytes(out);
    // The target grows to exactly outOffset + length; for example, the "inner range" row gives 17
    // + 99999 = 100016 bytes.
    QCOMPARE(got.size(), int(outOffset + length));
    QCOMPARE(got.left(int(outOffset)), QByteArray(int(outOffset), 'z'));
    QVERIFY(got.mid(int(outOffset)) == source.mid(int(inOffset), int(length)));
}

void TestByteCopier::sourceEndsEarly_data()
{
    QTest::addColumn<bool>("kernel");
    QTest::newRow("kernel") << true;
    QTest::newRow("buffer") << false;
}

void TestByteCopier::sourceEndsEarly()
{
    QFETCH(bool, kernel);
    const QString in = m_dir.filePath(QStringLiteral("short"));
    const QString out = m_dir.filePath(QStringLiteral("short.out"));
    // The source holds 1000 bytes, so asking for 500 from offset 900 can yield only the last 100;
    // copy reports this as SourceEnded with copied set to 100.
    QVERIFY(writeBytes(in, patternBytes(1000)));
    QVERIFY(writeBytes(out, QByteArray()));
    ByteCopier copier(kernel);
    qint64 copied = -1;
    Fd i(in, O_RDONLY);
    Fd o(out, O_WRONLY);
    QCOMPARE(copier.copy(i.fd, 900, o.fd, 0, 500, &copied), ByteCopier::SourceEnded);
    QCOMPARE(copied, qint64(100));
}

void TestByteCopier::failures_data()
{
    QTest::addColumn<bool>("kernel");
    QTest::addColumn<bool>("badSource");
    QTest::addColumn<int>("status");
    for (bool kernel : {true, false}) {
        const char *way = kernel ? "kernel" : "buffer";
        QTest::addRow("%s, unreadable source", way) << kernel << true << int(ByteCopier::ReadFailed);
        QTest::addRow("%s, unwritable target", way) << kernel << false << int(ByteCopier::WriteFailed);
    }
}

void TestByteCopier::failures()
{
    QFETCH(bool, kernel);
    QFETCH(bool, badSource);
    QFETCH(int, status);
    const QString in = m_dir.filePath(QStringLiteral("f.in"));
    const QString out = m_dir.filePath(QStringLiteral("f.out"));
    QVERIFY(writeBytes(in, patternBytes(4096)));
    QVERIFY(writeBytes(out, QByteArray()));
    // A descriptor opened the wrong way round fails every read or write.
    Fd i(in, badSource ? O_WRONLY : O_RDONLY);
    Fd o(out, badSource ? O_WRONLY : O_RDONLY);
    ByteCopier copier(kernel);
    qint64 copied = -1;
    // The status column holds the enum as an int, so the result is cast before comparing; in both
    // rows copied must stay 0.
    QCOMPARE(int(copier.copy(i.fd, 0, o.fd, 0, 4096, &copied)), status);
    QCOMPARE(copied, qint64(0));
}

void TestByteCopier::acrossFileSystems()
{
    // The kernel refuses to copy between file systems; the buffer takes over.
    QTemporaryDir shm(QStringLiteral("/dev/shm/tessellon-test-XXXXXX"));
    // Skips rather than fails where /dev/shm cannot hold a temporary folder.
    if (!shm.isValid())
        QSKIP("no /dev/shm here");
    // A few MiB with an odd tail of 5 bytes, copied whole from offset 0 into the other file
    // system.
    const QByteArray source = patternBytes(3 * 1024 * 1024 + 5, 9);
    const QString in = m_dir.filePath(QStringLiteral("cross.in"));
    const QString out = shm.filePath(QStringLiteral("cross.out"));
    QVERIFY(writeBytes(in, source));
    QVERIFY(writeBytes(out, QByteArray()));
    // Built with no argument, the copier uses its default way, and the result must still be Done
    // with every byte in place.
    ByteCopier copier;
    qint64 copied = -1;
    {
        Fd i(in, O_RDONLY);
        Fd o(out, O_WRONLY);
        QCOMPARE(copier.copy(i.fd, 0, o.fd, 0, source.size(), &copied), ByteCopier::Done);
    }
    QCOMPARE(copied, qint64(source.size()));
    QVERIFY(fileBytes(out) == source);
}

// QTEST_APPLESS_MAIN runs the tests without a QApplication, because none of them needs widgets or
// an event loop.
QTEST_APPLESS_MAIN(TestByteCopier)
#include "tst_bytecopier.moc"
