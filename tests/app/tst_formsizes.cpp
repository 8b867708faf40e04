// Every tool form as a user first meets it: in its tab of the main window at
// the window's first-start size, with nothing to scroll and nothing cut off.

#include "menuaction.h"
#include "app/fileform.h"
#include "app/startup.h"
#include "app/toolcatalog.h"
#include "task/taskmetatypes.h"
#include "task/taskobject.h"
#include "ui/filetreeitem.h"
#include "ui/toolform.h"
#include "ui/xfilelistwidget.h"
#include "ui/xstatuslabel.h"

#include <qtadvanceddocking/DockManager.h>
#include <qtadvanceddocking/DockWidget.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QSize firstStartSize(668, 503);

// The window at its first-start size with the one tool open.
struct OpenTool
{
    FileForm window;
    ads::CDockWidget *dock = nullptr;
    QWidget *form = nullptr;
    QScrollArea *scroll = nullptr;

    bool open(const QString &text)
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        QAction *action = findAction(window.mainMenu(), text);
        if (!action)
            return false;
        action->trigger();
        const QList<ads::CDockWidget *> tabs = window.dockManager()->openedDockWidgets();
        if (tabs.isEmpty())
            return false;
        dock = tabs.last();
        form = dock->widget();
        scroll = dock->findChild<QScrollArea *>();
        // Let the layouts and the scroll area settle.
        QTest::qWait(50);
        QCoreApplication::processEvents();
        return form && scroll;
    }
};

QHash<const QWidget *, QRect> shownGeometries(QWidget *form)
{
    QHash<const QWidget *, QRect> g;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (w->isVisibleTo(form))
            g.insert(w, QRect(w->mapTo(form, QPoint(0, 0)), w->size()));
    }
    return g;
}

QString widgetName(const QWidget *w)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName());
}

} // namespace

class TstFormSizes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void formFitsFirstStartWindow_data();
    void formFitsFirstStartWindow();
    void statusColumnTakesTheRest_data();
    void statusColumnTakesTheRest();
    void sizeBoxesAlike();
    void longMessageMovesNothing_data();
    void longMessageMovesNothing();
    void refusedRerunClearsRows();

private:
    QTemporaryDir m_dir;
};

void TstFormSizes::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("korvanet"));
    QCoreApplication::setApplicationName(QStringLiteral("tessellon"));
    // The fonts the program starts with decide every width and height here.
    installFontSubstitutes();
    QApplication::setFont(applicationFont());
    // The jobs' steps travel queued, as in the program.
    registerTaskMetaTypes();
}

void TstFormSizes::init()
{
    QSettings().clear();
}

void TstFormSizes::formFitsFirstStartWindow_data()
{
    QTest::addColumn<QString>("tool");
    for (const ToolEntry &tool : toolCatalog())
        QTest::newRow(qPrintable(tool.key)) << tool.text;
}

void TstFormSizes::formFitsFirstStartWindow()
{
    QFETCH(QString, tool);

    OpenTool t;
    QVERIFY(t.open(tool));
    QCOMPARE(t.window.size(), firstStartSize);

    const QSize room = t.scroll->viewport()->size();
    const QSize needed = t.form->minimumSizeHint().expandedTo(t.form->minimumSize());
    QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
             qPrintable(QStringLiteral("form needs %1x%2, the tab offers %3x%4")
                            .arg(needed.width()).arg(needed.height()).arg(room.width()).arg(room.height())));
    QVERIFY(!t.scroll->horizontalScrollBar()->isVisible());
    QVERIFY(!t.scroll->verticalScrollBar()->isVisible());
    QCOMPARE(t.form->size(), room);

    // Every shown widget lies inside the form and gets at least the size its
    // layout asks for; nothing is clipped at the right or the bottom.
    const QRect inside(QPoint(0, 0), t.form->size());
    for (QWidget *w : t.form->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(t.form) || w->isWindow() || !w->parentWidget()->layout()
            || w->parentWidget()->layout()->indexOf(w) < 0)
            continue;
        const QRect r(w->mapTo(t.form, QPoint(0, 0)), w->size());
        QVERIFY2(inside.contains(r), qPrintable(widgetName(w)));
        const QSize min = w->minimumSizeHint().expandedTo(w->minimumSize());
        if (w->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored)
            QVERIFY2(w->width() >= min.width(), qPrintable(widgetName(w)));
        if (w->sizePolicy().verticalPolicy() != QSizePolicy::Ignored)
            QVERIFY2(w->height() >= min.height(), qPrintable(widgetName(w)));
    }
}

void TstFormSizes::statusColumnTakesTheRest_data()
{
    formFitsFirstStartWindow_data();
}

