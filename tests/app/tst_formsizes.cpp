// Every tool form as a user first meets it: in its tab of the main window at
// the window's first-start size, with nothing to scroll and nothing cut off.

#include "menuaction.h"
#include "app/fileform.h"
#include "app/startup.h"
#include "app/toolcatalog.h"

#include <qtadvanceddocking/DockManager.h>
#include <qtadvanceddocking/DockWidget.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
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

QTEST_MAIN(TstFormSizes)
#include "tst_formsizes.moc"
