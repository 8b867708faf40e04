/*
 * Tests how a whole file and its numbered part files are described. FilePartInfo parses a
 * part-file name. FileEntireInfo plans parts from a source file, loads a set from part names, adds
 * plain files and refreshes sizes from disk. Planning needs a real source, so each case writes one
 * into the shared m_dir under a fixed name per test, and later rows overwrite earlier ones.
 * Loading works from names alone, so most loading cases use paths that do not exist; sizes stay 0
 * until a refresh reads the disk.
 */
#include "filetestutil.h"

#include "tools/file/fileentireinfo.h"
#include "tools/file/filepartinfo.h"
#include "tools/file/partnames.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace filetest;

using SizeList = QList<qint64>;

class TestPartSet : public QObject
{
    Q_OBJECT

private slots:
    void parsePartFileName_data();
    void parsePartFileName();
    void parseFailureLeavesFields();
    void planByPartCount_data();
    void planByPartCount();
    void planByPartSize_data();
    void planByPartSize();
    void planFields();
    void planBySizeText();
    void loadFromPartFiles();
    void loadUsesFirstPartName();
    void loadRefusesHugeCount();
    void loadWithoutPartName();
    void addPlainFilesAfterSet();
    void refreshAndEntirePath();
    void clearAndCopy();

private:
    // A single temporary folder serves the whole test object and is shared by every slot that
    // writes files.
    QTemporaryDir m_dir;
};

// A part name is the whole name, a dot, the count, a dash, the index and then a final extension of
// any kind. Count and index must have the same number of digits, index may not exceed count, and
// both must fit in int. So "a.05-1.part" fails on width and "a.05-06.part" fails because 6 > 5.
void TestPartSet::parsePartFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("entireName");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");

    QTest::newRow("two dots in the whole name") << "a.b.05-01.part" << true << "a.b" << 5 << 1;
    QTest::newRow("any last extension") << "a.05-01.bin" << true << "a" << 5 << 1;
    QTest::newRow("one digit") << "a.5-1.part" << true << "a" << 5 << 1;
    QTest::newRow("with folder") << "/d/x/data.zip.05-03.part" << true << "data.zip" << 5 << 3;
    QTest::newRow("three digits") << "x.bin.120-007.part" << true << "x.bin" << 120 << 7;
    QTest::newRow("index equals count") << "a.12-12.part" << true << "a" << 12 << 12;
    QTest::newRow("unequal widths") << "a.05-1.part" << false << "" << 0 << 0;
    QTest::newRow("index above count") << "a.05-06.part" << false << "" << 0 << 0;
    QTest::newRow("no last extension") << "a.05-01" << false << "" << 0 << 0;
    QTest::newRow("no whole name") << "05-01.part" << false << "" << 0 << 0;
    QTest::newRow("dash first") << "a.-01.part" << false << "" << 0 << 0;
    QTest::newRow("no dash") << "a.0501.part" << false << "" << 0 << 0;
    QTest::newRow("letters") << "a.0a-01.part" << false << "" << 0 << 0;
    QTest::newRow("beyond 32 bits") << "a.99999999999-00000000001.part" << false << "" << 0 << 0;
    QTest::newRow("plain name") << "notes.txt" << false << "" << 0 << 0;
}

void TestPartSet::parsePartFileName()
{
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(QString, entireName);
    QFETCH(int, count);
    QFETCH(int, index);

    FilePartInfo part;
    // Parsing returns 0 on success and -1 on failure.
    QCOMPARE(part.parsePartFileName(path), ok ? 0 : -1);
    if (!ok)
        return;
    QCOMPARE(part.entireName, entireName);
    QCOMPARE(part.count, count);
    QCOMPARE(part.index, index);
    // partName is everything after the last slash. partDir is everything before it, or empty when
    // there is no slash, and entireDir starts out equal to partDir.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    QCOMPARE(part.partName, path.mid(slash + 1));
    QCOMPARE(part.partDir, slash > 0 ? path.left(slash) : QString());
    QCOMPARE(part.entireDir, part.partDir);
}

