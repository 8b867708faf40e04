/*
 * Drives FileJoinForm through its public calls and its named child widgets, then checks the list
 * rows, the joined-path field, the info label and the values saved in CfgStore. FormTestBase gives
 * each test a fresh folder and configuration. In cleanup it destroys the form, waits for the
 * global thread pool and fails the test if staged output remains. Part files are written by
 * writeParts with the names a split by count uses, so addPartFiles can rebuild the whole set from
 * any one of them. Tests that click start wait with waitUntilIdle on the start button before
 * reading results.
 */
#include "filetestutil.h"
#include "formtestbase.h"

#include "config/cfgstore.h"
#include "tools/file/fileentireinfo.h"
#include "tools/file/filejoinform.h"
#include "ui/xfilelistwidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <memory>

using namespace filetest;

class TestFileJoinForm : public FormTestBase<FileJoinForm>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout();
    void loadsJoinedPath();
    void choosingOnePartListsTheSet();
    void choosingSomethingElse_data();
    void choosingSomethingElse();
    void plainFilesAppend();
    void choosingJoinedFile();
    void startNeedsJoinedFile_data();
    void startNeedsJoinedFile();
    void joinsFromStart();
    void missingPartFailsClearly();
    void plainFilesInListOrder();
    void addingWhileJoinRuns();
    void destroyedWhileJoinRuns();
    void closingSavesOptions();

private:
    /// The part files a split by count would write for bytes, in folder.
    QStringList writeParts(const QString &folder, const QString &name, const QByteArray &bytes, int count);
    // The form's file list, found by its object name "twFiles".
    XFileListWidget *list() const { return child<XFileListWidget>("twFiles"); }
};

void TestFileJoinForm::initTestCase()
{
    prepareRun();
}

void TestFileJoinForm::init()
{
    QVERIFY(prepareTest());
}

void TestFileJoinForm::cleanup()
{
    QVERIFY(finishTest());
}

QStringList TestFileJoinForm::writeParts(const QString &folder, const QString &name, const QByteArray &bytes,
                                         int count)
{
    QStringList paths;
    // Each part is the ceiling of size / count bytes and the last one takes the rest: 50 bytes in
    // 5 gives five parts of 10, and 6 bytes in 2 gives two of 3.
    const int size = (bytes.size() + count - 1) / count;
    for (int i = 0; i < count; ++i) {
        // Names follow name.NN-MM.part, with the count before the index and each padded to two
        // digits: the third of five parts of "data.zip" is data.zip.05-03.part.
        const QString p = folder + QStringLiteral("/%1.%2-%3.part")
                                       .arg(name)
                                       .arg(count, 2, 10, QLatin1Char('0'))
                                       .arg(i + 1, 2, 10, QLatin1Char('0'));
        // qMin keeps the start inside the array when count is larger than the byte count, so late
        // parts are written empty instead of reading past the end.
        writeBytes(p, bytes.mid(qMin(i * size, bytes.size()), size));
        paths << p;
    }
    return paths;
}