void TstFormSizes::statusColumnTakesTheRest()
{
    QFETCH(QString, tool);

    OpenTool t;
    QVERIFY(t.open(tool));
    auto *list = t.form->findChild<QTreeWidget *>(QStringLiteral("twFiles"));
    QVERIFY(list);
    QHeaderView *header = list->header();
    QCOMPARE(header->count(), 3);
    QCOMPARE(header->sectionSize(0), 400);
    // The size column is as wide as its title; the status column has the rest.
    QVERIFY(header->sectionSize(1) <= header->sectionSizeHint(1) + 4);
    QCOMPARE(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
             list->viewport()->width());
    QVERIFY(header->stretchLastSection());
}

void TstFormSizes::sizeBoxesAlike()
{
    int widths[2] = {0, 0};
    const QString tools[2] = {QStringLiteral("文件分割"), QStringLiteral("文本分割")};
    for (int i = 0; i < 2; ++i) {
        OpenTool t;
        QVERIFY(t.open(tools[i]));
        auto *box = t.form->findChild<QComboBox *>(QStringLiteral("cbFileSize"));
        QVERIFY(box);
        widths[i] = box->width();
    }
    // The byte split's box sits in a group box frame; a few pixels apart at most.
    QVERIFY2(qAbs(widths[0] - widths[1]) <= 24,
             qPrintable(QStringLiteral("%1 and %2").arg(widths[0]).arg(widths[1])));
}

void TstFormSizes::longMessageMovesNothing_data()
{
    formFitsFirstStartWindow_data();
}

void TstFormSizes::longMessageMovesNothing()
{
    QFETCH(QString, tool);

    OpenTool t;
    QVERIFY(t.open(tool));
    auto *form = qobject_cast<ToolForm *>(t.form);
    auto *info = t.form->findChild<XStatusLabel *>(QStringLiteral("lbInfo"));
    QVERIFY(form && info);
    const QHash<const QWidget *, QRect> before = shownGeometries(t.form);
    const QString message = QStringLiteral("保存文件失败。/home/用户/文档/二〇二四年度报告/第三季度/分割后的文件/"
                                           "年度报告.03-0121-0180.docx（No space left on device）");

    // A message step, then the end of a failed run, as a job sends them.
    for (int code : {int(StepMessage), int(StepTaskEnd)}) {
        TaskObject step;
        step.taskId = form->generation();
        step.stepCode = code;
        step.resultCode = -1;
        step.message = message;
        form->slot_task(step);
        QCoreApplication::processEvents();
        QTest::qWait(20);

        QVERIFY(info->text().endsWith(message));
        QCOMPARE(info->toolTip(), info->text());
        // Cut in the middle, so the end of the message stays in sight.
        const QString shown = info->shownText();
        QVERIFY2(shown.contains(QChar(0x2026)) && shown.endsWith(QStringLiteral("device）")), qPrintable(shown));
        const QHash<const QWidget *, QRect> after = shownGeometries(t.form);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(widgetName(it.key())));
    }
    // The password field beside the status line keeps room to type in.
    if (auto *password = t.form->findChild<QLineEdit *>(QStringLiteral("leFilePassword")))
        QVERIFY(password->width() >= password->minimumSizeHint().width() + 60);
}

void TstFormSizes::refusedRerunClearsRows()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    for (const QString &path : {a, b}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("line\n");
    }

    OpenTool t;
    QVERIFY(t.open(QStringLiteral("文本合并")));
    auto *list = t.form->findChild<XFileListWidget *>(QStringLiteral("twFiles"));
    auto *output = t.form->findChild<QLineEdit *>(QStringLiteral("leEntireFile"));
    auto *start = t.form->findChild<QPushButton *>(QStringLiteral("btStartJoin"));
    auto *info = t.form->findChild<XStatusLabel *>(QStringLiteral("lbInfo"));
    QVERIFY(list && output && start && info);
    for (const QString &path : {a, b}) {
        auto *row = new FileTreeItem;
        row->setFile(path);
        list->addTopLevelItem(row);
    }
    output->setText(dir.filePath(QStringLiteral("joined.txt")));
    start->click();
    QTRY_VERIFY(start->isEnabled());
    QThreadPool::globalInstance()->waitForDone();
    for (QTreeWidgetItem *row : list->rows()) {
        QCOMPARE(row->text(2), QStringLiteral("完成"));
        QCOMPARE(row->toolTip(2), row->text(2));
    }

    // The next run is refused before it reaches a row: the rows say nothing
    // of the run before.
    output->setText(a);
    start->click();
    QTRY_VERIFY(start->isEnabled());
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY2(info->text().startsWith(QStringLiteral("错误：合并后的文件不能是要合并的文件之一")), qPrintable(info->text()));
    for (QTreeWidgetItem *row : list->rows()) {
        QCOMPARE(row->text(2), QString());
        QCOMPARE(row->toolTip(2), QString());
    }
}

QTEST_MAIN(TstFormSizes)
#include "tst_formsizes.moc"