// A failed parse must change no field. A successful parse sets only the fields derived from the
// name, so size survives.
void TestPartSet::parseFailureLeavesFields()
{
    FilePartInfo part;
    part.partName = QStringLiteral("keep");
    part.count = 9;
    part.size = 77;
    QCOMPARE(part.parsePartFileName(QStringLiteral("/d/a.05-06.part")), -1);
    QCOMPARE(part.partName, QStringLiteral("keep"));
    QCOMPARE(part.count, 9);
    QCOMPARE(part.size, Q_INT64_C(77));

    // A parsed name keeps the fields it does not set.
    QCOMPARE(part.parsePartFileName(QStringLiteral("/d/a.05-02.part")), 0);
    QCOMPARE(part.size, Q_INT64_C(77));
}

// Each part takes ceil(fileSize / n) bytes until the file runs out, and offsets accumulate up to
// the end of the file. For 7 bytes in 5 parts, ceil(7/5) = 2 gives sizes 2,2,2,1,0 at offsets
// 0,2,4,6,7. A count of 0 or less, or above MaxPartCount, returns -1.
void TestPartSet::planByPartCount_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("result");
    QTest::addColumn<SizeList>("sizes");
    QTest::addColumn<SizeList>("offsets");

    QTest::newRow("7 in 5") << qint64(7) << 5 << 0 << SizeList{2, 2, 2, 1, 0} << SizeList{0, 2, 4, 6, 7};
    QTest::newRow("10 in 4") << qint64(10) << 4 << 0 << SizeList{3, 3, 3, 1} << SizeList{0, 3, 6, 9};
    QTest::newRow("3 in 5") << qint64(3) << 5 << 0 << SizeList{1, 1, 1, 0, 0} << SizeList{0, 1, 2, 3, 3};
    QTest::newRow("empty in 3") << qint64(0) << 3 << 0 << SizeList{0, 0, 0} << SizeList{0, 0, 0};
    QTest::newRow("12000 in 1") << qint64(12000) << 1 << 0 << SizeList{12000} << SizeList{0};
    QTest::newRow("no parts") << qint64(10) << 0 << -1 << SizeList{} << SizeList{};
    QTest::newRow("negative") << qint64(10) << -3 << -1 << SizeList{} << SizeList{};
    QTest::newRow("above the bound") << qint64(10) << MaxPartCount + 1 << -1 << SizeList{} << SizeList{};
}

void TestPartSet::planByPartCount()
{
    QFETCH(qint64, fileSize);
    QFETCH(int, n);
    QFETCH(int, result);
    QFETCH(SizeList, sizes);
    QFETCH(SizeList, offsets);

    const QString source = m_dir.filePath(QStringLiteral("count.bin"));
    QVERIFY(writeBytes(source, patternBytes(fileSize)));
    FileEntireInfo plan;
    QCOMPARE(plan.planByPartCount(source, m_dir.path(), n), result);
    // For failed rows sizes is empty, so this also proves that no part was made.
    QCOMPARE(plan.parts.size(), size_t(sizes.size()));
    for (int i = 0; i < sizes.size(); ++i) {
        QCOMPARE(plan.parts[size_t(i)]->size, sizes.at(i));
        QCOMPARE(plan.parts[size_t(i)]->offset, offsets.at(i));
        QCOMPARE(plan.parts[size_t(i)]->index, i + 1);
        QCOMPARE(plan.parts[size_t(i)]->count, n);
    }
}

// The part count is ceil(fileSize / partBytes), with at least one part, and the last part takes
// the remainder: 12000 by 5120 gives 5120, 5120 and 1760. A part size of 0 or an empty file gives
// one empty part. MaxPartCount + 1 bytes in one-byte parts exceeds the bound and returns -1.
void TestPartSet::planByPartSize_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("partBytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<SizeList>("sizes");

    QTest::newRow("10 by 4") << qint64(10) << qint64(4) << 0 << SizeList{4, 4, 2};
    QTest::newRow("12000 by 5 KB") << qint64(12000) << qint64(5120) << 0 << SizeList{5120, 5120, 1760};
    QTest::newRow("exact") << qint64(10) << qint64(5) << 0 << SizeList{5, 5};
    QTest::newRow("larger than the file") << qint64(5) << qint64(100) << 0 << SizeList{5};
    QTest::newRow("empty file") << qint64(0) << qint64(5) << 0 << SizeList{0};
    QTest::newRow("size 0") << qint64(10) << qint64(0) << 0 << SizeList{0};
    QTest::newRow("above the bound") << qint64(MaxPartCount + 1) << qint64(1) << -1 << SizeList{};
}

