// The PDF split and join forms end to end on the offscreen platform: checks,
// option mapping, the enabling rules, the add handlers and real runs.

#include "support/formdriver.h"
#include "support/pageformchecks.h"
#include "support/testfiles.h"
#include "tarnivel/pdffixtures.h"

#include "config/cfgstore.h"
#include "task/rowkeeper.h"
#include "task/taskmetatypes.h"
#include "tools/pdf/pdfjoinform.h"
#include "tools/pdf/pdfsplitform.h"
#include "ui/xfilelistwidget.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <memory>

// Each test builds a fresh form against the shared config store, which init resets, and works in a
// fresh temporary folder.
class TstPdfForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void splitChecks_data();
    void splitChecks();
    void splitLoadsItsOptions();
    void splitGroupsRestoreTheirInputs();
    void splitAddFilesFillsTheFolderOnce();
    void splitAddFilesSkipsTheRootForTheFolder();
    void splitRunsEndToEnd();
    void splitShowsFailedRowsInRed();
    void splitKeepsAStoredPasswordItCannotOpen();

    void joinChecks_data();
    void joinChecks();
    void joinLoadsAndSavesItsOptions();
    void joinAddFilesAndOutput();
    void joinRunsEndToEnd();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString document(const QString &name, int pages);

    // Recreated by init and dropped by cleanup, so each test starts in an empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstPdfForms::initTestCase()
{
    // Registered once for the whole run, before any form starts a task.
    registerTaskMetaTypes();
}

void TstPdfForms::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The forms read these options when built and write them back on close, so resetting both
    // keeps one test's stored choices out of the next.
    CfgStore::instance()->pdfSplit = CfgPdfSplit();
    CfgStore::instance()->pdfJoin = CfgPdfJoin();
}

void TstPdfForms::cleanup()
{
    // Waits for pool work started by a form before the folder is removed, so nothing is still
    // writing there; pending events are then run.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    m_dir.reset();
}

QString TstPdfForms::document(const QString &name, int pages)
{
    const QString p = path(name);
    // A fixture that fails to write only warns; the test then fails later on its own file checks.
    if (!pdffix::write(p, pdffix::markedPages(pages)))
        qWarning("fixture not written");
    return p;
}

void TstPdfForms::splitChecks_data()
{
    // rows: a document is listed; folder: an output folder is given; whole, way, inPage and
    // inPageWay go to WholePage, EachPage, InPage and VerticalSplit.
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("way");
    QTest::addColumn<bool>("inPage");
    QTest::addColumn<bool>("inPageWay");
    QTest::addColumn<QString>("message");
    QTest::newRow("no document") << false << true << true << true << false << false << "请选择要分割的文件。";
    QTest::newRow("no folder") << true << false << true << true << false << false << "请选择分割后文件的保存目录。";
    // Both groups off: no split method is chosen at all.
    QTest::newRow("no way") << true << true << false << false << false << false << "请至少选择一种分割方式。";
    // The whole-page group is on but EachPage is off, and the other whole-page ways keep their
    // reset defaults.
    QTest::newRow("no whole-page way") << true << true << true << false << false << false
                                       << "整页分割时，请至少选择一种整页分割方式。";
    // In-page is on but VerticalSplit is off, with the other in-page way at its reset default.
    QTest::newRow("no in-page way") << true << true << false << false << true << false
                                    << "页内分割时，请至少选择一种页内分割方式（横着或竖着分割）。";
}

void TstPdfForms::splitChecks()
{
    QFETCH(bool, rows);
    QFETCH(bool, folder);
    QFETCH(bool, whole);
    QFETCH(bool, way);
    QFETCH(bool, inPage);
    QFETCH(bool, inPageWay);
    QFETCH(QString, message);

    CfgPdfSplit &cfg = CfgStore::instance()->pdfSplit;
    cfg.WholePage = whole;
    cfg.EachPage = way;
    cfg.InPage = inPage;
    cfg.VerticalSplit = inPageWay;
    PdfSplitForm form;
    // Set after the form is built, so a form that saved its widgets on a refused start would
    // overwrite this value.
    cfg.SpecialStr = QStringLiteral("unchanged");
    // The row's flags decide whether an empty list or an empty folder is passed to the helper.
    QCOMPARE(refusedSplitStart(&form, rows ? QStringList{document(QStringLiteral("doc.pdf"), 2)} : QStringList(),
                               folder ? m_dir->path() : QString(), message),
             QString());
    // Nothing stored.
    QCOMPARE(cfg.SpecialStr, QStringLiteral("unchanged"));
    // A refused start stores no file list either.
    QVERIFY(cfg.splitFiles.isEmpty());
}

