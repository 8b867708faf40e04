// Drives the program as a user meets it under a real X server and window
// manager (see scripts/screenshots): opens the ten tools, takes a picture of
// each tab at the first-start size, then double-clicks, drags and resizes
// the window through xdotool and checks what the window manager made of it.
// Prints one line per check and exits non-zero when one fails.

#include "../menuaction.h"
#include "app/fileform.h"
#include "app/startup.h"
#include "app/toolcatalog.h"
#include "config/cfgstore.h"

#include <qtadvanceddocking/DockManager.h>
#include <qtadvanceddocking/DockWidget.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

namespace {

QString outDir;
int failures = 0;

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void report(bool ok, const QString &what)
{
    QTextStream(stdout) << (ok ? "ok   " : "FAIL ") << what << Qt::endl;
    if (!ok)
        ++failures;
}

void xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // The window must go on answering while xdotool clicks.
    while (!p.waitForFinished(10))
        QCoreApplication::processEvents();
}

void shoot(QWidget *window, const QString &name)
{
    const QRect r = window->frameGeometry();
    const QPixmap pixmap = window->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    pixmap.save(outDir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QString pt(const QPoint &p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

void drive()
{
    FileForm *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<FileForm *>(w); form && form->isVisible())
            window = form;
    if (!window) {
        QTimer::singleShot(50, drive);
        return;
    }
    wait(800);
    report(window->size() == QSize(668, 503),
           QStringLiteral("first-start size %1x%2").arg(window->width()).arg(window->height()));

    const QVector<ToolEntry> &tools = toolCatalog();
    for (const ToolEntry &tool : tools)
        findAction(window->mainMenu(), tool.text)->trigger();
    wait(500);
    const QList<ads::CDockWidget *> tabs = window->dockManager()->openedDockWidgets();
    report(tabs.size() == tools.size(), QStringLiteral("%1 tabs open").arg(tabs.size()));
    for (int i = 0; i < tabs.size(); ++i) {
        tabs.at(i)->setAsCurrentTab();
        wait(300);
        shoot(window, QStringLiteral("tab%1-%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(tools.at(i).key));
    }

    // Qt's own dialogs speak the interface's language.
    {
        QFileDialog dialog(window, QStringLiteral("请选择一个或多个要分割的文件"), QDir::tempPath(),
                           QStringLiteral("所有文件 (*.*)"));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.show();
        wait(800);
        auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        report(lookIn && lookIn->text().contains(QStringLiteral("查找范围")),
               QStringLiteral("file dialog in Chinese: %1").arg(lookIn ? lookIn->text() : QStringLiteral("no label")));
        shoot(&dialog, QStringLiteral("filedialog"));
        dialog.reject();
    }

    // Under the window manager: the caption's double click, drag and an edge's resize.
    auto *title = window->findChild<QWidget *>(QStringLiteral("lbTitle"));
    const QPoint caption = title->mapToGlobal(title->rect().center());
    xdotool({"mousemove", QString::number(caption.x()), QString::number(caption.y()), "click", "--repeat", "2",
             "--delay", "80", "1"});
    wait(800);
    report(window->isMaximized(), QStringLiteral("double click on the caption maximises"));
    shoot(window, QStringLiteral("maximised"));
    const QPoint caption2 = title->mapToGlobal(title->rect().center());
    xdotool({"mousemove", QString::number(caption2.x()), QString::number(caption2.y()), "click", "--repeat",
             "2", "--delay", "80", "1"});
    wait(800);
    report(!window->isMaximized() && window->size() == QSize(668, 503),
           QStringLiteral("double click again restores %1x%2").arg(window->width()).arg(window->height()));

    const QPoint before = window->pos();
    const QPoint from = title->mapToGlobal(title->rect().center());
    xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "sleep", "0.2",
             "mousemove", QString::number(from.x() + 20), QString::number(from.y() + 10), "sleep", "0.2",
             "mousemove", QString::number(from.x() + 60), QString::number(from.y() + 40), "sleep", "0.2",
             "mouseup", "1"});
    wait(800);
    report(window->pos() != before && !window->isMaximized(),
           QStringLiteral("caption drag moves %1 -> %2").arg(pt(before), pt(window->pos())));

    const QRect g = window->frameGeometry();
    const QPoint edge(g.right() - 2, g.center().y());
    xdotool({"mousemove", QString::number(edge.x()), QString::number(edge.y()), "mousedown", "1", "sleep", "0.2",
             "mousemove", QString::number(edge.x() + 30), QString::number(edge.y()), "sleep", "0.2",
             "mousemove", QString::number(edge.x() + 80), QString::number(edge.y()), "sleep", "0.2",
             "mouseup", "1"});
    wait(800);
    report(window->width() > g.width(),
           QStringLiteral("right edge drag resizes %1 -> %2").arg(g.width()).arg(window->width()));

    window->close();
}

} // namespace

int main(int argc, char **argv)
{
    outDir = QDir::tempPath() + QStringLiteral("/tessellon-screens");
    if (argc > 1)
        outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    CfgStore::setProfileFolder(outDir + QStringLiteral("/profile"));
    qAddPreRoutine([] { QMetaObject::invokeMethod(QCoreApplication::instance(), drive, Qt::QueuedConnection); });
    int qtArgc = 1;
    const int result = runTessellon(qtArgc, argv);
    QTextStream(stdout) << (failures ? "FAILED" : "all checks passed") << Qt::endl;
    return failures ? 1 : result;
}