void TestPartSet::planByPartSize()
{
    QFETCH(qint64, fileSize);
    QFETCH(qint64, partBytes);
    QFETCH(int, result);
    QFETCH(SizeList, sizes);

    const QString source = m_dir.filePath(QStringLiteral("size.bin"));
    QVERIFY(writeBytes(source, patternBytes(fileSize)));
    FileEntireInfo plan;
    QCOMPARE(plan.planByPartSize(source, m_dir.path(), partBytes), result);
    if (result != 0) {
        QVERIFY(plan.parts.empty());
        return;
    }
    QCOMPARE(plan.partCount, sizes.size());
    QCOMPARE(plan.parts.size(), size_t(sizes.size()));
    for (int i = 0; i < sizes.size(); ++i) {
        QCOMPARE(plan.parts[size_t(i)]->size, sizes.at(i));
        // Only parts that hold bytes have their offset checked, and that offset is i × partBytes.
        if (sizes.at(i) > 0)
            QCOMPARE(plan.parts[size_t(i)]->offset, i * partBytes);
    }
}

// The plan copies the whole-file fields into every part. dir is the source's absolute folder,
// while partDir is kept exactly as given, even for a folder that does not exist. partSize 2 is
// ceil(7/5), and planned parts are not marked fromPartName.
void TestPartSet::planFields()
{
    const QString source = m_dir.filePath(QStringLiteral("data.zip"));
    QVERIFY(writeBytes(source, patternBytes(7)));
    FileEntireInfo plan;
    QCOMPARE(plan.planByPartCount(source, QStringLiteral("/out/folder"), 5), 0);
    QCOMPARE(plan.name, QStringLiteral("data.zip"));
    QCOMPARE(plan.dir, QDir(m_dir.path()).absolutePath());
    QCOMPARE(plan.size, Q_INT64_C(7));
    QCOMPARE(plan.partCount, 5);
    QCOMPARE(plan.partSize, Q_INT64_C(2));
    QCOMPARE(plan.entireFilePath(), source);
    QStringList names;
    for (const auto &p : plan.parts) {
        names << p->partName;
        QCOMPARE(p->entireName, plan.name);
        QCOMPARE(p->entireDir, plan.dir);
        QCOMPARE(p->entireSize, Q_INT64_C(7));
        QCOMPARE(p->partDir, QStringLiteral("/out/folder"));
        QVERIFY(!p->fromPartName);
    }
    QCOMPARE(names, QStringList({"data.zip.05-01.part", "data.zip.05-02.part", "data.zip.05-03.part",
                                 "data.zip.05-04.part", "data.zip.05-05.part"}));
    QCOMPARE(plan.parts[2]->partFilePath(), QStringLiteral("/out/folder/data.zip.05-03.part"));

    // A missing source plans as an empty file.
    FileEntireInfo missing;
    // A missing source gives size 0, so two empty parts are still planned with result 0.
    QCOMPARE(missing.planByPartCount(m_dir.filePath(QStringLiteral("nope")), m_dir.path(), 2), 0);
    QCOMPARE(missing.size, Q_INT64_C(0));
    QCOMPARE(missing.parts.size(), size_t(2));
}

// The text is trimmed and read in binary units, so 5 KB is 5120 and 12000 bytes need three parts.
// clear() resets the plan before it is reused.
void TestPartSet::planBySizeText()
{
    const QString source = m_dir.filePath(QStringLiteral("t.bin"));
    QVERIFY(writeBytes(source, patternBytes(12000)));
    FileEntireInfo plan;
    QCOMPARE(plan.planByPartSizeText(source, m_dir.path(), QStringLiteral(" 5 KB ")), 0);
    QCOMPARE(plan.partSize, Q_INT64_C(5120));
    QCOMPARE(plan.parts.size(), size_t(3));
    plan.clear();
    // Unreadable: one part holding nothing, as the lenient reader plans it.
    QCOMPARE(plan.planByPartSizeText(source, m_dir.path(), QStringLiteral("abc")), 0);
    // "abc" reads as 0, the same as a zero part size, which gives a single empty part.
    QCOMPARE(plan.parts.size(), size_t(1));
    QCOMPARE(plan.parts.front()->size, Q_INT64_C(0));
}