void TstPdfForms::splitLoadsItsOptions()
{
    CfgPdfSplit &cfg = CfgStore::instance()->pdfSplit;
    setWholePageOptionsToLoad(cfg, m_dir->path(), QStringLiteral("/somewhere/old.pdf"));
    cfg.InPage = false;
    cfg.VerticalSplit = true;
    cfg.HorizontalSplit = true;
    cfg.VerticalCount = 3;
    // -4 lies below the spin box's range, so the box shows 1.
    cfg.HorizontalCount = -4;
    PdfSplitForm form;

    QCOMPARE(form.objectName(), QStringLiteral("PdfSplitForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("PDF文档分割"));
    QCOMPARE(form.size(), QSize(606, 471));
    QCOMPARE(child<QSpinBox>(&form, "sbHorizontalCount")->value(), 1);
    // InPage off leaves both counts disabled even though both of their check boxes are on.
    QVERIFY(!child<QGroupBox>(&form, "gbInPage")->isChecked());
    QVERIFY(!child<QSpinBox>(&form, "sbVerticalCount")->isEnabled());
    QVERIFY(!child<QSpinBox>(&form, "sbHorizontalCount")->isEnabled());
    checkWholePageOptionsShown(&form);
    // A failed check inside a helper only returns from the helper, so the test stops itself here.
    if (QTest::currentTestFailed())
        return;

    // Saving stores the widgets, the clamped counts included.
    form.close();
    // The stored count is the clamped 1, not the -4 that was loaded.
    QCOMPARE(cfg.HorizontalCount, 1);
    checkWholePageOptionsStored(cfg);
}

void TstPdfForms::splitGroupsRestoreTheirInputs()
{
    CfgPdfSplit &cfg = CfgStore::instance()->pdfSplit;
    cfg.WholePage = false;
    cfg.EachPage = false;
    cfg.SpecialPage = true;
    cfg.InPage = false;
    cfg.VerticalSplit = true;
    cfg.HorizontalSplit = true;
    PdfSplitForm form;
    QVERIFY(!child<QSpinBox>(&form, "sbVerticalCount")->isEnabled());
    checkWholePageGroupRestoresItsInput(&form);
    if (QTest::currentTestFailed())
        return;

    // As a click on the group's check box does it.
    child<QGroupBox>(&form, "gbInPage")->setChecked(true);
    // setChecked does not emit clicked, so the slot is called by name; invokeMethod returns false
    // if the slot were renamed.
    QVERIFY(QMetaObject::invokeMethod(&form, "on_gbInPage_clicked", Q_ARG(bool, true)));
    QVERIFY(child<QSpinBox>(&form, "sbVerticalCount")->isEnabled());
    QVERIFY(child<QSpinBox>(&form, "sbHorizontalCount")->isEnabled());
    // Unchecking the vertical box disables its count directly, with no slot called by hand.
    child<QCheckBox>(&form, "cbVerticalSplit")->setChecked(false);
    QVERIFY(!child<QSpinBox>(&form, "sbVerticalCount")->isEnabled());
}

void TstPdfForms::splitAddFilesFillsTheFolderOnce()
{
    const QString a = document(QStringLiteral("a.pdf"), 1);
    QVERIFY(QDir().mkpath(path(QStringLiteral("other"))));
    PdfSplitForm form;
    checkAddFilesFillsTheFolderOnce(&form, CfgStore::instance()->pdfSplit, a, path(QStringLiteral("other")));
}

void TstPdfForms::splitAddFilesSkipsTheRootForTheFolder()
{
    // A document at the root names no folder; the next document's is shown,
    // as the Word split form does.
    const QString a = document(QStringLiteral("a.pdf"), 1);
    PdfSplitForm form;
    // The first document lies in "/", so the folder is taken from the second one.
    form.addFiles({QStringLiteral("/root-level.pdf"), a});
    QCOMPARE(child<QLineEdit>(&form, "lePath")->text(), m_dir->path());
    // The remembered LastPath follows the folder that is shown.
    QCOMPARE(CfgStore::instance()->pdfSplit.LastPath, m_dir->path());
}

void TstPdfForms::splitRunsEndToEnd()
{
    const QString source = document(QStringLiteral("doc.pdf"), 10);
    const QString out = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    PdfSplitForm form;
    form.addFiles({source});
    form.setOutputFolder(out);
    // Whole pages every 3 pages, plus each page cut horizontally into 2.
    child<QGroupBox>(&form, "gbWholePage")->setChecked(true);
    child<QRadioButton>(&form, "rbEachPage")->setChecked(true);
    child<QSpinBox>(&form, "sbEachCount")->setValue(3);
    child<QGroupBox>(&form, "gbInPage")->setChecked(true);
    child<QCheckBox>(&form, "cbHorizontalSplit")->setChecked(true);
    child<QSpinBox>(&form, "sbHorizontalCount")->setValue(2);

    child<QPushButton>(&form, "btStart")->click();
    // While running, start is disabled and stop is enabled.
    QVERIFY(!child<QPushButton>(&form, "btStart")->isEnabled());
    QVERIFY(child<QPushButton>(&form, "btStop")->isEnabled());
    QVERIFY(waitUntilIdle(&form));
    QCOMPARE(child<QLabel>(&form, "lbInfo")->text(), QStringLiteral("完成。"));
    QCOMPARE(rowStatuses(&form), QStringList{QStringLiteral("完成")});
    // 10 pages in runs of 3 give 1-3, 4-6, 7-9 and 10-10: four whole-page files, and each run cut
    // in two gives four more, 8 in all.
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), 8);
    // The fourth run holds only page 10.
    QCOMPARE(pdffix::pageTexts(out + QStringLiteral("/doc.04-10-10.pdf")), QStringList{"P10"});
    // The first run's 3 pages, each cut into 2, give 6 pages.
    QCOMPARE(pdffix::pageCount(out + QStringLiteral("/doc.01-01-03.1-1-6.pdf")), 6);

    const CfgPdfSplit &cfg = CfgStore::instance()->pdfSplit;
    // Starting a run stores the list, the folder and the widgets.
    QCOMPARE(cfg.splitFiles, QStringList{source});
    QCOMPARE(cfg.SavePath, out);
    QCOMPARE(cfg.EachCount, 3);
    QVERIFY(cfg.InPage);
    // The vertical box was never checked, so it is stored off.
    QVERIFY(!cfg.VerticalSplit);
}