void TestFileJoinForm::layout()
{
    makeForm();
    // Checks the form's fixed look straight after construction: names, title, size, font, label
    // and button texts, with only start enabled and the list empty.
    QCOMPARE(m_form->objectName(), QStringLiteral("FileJoinForm"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("暮岚通用文件合并"));
    QCOMPARE(m_form->size(), QSize(607, 424));
    QCOMPARE(m_form->font().family(), QStringLiteral("微软雅黑"));
    QCOMPARE(fileListDifferences(m_form.get()), QString());
    QCOMPARE(child<QLabel>("label")->text(), QStringLiteral("添加文件：不进行文件名的格式判断，按顺序执行数据合并。"));
    QCOMPARE(child<QPushButton>("btAddNormalFile")->text(), QStringLiteral("添加要合并的文件"));
    QCOMPARE(child<QLabel>("label_2")->text(), QStringLiteral("选择块文件：进行文件名的格式判断，推算出所需要的块。"));
    QCOMPARE(child<QPushButton>("btAddFile")->text(), QStringLiteral("添加分割的块文件"));
    QCOMPARE(child<QLabel>("lb2")->text(), QStringLiteral("合并后的新文件："));
    QCOMPARE(child<QPushButton>("btSelPath")->text(), QStringLiteral("选择合并后的文件"));
    QCOMPARE(child<QPushButton>("btStopJoin")->text(), QStringLiteral("中止合并"));
    QCOMPARE(child<QPushButton>("btStartJoin")->text(), QStringLiteral("开始合并"));
    QVERIFY(!child<QPushButton>("btStopJoin")->isEnabled());
    QVERIFY(child<QPushButton>("btStartJoin")->isEnabled());
    QCOMPARE(list()->topLevelItemCount(), 0);
}

void TestFileJoinForm::loadsJoinedPath()
{
    // The stored path is set before the form exists, because the form reads it into lePath when it
    // is built.
    CfgStore::instance()->fileJoin.Path = QStringLiteral("/data/whole.bin");
    makeForm();
    QCOMPARE(child<QLineEdit>("lePath")->text(), QStringLiteral("/data/whole.bin"));
}

void TestFileJoinForm::choosingOnePartListsTheSet()
{
    const QString folder = path(QStringLiteral("parts"));
    const QStringList parts = writeParts(folder, QStringLiteral("data.zip"), patternBytes(50), 5);
    // The fourth part is deleted before the third is chosen, so the set must still list five rows
    // with the gap marked.
    QVERIFY(QFile::remove(parts.at(3)));
    makeForm();
    m_form->addPartFiles({parts.at(2)});

    // rowPaths holds all five paths in order, the deleted one included, because the set is worked
    // out from the chosen name and not from the files present.
    QCOMPARE(list()->rowPaths(), parts);
    for (int i = 0; i < 5; ++i) {
        QTreeWidgetItem *row = list()->topLevelItem(i);
        if (i == 3) {
            QVERIFY(row->text(1).isEmpty());
            QCOMPARE(row->text(2), QStringLiteral("缺失"));
            QCOMPARE(row->foreground(2).color(), QColor(Qt::red));
        } else {
            // Present rows show their size of 10 bytes in column 1; the missing row leaves that
            // column blank and shows its status in red in column 2.
            QCOMPARE(row->text(1), QStringLiteral("10"));
            QVERIFY(row->text(2).isEmpty());
        }
    }
    // The joined path is the parts folder plus the name before the count, and both stored folders
    // become the parts folder.
    QCOMPARE(child<QLineEdit>("lePath")->text(), folder + QStringLiteral("/data.zip"));
    QCOMPARE(CfgStore::instance()->fileJoin.Path, folder);
    QCOMPARE(CfgStore::instance()->fileJoin.LastPath, folder);
    // The set held by the form has one entry per part, the missing one included.
    QCOMPARE(m_form->partSet().parts.size(), size_t(5));
}

void TestFileJoinForm::choosingSomethingElse_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("info");
    // Each row is a choice that cannot give a set: a name without the part form, a count above the
    // 100000 limit, or an empty list as from a cancelled dialog.
    QTest::newRow("not a part name") << QStringList{"/d/readme.txt"} << "错误：所选文件不是分割的块文件";
    QTest::newRow("too many parts") << QStringList{"/d/a.100001-000001.part"} << "错误：块文件名中的分块数量超过上限100000";
    QTest::newRow("cancelled") << QStringList{} << "";
}

void TestFileJoinForm::choosingSomethingElse()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, info);
    // Two real parts of "abcdef" under p let the list be filled before the bad choice and filled
    // again after it.
    const QStringList parts = writeParts(path(QStringLiteral("p")), QStringLiteral("a"), "abcdef", 2);
    CfgStore::instance()->fileJoin.Path = QStringLiteral("/before");
    makeForm();
    m_form->addPartFiles({parts.first()});
    child<QLineEdit>("lePath")->setText(QStringLiteral("/before"));
    m_form->addPartFiles(chosen);
    // Any of these choices empties the list but keeps the typed path; only the cancelled row
    // leaves the label empty.
    QCOMPARE(list()->topLevelItemCount(), 0);
    QCOMPARE(child<QLineEdit>("lePath")->text(), QStringLiteral("/before"));
    QCOMPARE(child<QLabel>("lbInfo")->text(), info);

    // A usable choice afterwards takes the complaint back.
    m_form->addPartFiles({parts.last()});
    // The other part of the same set again gives both rows.
    QCOMPARE(list()->topLevelItemCount(), 2);
    QVERIFY(child<QLabel>("lbInfo")->text().isEmpty());
}