// A single part name, even one with one-digit fields, expands into the whole set. Every part name
// is rebuilt with two-digit padding, and sizes stay 0 until a refresh.
void TestPartSet::loadFromPartFiles()
{
    const QString folder = m_dir.filePath(QStringLiteral("load"));
    QVERIFY(writeBytes(folder + QStringLiteral("/a.05-02.part"), "xx"));
    QVERIFY(writeBytes(folder + QStringLiteral("/a.05-05.part"), "y"));

    FileEntireInfo set;
    QCOMPARE(set.loadFromPartFiles({folder + QStringLiteral("/a.5-1.part")}), 0);
    QCOMPARE(set.name, QStringLiteral("a"));
    QCOMPARE(set.dir, folder);
    QCOMPARE(set.partCount, 5);
    QCOMPARE(set.parts.size(), size_t(5));
    for (int i = 0; i < 5; ++i) {
        const FilePartInfo &p = *set.parts[size_t(i)];
        QCOMPARE(p.partName, QStringLiteral("a.05-0%1.part").arg(i + 1));
        QCOMPARE(p.partDir, folder);
        QCOMPARE(p.index, i + 1);
        QCOMPARE(p.count, 5);
        QVERIFY(p.fromPartName);
        QCOMPARE(p.size, Q_INT64_C(0));
    }
    // refreshParts returns -1 because parts 1, 3 and 4 are missing, yet it still reads the sizes
    // of the parts that exist.
    QCOMPARE(set.refreshParts(), -1);
    QCOMPARE(set.parts[1]->size, Q_INT64_C(2));
    QCOMPARE(set.parts[4]->size, Q_INT64_C(1));
    QVERIFY(!set.parts[0]->fileInfo.exists());
    // The whole-file path is dir joined to name with a slash.
    QCOMPARE(set.entireFilePath(), folder + QStringLiteral("/a"));
}

// Names that do not parse are skipped, and the first name that parses decides the set. A later
// part name from another set, such as c.07-01, adds nothing.
void TestPartSet::loadUsesFirstPartName()
{
    FileEntireInfo set;
    QCOMPARE(set.loadFromPartFiles({"/d/readme.txt", "/d/b.03-02.part", "/d/c.07-01.part"}), 0);
    QCOMPARE(set.name, QStringLiteral("b"));
    QCOMPARE(set.parts.size(), size_t(3));
}

// A count above MaxPartCount returns -2 and leaves the set untouched.
void TestPartSet::loadRefusesHugeCount()
{
    FileEntireInfo set;
    QCOMPARE(set.loadFromPartFiles({"/d/a.100001-000001.part"}), -2);
    QVERIFY(set.parts.empty());
    QCOMPARE(set.partCount, 0);
    QVERIFY(set.name.isEmpty());

    // The name itself is a part-file name; only the set it asks for is refused.
    FilePartInfo parsed;
    QCOMPARE(parsed.parsePartFileName(QStringLiteral("/d/a.100001-000001.part")), 0);
    // expandPartSet on its own returns -1 for the same parsed count.
    QCOMPARE(expandPartSet(set, parsed), -1);
    QVERIFY(set.parts.empty());
}

void TestPartSet::loadWithoutPartName()
{
    FileEntireInfo set;
    // a.05-06 does not parse because its index is above its count. With no usable name the load
    // returns -1, just as it does for an empty list.
    QCOMPARE(set.loadFromPartFiles({"/d/readme.txt", "/d/a.05-06.part"}), -1);
    QCOMPARE(set.loadFromPartFiles({}), -1);
    QVERIFY(set.parts.empty());

    // A count of 0 names the whole file and adds no part.
    QCOMPARE(set.loadFromPartFiles({"/d/z.00-00.part"}), 0);
    QCOMPARE(set.name, QStringLiteral("z"));
    QVERIFY(set.parts.empty());
}