void TstPdfForms::splitShowsFailedRowsInRed()
{
    const QString good = document(QStringLiteral("good.pdf"), 2);
    const QString bad = path(QStringLiteral("bad.pdf"));
    // Not a PDF, so opening it fails.
    QVERIFY(writeBytes(bad, "no pdf"));
    PdfSplitForm form;
    form.addFiles({bad, good});
    child<QGroupBox>(&form, "gbWholePage")->setChecked(true);
    child<QRadioButton>(&form, "rbSpecialPage")->setChecked(true);
    // good.pdf has 2 pages, so the range 5-9 picks nothing from it and that row fails too.
    child<QLineEdit>(&form, "leSpecialStr")->setText(QStringLiteral("5-9"));
    child<QPushButton>(&form, "btStart")->click();
    QVERIFY(waitUntilIdle(&form));

    const QList<QTreeWidgetItem *> rows = child<XFileListWidget>(&form, "twFiles")->rows();
    // Column 2 holds each row's status.
    QCOMPARE(rows.at(0)->text(2), QStringLiteral("错误：打开文件失败。") + bad + QStringLiteral("（不是PDF文档，或文档已损坏而无法修复）"));
    QCOMPARE(rows.at(0)->foreground(2).color(), QColor(Qt::red));
    QCOMPARE(rows.at(1)->text(2), QStringLiteral("错误：没有设置好要提取的页。"));
    // The end counts the rows that failed.
    QCOMPARE(child<QLabel>(&form, "lbInfo")->text(), QStringLiteral("错误：完成，有2个文件失败。"));
}

void TstPdfForms::splitKeepsAStoredPasswordItCannotOpen()
{
    CfgPdfSplit &cfg = CfgStore::instance()->pdfSplit;
    cfg.FileHasPassword = true;
    cfg.FilePassword.clear();
    // The form is given an empty FilePassword while FilePasswordUnopened holds text.
    cfg.FilePasswordUnopened = QStringLiteral("sealed-elsewhere");
    {
        PdfSplitForm form;
        // The unopened text never reaches the field.
        QVERIFY(child<QLineEdit>(&form, "leFilePassword")->text().isEmpty());
        form.close();
    }
    // Closing the form leaves the unopened value as it was.
    QCOMPARE(cfg.FilePasswordUnopened, QStringLiteral("sealed-elsewhere"));
    QJsonObject o;
    cfg.writeJson(o);
    // It is written under the FilePassword key although FilePassword itself is empty.
    QCOMPARE(o.value(QStringLiteral("FilePassword")).toString(), QStringLiteral("sealed-elsewhere"));
}