void TestFileJoinForm::plainFilesAppend()
{
    const QStringList parts = writeParts(path(QStringLiteral("p")), QStringLiteral("a"), "abcdef", 2);
    QVERIFY(writeBytes(path(QStringLiteral("x")), "x"));
    QVERIFY(writeBytes(path(QStringLiteral("y")), "yy"));
    makeForm();
    m_form->addPartFiles({parts.last()});
    const QString joined = child<QLineEdit>("lePath")->text();
    // Plain files go after the set's rows in the order given, and a path that does not exist still
    // gets a row, marked missing.
    m_form->addPlainFiles({path(QStringLiteral("x"))});
    m_form->addPlainFiles({path(QStringLiteral("y")), path(QStringLiteral("gone"))});
    QCOMPARE(list()->rowPaths(), QStringList({parts.at(0), parts.at(1), path(QStringLiteral("x")),
                                              path(QStringLiteral("y")), path(QStringLiteral("gone"))}));
    // Row 3 is y, whose two bytes show as 2.
    QCOMPARE(list()->topLevelItem(3)->text(1), QStringLiteral("2"));
    QCOMPARE(list()->topLevelItem(4)->text(2), QStringLiteral("缺失"));
    // Adding plain files keeps the joined path that the part choice set.
    QCOMPARE(child<QLineEdit>("lePath")->text(), joined);
    // partCount counts every row: two parts plus three plain files gives 5.
    QCOMPARE(m_form->partSet().partCount, 5);
}

void TestFileJoinForm::choosingJoinedFile()
{
    makeForm();
    m_form->setJoinedFile(path(QStringLiteral("out/w.bin")));
    QCOMPARE(child<QLineEdit>("lePath")->text(), path(QStringLiteral("out/w.bin")));
    // The stored folders take the chosen file's folder, out, not the file itself.
    QCOMPARE(CfgStore::instance()->fileJoin.Path, path(QStringLiteral("out")));
    QCOMPARE(CfgStore::instance()->fileJoin.LastPath, path(QStringLiteral("out")));
    // An empty path, as from a cancelled save dialog, changes nothing.
    m_form->setJoinedFile(QString());
    QCOMPARE(child<QLineEdit>("lePath")->text(), path(QStringLiteral("out/w.bin")));
}

void TestFileJoinForm::startNeedsJoinedFile_data()
{
    QTest::addColumn<QString>("text");
    // Blank text counts as no path, so both an empty field and one of spaces and a tab block the
    // start.
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "  \t ";
}

void TestFileJoinForm::startNeedsJoinedFile()
{
    QFETCH(QString, text);
    QVERIFY(writeBytes(path(QStringLiteral("x")), "x"));
    // joinFiles is seeded so the last checks can show that a refused start saves nothing.
    CfgStore::instance()->fileJoin.joinFiles = QStringList{QStringLiteral("untouched")};
    makeForm();
    m_form->addPlainFiles({path(QStringLiteral("x"))});
    child<QLineEdit>("lePath")->setText(text);
    // clickAnsweringBox presses start, answers the box that the click raises, and returns what
    // that box showed.
    const SeenBox box = clickAnsweringBox(child<QPushButton>("btStartJoin"));
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("提示"));
    QCOMPARE(box.text, QStringLiteral("请选择合并后的新文件！"));
    QCOMPARE(box.standardButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // After the box the buttons are as they were before the click: start enabled and stop
    // disabled.
    QVERIFY(child<QPushButton>("btStartJoin")->isEnabled());
    QVERIFY(!child<QPushButton>("btStopJoin")->isEnabled());
    QCOMPARE(CfgStore::instance()->fileJoin.joinFiles, QStringList{QStringLiteral("untouched")});
    QVERIFY(child<QLabel>("lbInfo")->text().isEmpty());
}

