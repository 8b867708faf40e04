/*
 * Checks that SourceSet matches a path against its sources by the file it reaches on disk rather
 * than by its spelling. initTestCase builds one temporary folder for all the slots: three files of
 * identical bytes, a symbolic link and a link to that link, a hard link and a dangling link. The
 * tests then ask contains with each spelling, build sets from spellings the other way round, and
 * try paths that must not match.
 */
#include "util/sourceset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class TestSourceSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namesOfASource_data();
    void namesOfASource();
    void noSource_data();
    void noSource();
    void emptySet();
    void sourceAddedLater();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestSourceSet::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(path(QStringLiteral("sub"))));
    // Identical contents in all three files show that equal bytes never make a match.
    for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("copy.txt")}) {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("same bytes");
    }
    QVERIFY(QFile::link(path(QStringLiteral("a.txt")), path(QStringLiteral("link.txt"))));
    QVERIFY(QFile::link(path(QStringLiteral("link.txt")), path(QStringLiteral("sub/chain.txt"))));
    // QFile::link makes symbolic links on Unix, so the hard link comes from POSIX link, which
    // returns 0 on success.
    QCOMPARE(::link(QFile::encodeName(path(QStringLiteral("a.txt"))).constData(),
                    QFile::encodeName(path(QStringLiteral("hard.txt"))).constData()),
             0);
    // Points at gone.txt, which is never created.
    QVERIFY(QFile::link(path(QStringLiteral("gone.txt")), path(QStringLiteral("dangling.txt"))));
}

void TestSourceSet::namesOfASource_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::newRow("same path") << "a.txt";
    QTest::newRow("dot components") << "./sub/../a.txt";
    QTest::newRow("doubled separators") << "sub//..//a.txt";
    QTest::newRow("symbolic link") << "link.txt";
    QTest::newRow("link to a link") << "sub/chain.txt";
    QTest::newRow("hard link") << "hard.txt";
    QTest::newRow("second source") << "b.txt";
}

void TestSourceSet::namesOfASource()
{
    QFETCH(QString, spelling);
    const SourceSet sources({path(QStringLiteral("a.txt")), path(QStringLiteral("b.txt"))});
    QVERIFY(sources.contains(m_dir.path() + QLatin1Char('/') + spelling));
    // The set is as good when built from another spelling.
    const SourceSet fromSpelling({m_dir.path() + QLatin1Char('/') + spelling});
    // Every spelling but b.txt reaches a.txt, so a set built from it must contain a.txt.
    QVERIFY(fromSpelling.contains(path(spelling == QLatin1String("b.txt") ? QStringLiteral("b.txt")
                                                                          : QStringLiteral("a.txt"))));
}

void TestSourceSet::noSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("file of the same bytes") << "copy.txt";
    QTest::newRow("missing file") << "new.txt";
    QTest::newRow("dangling link") << "dangling.txt";
    // An empty name yields the test folder itself.
    QTest::newRow("the folder of a source") << "";
    QTest::newRow("empty path") << QString();
}

void TestSourceSet::noSource()
{
    QFETCH(QString, name);
    // A source that is missing is no reason to refuse an output there.
    const SourceSet sources({path(QStringLiteral("a.txt")), path(QStringLiteral("gone.txt")), QString()});
    QVERIFY(!sources.contains(name.isNull() ? QString() : path(name)));
}

void TestSourceSet::emptySet()
{
    const SourceSet none;
    QVERIFY(!none.contains(path(QStringLiteral("a.txt"))));
    QVERIFY(!SourceSet(QStringList()).contains(path(QStringLiteral("a.txt"))));
}

void TestSourceSet::sourceAddedLater()
{
    SourceSet sources;
    sources.add(path(QStringLiteral("b.txt")));
    QVERIFY(sources.contains(path(QStringLiteral("b.txt"))));
    QVERIFY(!sources.contains(path(QStringLiteral("a.txt"))));
    // Adding the symbolic link adds the file behind it, so the hard link to that file matches.
    sources.add(path(QStringLiteral("link.txt")));
    QVERIFY(sources.contains(path(QStringLiteral("hard.txt"))));
}

QTEST_APPLESS_MAIN(TestSourceSet)
#include "tst_sourceset.moc"