void TstPdfForms::joinChecks_data()
{
    // The shared refusal rows, with this form's message for when no join way is chosen.
    addRefusedJoinRows(QStringLiteral("请选择一种合并方式。"));
}

void TstPdfForms::joinChecks()
{
    PdfJoinForm form;
    QCOMPARE(refusedJoinStartOfRow(&form, document(QStringLiteral("a.pdf"), 1), path(QStringLiteral("out.pdf"))),
             QString());
    // A refused start stores no file list.
    QVERIFY(CfgStore::instance()->pdfJoin.joinFiles.isEmpty());
}

void TstPdfForms::joinLoadsAndSavesItsOptions()
{
    CfgPdfJoin &cfg = CfgStore::instance()->pdfJoin;
    setJoinOptionsToLoad(cfg, QStringLiteral("/some/where/joined.pdf"), QStringLiteral("/old.pdf"));
    // InPage is stored as false after close even though it was true when loaded, while
    // VerticalJoin and FirstRow keep their values.
    cfg.InPage = true;
    cfg.VerticalJoin = true;
    cfg.FirstRow = 7;
    PdfJoinForm form;
    QCOMPARE(form.objectName(), QStringLiteral("PdfJoinForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("PDF文档合并"));
    QCOMPARE(form.size(), QSize(700, 436));
    checkJoinOptionsShown(&form, QStringLiteral("/some/where/joined.pdf"));
    if (QTest::currentTestFailed())
        return;
    form.close();
    QVERIFY(!cfg.InPage);
    QVERIFY(cfg.VerticalJoin);
    QCOMPARE(cfg.FirstRow, 7);
    checkJoinOptionsStored(cfg);
}

void TstPdfForms::joinAddFilesAndOutput()
{
    const QString a = document(QStringLiteral("a.pdf"), 1);
    const QString sub = path(QStringLiteral("sub"));
    QVERIFY(QDir().mkpath(sub));
    PdfJoinForm form;
    checkJoinAddFilesAndOutput(&form, CfgStore::instance()->pdfJoin, a, m_dir->path(), sub, QStringLiteral("pdf"));
}

void TstPdfForms::joinRunsEndToEnd()
{
    QList<pdffix::Page> pages = pdffix::markedPages(2);
    pages[0].texts[0].text = QStringLiteral("B1");
    // b's two pages read B1 and B2 instead of the default markers.
    pages[1].texts[0].text = QStringLiteral("B2");
    const QString a = document(QStringLiteral("a.pdf"), 1);
    const QString b = path(QStringLiteral("b.pdf"));
    QVERIFY(pdffix::write(b, pages));
    const QString bad = path(QStringLiteral("bad.pdf"));
    QVERIFY(writeBytes(bad, "no pdf"));
    const QString output = path(QStringLiteral("joined.pdf"));
    PdfJoinForm form;
    // a is listed twice and bad is not a PDF.
    form.addFiles({a, bad, b, a});
    form.setOutputFile(output);
    // The context menu's "置底" on the first row: the order of the join follows the list.
    auto *list = child<XFileListWidget>(&form, "twFiles");
    list->setCurrentItem(list->topLevelItem(0));
    // Acts on the current item: the list becomes bad, b, a, a.
    list->slot_atBottom();

    child<QPushButton>(&form, "btStart")->click();
    QVERIFY(waitUntilIdle(&form));
    // The order follows the moved list: bad fails first, then b and a twice succeed.
    QCOMPARE(rowStatuses(&form), (QStringList{QStringLiteral("错误：合并文件失败。") + bad + QStringLiteral("（不是PDF文档，或文档已损坏而无法修复）"), QStringLiteral("完成"),
                                           QStringLiteral("完成"), QStringLiteral("完成")}));
    QCOMPARE(list->topLevelItem(0)->foreground(2).color(), QColor(Qt::red));
    // Saved without the refused source, and the end says a file failed.
    QCOMPARE(child<QLabel>(&form, "lbInfo")->text(), QStringLiteral("错误：完成，有1个文件失败。"));
    // b's two pages, then a's single page once for each time it is listed.
    QCOMPARE(pdffix::pageTexts(output), (QStringList{"B1", "B2", "P1", "P1"}));
    QCOMPARE(CfgStore::instance()->pdfJoin.SaveFilePath, output);
    // The stored list keeps the moved order, the refused source included.
    QCOMPARE(CfgStore::instance()->pdfJoin.joinFiles, (QStringList{bad, b, a, a}));
}

// A full application, because the forms are widgets.
QTEST_MAIN(TstPdfForms)
#include "tst_pdfforms.moc"