void TestFileJoinForm::joinsFromStart()
{
    const QByteArray bytes = patternBytes(12345, 4);
    const QStringList parts = writeParts(path(QStringLiteral("parts")), QStringLiteral("data.bin"), bytes, 3);
    makeForm();
    // Choosing the middle part alone gives all three rows, and the joined path defaults to
    // parts/data.bin.
    m_form->addPartFiles({parts.at(1)});
    child<QPushButton>("btStartJoin")->click();
    // Stop is enabled right after the click, while the join is still running.
    QVERIFY(child<QPushButton>("btStopJoin")->isEnabled());
    QVERIFY(waitUntilIdle(child<QPushButton>("btStartJoin")));
    QCOMPARE(child<QLabel>("lbInfo")->text(), QStringLiteral("完成。"));
    for (int i = 0; i < 3; ++i) {
        // Every row ends with the done status, drawn in black.
        QCOMPARE(list()->topLevelItem(i)->text(2), QStringLiteral("完成"));
        QCOMPARE(list()->topLevelItem(i)->foreground(2).color(), QColor(Qt::black));
    }
    QVERIFY(fileBytes(path(QStringLiteral("parts/data.bin"))) == bytes);
    // Starting saves the list of joined files, and Path changes from the folder stored at choice
    // time to the full path of the joined file.
    QCOMPARE(CfgStore::instance()->fileJoin.joinFiles, parts);
    QCOMPARE(CfgStore::instance()->fileJoin.Path, path(QStringLiteral("parts/data.bin")));
}

void TestFileJoinForm::missingPartFailsClearly()
{
    // 50 bytes in five parts of 10; part 4 is then removed.
    const QStringList parts = writeParts(path(QStringLiteral("parts")), QStringLiteral("data.zip"), patternBytes(50), 5);
    QVERIFY(QFile::remove(parts.at(3)));
    makeForm();
    m_form->addPartFiles({parts.at(0)});
    child<QPushButton>("btStartJoin")->click();
    QVERIFY(waitUntilIdle(child<QPushButton>("btStartJoin")));
    // Only the missing row is blamed in red; the other rows, such as row 0, keep an empty status
    // because nothing is joined.
    QCOMPARE(list()->topLevelItem(3)->text(2), QStringLiteral("错误：缺少分块文件"));
    QCOMPARE(list()->topLevelItem(3)->foreground(2).color(), QColor(Qt::red));
    QVERIFY(list()->topLevelItem(0)->text(2).isEmpty());
    // The label names the missing file, data.zip.05-04.part.
    QCOMPARE(child<QLabel>("lbInfo")->text(), QStringLiteral("错误：缺少分块文件：data.zip.05-04.part"));
    // No joined file is created when a part is missing.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("parts/data.zip"))));
}

void TestFileJoinForm::plainFilesInListOrder()
{
    QVERIFY(writeBytes(path(QStringLiteral("a")), "first "));
    QVERIFY(writeBytes(path(QStringLiteral("b")), "second"));
    makeForm();
    m_form->addPlainFiles({path(QStringLiteral("a")), path(QStringLiteral("b"))});
    // The user moves the second row to the top.
    list()->setCurrentItem(list()->topLevelItem(1));
    // slot_atTop moves the current row, b, above a; the join follows the list order, so b's bytes
    // come first.
    list()->slot_atTop();
    m_form->setJoinedFile(path(QStringLiteral("joined/w")));
    child<QPushButton>("btStartJoin")->click();
    QVERIFY(waitUntilIdle(child<QPushButton>("btStartJoin")));
    QCOMPARE(child<QLabel>("lbInfo")->text(), QStringLiteral("完成。"));
    // "second" followed by "first " gives "secondfirst ".
    QCOMPARE(fileBytes(path(QStringLiteral("joined/w"))), QByteArray("secondfirst "));
}