// Plain files are appended after the set, and every part's index and count are renumbered over the
// whole list: two parts from the name plus two plain files give 4. Plain files keep their own
// paths, and the set's name is unchanged.
void TestPartSet::addPlainFilesAfterSet()
{
    FileEntireInfo set;
    QCOMPARE(set.loadFromPartFiles({"/d/a.02-01.part"}), 0);
    set.addPlainFiles({"/e/x.bin", "/e/f/y"});
    QCOMPARE(set.partCount, 4);
    QCOMPARE(set.parts.size(), size_t(4));
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(set.parts[size_t(i)]->index, i + 1);
        QCOMPARE(set.parts[size_t(i)]->count, 4);
        paths << set.parts[size_t(i)]->partFilePath();
    }
    QCOMPARE(paths, QStringList({"/d/a.02-01.part", "/d/a.02-02.part", "/e/x.bin", "/e/f/y"}));
    QVERIFY(set.parts[1]->fromPartName);
    QVERIFY(!set.parts[2]->fromPartName);
    QCOMPARE(set.name, QStringLiteral("a"));

    // Each later call renumbers all parts again.
    set.addPlainFiles({"/g/z"});
    QCOMPARE(set.parts.size(), size_t(5));
    QCOMPARE(set.parts.back()->index, 5);
    QCOMPARE(set.parts.front()->count, 5);
}

// With only plain files that all exist, refreshParts returns 0 and reads their sizes.
// setEntireFilePath splits the path into dir and name and pushes both into every part.
// refreshEntireFile returns -1 and sets size to 0 while the file is absent, and returns 0 with the
// real size once it exists.
void TestPartSet::refreshAndEntirePath()
{
    const QString folder = m_dir.filePath(QStringLiteral("refresh"));
    QVERIFY(writeBytes(folder + QStringLiteral("/one"), "12345"));
    FileEntireInfo set;
    set.addPlainFiles({folder + QStringLiteral("/one")});
    QCOMPARE(set.refreshParts(), 0);
    QCOMPARE(set.parts.front()->size, Q_INT64_C(5));

    set.setEntireFilePath(folder + QStringLiteral("/whole.bin"));
    QCOMPARE(set.dir, folder);
    QCOMPARE(set.name, QStringLiteral("whole.bin"));
    QCOMPARE(set.parts.front()->entireDir, folder);
    QCOMPARE(set.parts.front()->entireName, QStringLiteral("whole.bin"));
    QCOMPARE(set.refreshEntireFile(), -1);
    QCOMPARE(set.size, Q_INT64_C(0));
    QVERIFY(writeBytes(folder + QStringLiteral("/whole.bin"), "abc"));
    QCOMPARE(set.refreshEntireFile(), 0);
    QCOMPARE(set.size, Q_INT64_C(3));
}

void TestPartSet::clearAndCopy()
{
    FileEntireInfo set;
    QCOMPARE(set.loadFromPartFiles({"/d/a.03-01.part"}), 0);
    // The copy constructor makes new part objects with the same contents, so clearing the original
    // leaves the copy intact.
    FileEntireInfo copy(set);
    QCOMPARE(copy.parts.size(), size_t(3));
    QVERIFY(copy.parts.front().get() != set.parts.front().get());
    QCOMPARE(copy.parts[2]->partName, set.parts[2]->partName);
    QVERIFY(copy.parts[2]->fromPartName);

    // clear() resets the parts, name, dir, count, part size and whole size.
    set.clear();
    QVERIFY(set.parts.empty());
    QVERIFY(set.name.isEmpty());
    QVERIFY(set.dir.isEmpty());
    QCOMPARE(set.partCount, 0);
    QCOMPARE(set.partSize, Q_INT64_C(0));
    QCOMPARE(set.size, Q_INT64_C(0));
    QCOMPARE(copy.name, QStringLiteral("a"));
}

QTEST_APPLESS_MAIN(TestPartSet)
#include "tst_partset.moc"