void TestFileJoinForm::addingWhileJoinRuns()
{
    // (24 MiB + 3 + 2) / 3 = 8388609 bytes per part, so the three parts are of equal size.
    const QByteArray bytes = patternBytes(24 * 1048576 + 3, 8);
    const QStringList parts = writeParts(path(QStringLiteral("big")), QStringLiteral("big.bin"), bytes, 3);
    const QStringList others = writeParts(path(QStringLiteral("other")), QStringLiteral("o"), "123456", 2);
    makeForm();
    m_form->addPartFiles({parts.first()});
    // held is the address of the set handed to the join that starts next.
    const FileEntireInfo *held = &m_form->partSet();
    child<QPushButton>("btStartJoin")->click();

    // The running join keeps its rows and set; the form gets new ones.
    m_form->addPartFiles({others.first()});
    // Choosing new parts while a join runs gives the form a new set, and the set the job holds is
    // left as it was.
    QVERIFY(&m_form->partSet() != held);
    QCOMPARE(list()->rowPaths(), others);
    const FileEntireInfo *second = &m_form->partSet();
    // Adding the first big part as a plain file extends this second set in place, because no job
    // holds it yet; the list then has three rows.
    m_form->addPlainFiles({parts.first()});
    QVERIFY(&m_form->partSet() == second);
    QCOMPARE(list()->topLevelItemCount(), 3);

    QVERIFY(waitUntilIdle(child<QPushButton>("btStartJoin")));
    QCOMPARE(child<QLabel>("lbInfo")->text(), QStringLiteral("完成。"));
    QVERIFY(fileBytes(path(QStringLiteral("big/big.bin"))) == bytes);
    // The old rows' steps changed nothing in the new list.
    for (int i = 0; i < 3; ++i)
        QVERIFY(list()->topLevelItem(i)->text(2).isEmpty());

    // A set given to a job is copied, not extended, by the plain-file button.
    child<QLineEdit>("lePath")->setText(path(QStringLiteral("again/o")));
    // A second join starts on the third set: the two o parts, "123" and "456", then the first big
    // part.
    child<QPushButton>("btStartJoin")->click();
    const FileEntireInfo *third = &m_form->partSet();
    m_form->addPlainFiles({path(QStringLiteral("other/o.02-02.part"))});
    // That set now belongs to the job, so adding a plain file copies it: the copy has 4 parts
    // while the job keeps its 3.
    QVERIFY(&m_form->partSet() != third);
    QCOMPARE(m_form->partSet().parts.size(), size_t(4));
    QVERIFY(waitUntilIdle(child<QPushButton>("btStartJoin")));
    // The output holds only the rows the job took, "123456" followed by the first 8388609 bytes of
    // the big data; the row added later is absent.
    QCOMPARE(fileBytes(path(QStringLiteral("again/o"))), QByteArray("123456") + bytes.left(8388609));
}

void TestFileJoinForm::destroyedWhileJoinRuns()
{
    const QByteArray bytes = patternBytes(24 * 1048576, 9);
    const QStringList parts = writeParts(path(QStringLiteral("big")), QStringLiteral("big.bin"), bytes, 3);
    // An earlier joined file holding "old" must end as either those bytes or the full join.
    QVERIFY(writeBytes(path(QStringLiteral("big/big.bin")), "old"));
    makeForm();
    m_form->addPartFiles({parts.last()});
    child<QPushButton>("btStartJoin")->click();
    // The form is destroyed right after the start click; waiting for the pool lets the job finish
    // or stop before the file is read.
    m_form.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // Stopped or done, never half-written.
    const QByteArray now = fileBytes(path(QStringLiteral("big/big.bin")));
    QVERIFY(now == "old" || now == bytes);
}

void TestFileJoinForm::closingSavesOptions()
{
    QVERIFY(writeBytes(path(QStringLiteral("x")), "x"));
    makeForm();
    m_form->addPlainFiles({path(QStringLiteral("x"))});
    child<QLineEdit>("lePath")->setText(QStringLiteral("/typed/whole"));
    // close() must succeed and store both the typed path and the listed files.
    QVERIFY(m_form->close());
    QCOMPARE(CfgStore::instance()->fileJoin.Path, QStringLiteral("/typed/whole"));
    QCOMPARE(CfgStore::instance()->fileJoin.joinFiles, QStringList({path(QStringLiteral("x"))}));
}

// QTEST_MAIN builds the application object that the widgets need.
QTEST_MAIN(TestFileJoinForm)
#include "tst_filejoinform.moc"
