// Drives the program as a user meets it under a real X server and window
// manager (see scripts/screenshots): opens the ten tools, takes a picture of
// each tab at the first-start size, runs a job that fails in each and takes
// a picture of its message, then chooses from the main menu, double-clicks,
// drags and resizes the window through xdotool and checks what the window
// manager made of it. Prints one line per check and exits non-zero when one
// fails.

#include "../menuaction.h"
#include "app/fileform.h"
#include "app/startup.h"
#include "app/toolcatalog.h"
#include "config/cfgstore.h"
#include "tarnivel/pdffixtures.h"
#include "tools/file/filejoinform.h"
#include "tools/file/filesplitform.h"
#include "ui/filetreeitem.h"
#include "ui/pagejoinform.h"
#include "ui/pagesplitform.h"
#include "ui/xfilelistwidget.h"
#include "ui/xstatuslabel.h"

#include <qtadvanceddocking/DockManager.h>
#include <qtadvanceddocking/DockWidget.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

// The folder for pictures, samples and the profile; main sets it before the program starts.
QString outDir;
// Counts failed checks; main returns 1 when it is above 0.
int failures = 0;

// Waits ms milliseconds in a nested event loop, so windows keep painting and timers and queued
// calls keep running meanwhile.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Prints the check's line, "ok" or "FAIL" padded to five columns before its description, and
// counts a failure.
void report(bool ok, const QString &what)
{
    QTextStream(stdout) << (ok ? "ok   " : "FAIL ") << what << Qt::endl;
    if (!ok)
        ++failures;
}

// Runs xdotool with these arguments and returns once it has ended; a program that cannot start
// leaves the state NotRunning and ends the loop at once.
void xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // The window must go on answering while xdotool clicks; the events may
    // also be where the process is seen to end.
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(10))
        QCoreApplication::processEvents();
}

void shoot(QWidget *window, const QString &name)
{
    // Grabbing the frame geometry from the whole screen takes what is shown there, including any
    // decoration around the window.
    const QRect r = window->frameGeometry();
    const QPixmap pixmap = window->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    pixmap.save(outDir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Finds a descendant of form by object name; null when none has that name and type.
template <typename T>
T *child(QWidget *form, const char *name)
{
    return form->findChild<T *>(QString::fromLatin1(name));
}

// Appends a row for path to the form's file list, which takes ownership of it.
void addRow(QWidget *form, const QString &path)
{
    auto *row = new FileTreeItem;
    row->setFile(path);
    child<XFileListWidget>(form, "twFiles")->addTopLevelItem(row);
}

// Writes bytes to path, replacing any content; a file that cannot be opened is skipped without a
// word.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Sets up each tool for a run that fails with a message naming a file, and
// says which button starts it.
const char *setUpFailingRun(const QString &key, QWidget *form, const QString &dir)
{
    // A plain file: no folder can be made below it.
    const QString blocker = dir + QStringLiteral("/一个普通文件.txt");
    // Below the plain file, so any attempt to create this folder fails.
    const QString noFolder = blocker + QStringLiteral("/保存分割文件的目录/第二层目录");
    // A folder two levels below a folder that does not exist.
    const QString missingFolder = dir + QStringLiteral("/不存在的保存目录/分割后的文件放在这里");
    const QString text = dir + QStringLiteral("/用来看状态栏怎样显示长消息的文本文件.txt");
    const QString pdf = dir + QStringLiteral("/三页的文档.pdf");
    writeFile(blocker, "blocker\n");
    writeFile(text, "第一行\n第二行\n");
    pdffix::write(pdf, pdffix::markedPages(3));

    // Each branch fills its tool's form through the form's setters or the controls' object names
    // and returns the object name of its start button.
    if (key == QLatin1String("fileSplit")) {
        auto *f = static_cast<FileSplitForm *>(form);
        f->setSourceFiles({text});
        f->setOutputFolder(noFolder);
        child<QRadioButton>(form, "rbWithFileNum")->setChecked(true);
        return "btStartSplit";
    }
    // The joined file would go below the plain file, which the list also names as a source.
    if (key == QLatin1String("fileJoin")) {
        auto *f = static_cast<FileJoinForm *>(form);
        f->addPlainFiles({text, blocker});
        f->setJoinedFile(blocker + QStringLiteral("/合并后的文件.txt"));
        return "btStartJoin";
    }
    if (key == QLatin1String("textSplit")) {
        addRow(form, text);
        child<QLineEdit>(form, "lePath")->setText(noFolder);
        return "btStartSplit";
    }
    // The output path is the text file the list already holds as a row.
    if (key == QLatin1String("textJoin")) {
        addRow(form, text);
        addRow(form, blocker);
        child<QLineEdit>(form, "leEntireFile")->setText(QDir::toNativeSeparators(text));
        return "btStartJoin";
    }
    // Whole-page mode with one output per page, into a folder whose parent does not exist.
    if (key == QLatin1String("pdfSplit")) {
        auto *f = static_cast<PageSplitForm *>(form);
        f->addFiles({pdf});
        f->setOutputFolder(missingFolder);
        child<QGroupBox>(form, "gbWholePage")->setChecked(true);
        child<QRadioButton>(form, "rbEachPage")->setChecked(true);
        return "btStart";
    }
    // The same PDF twice, joined into a file below the plain file.
    if (key == QLatin1String("pdfJoin")) {
        auto *f = static_cast<PageJoinForm *>(form);
        f->addFiles({pdf, pdf});
        f->setOutputFile(blocker + QStringLiteral("/合并后的文档.pdf"));
        child<QCheckBox>(form, "cbWholePage")->setChecked(true);
        return "btStart";
    }
    // The workbook row names a file that is never written, since the samples folder was emptied.
    if (key == QLatin1String("excelSplit")) {
        addRow(form, dir + QStringLiteral("/季度报表.xlsx"));
        child<QLineEdit>(form, "lePath")->setText(QDir::toNativeSeparators(missingFolder));
        return "btStartSplit";
    }
    if (key == QLatin1String("excelJoin")) {
        addRow(form, dir + QStringLiteral("/季度报表.xlsx"));
        child<QLineEdit>(form, "leEntireFile")
            ->setText(QDir::toNativeSeparators(missingFolder + QStringLiteral("/合并后的表格.xlsx")));
        return "btStartJoin";
    }
    // A Word file with a long name that is never written; the output goes into the samples folder
    // itself.
    if (key == QLatin1String("wordSplit")) {
        auto *f = static_cast<PageSplitForm *>(form);
        f->addFiles({dir + QStringLiteral("/不存在的文档_名字很长的一个Word文件.docx")});
        f->setOutputFolder(dir);
        child<QGroupBox>(form, "gbWholePage")->setChecked(true);
        child<QRadioButton>(form, "rbEachPage")->setChecked(true);
        return "btStart";
    }
    if (key == QLatin1String("wordJoin")) {
        auto *f = static_cast<PageJoinForm *>(form);
        f->addFiles({dir + QStringLiteral("/不存在的文档_名字很长的一个Word文件.docx")});
        f->setOutputFile(dir + QStringLiteral("/合并后的文档.docx"));
        child<QCheckBox>(form, "cbWholePage")->setChecked(true);
        return "btStart";
    }
    // An unknown key gives no start button, which runFailingJobs reports as a failure.
    return nullptr;
}

// The geometry of the controls beside the status line, which a message
// must not move.
QString bottomRowGeometry(QWidget *form)
{
    // The names cover every form's layout; a form without one of these controls leaves it out of
    // the string.
    QStringList parts;
    for (const char *name : {"cbFileHasPassword", "leFilePassword", "btStop", "btStart", "btStopSplit",
                             "btStartSplit", "btStopJoin", "btStartJoin"}) {
        if (QWidget *w = child<QWidget>(form, name)) {
            // Each place is taken relative to the form, so a shift inside any layout between them
            // changes the string.
            const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
            parts << QStringLiteral("%1 %2,%3 %4x%5").arg(QLatin1String(name)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
    }
    return parts.join(QStringLiteral("; "));
}

// Runs each tool's failing job in its tab and checks that it ends with a message, leaves the
// bottom row in place and puts the whole message in the tooltip, then saves the screen with the
// tooltip showing.
void runFailingJobs(FileForm *window, const QList<ads::CDockWidget *> &tabs, const QVector<ToolEntry> &tools)
{
    const QString dir = outDir + QStringLiteral("/samples");
    // The samples folder is emptied first, so only the files written below exist and the missing
    // ones really are missing.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    // Tab i is paired with tool i of the catalog; the loop stops at the shorter list.
    for (int i = 0; i < tabs.size() && i < tools.size(); ++i) {
        tabs.at(i)->setAsCurrentTab();
        wait(200);
        QWidget *form = tabs.at(i)->widget();
        const QString key = tools.at(i).key;
        const char *startName = setUpFailingRun(key, form, dir);
        auto *start = startName ? child<QPushButton>(form, startName) : nullptr;
        auto *info = child<XStatusLabel>(form, "lbInfo");
        if (!start || !info) {
            report(false, key + QStringLiteral(": no start button or status line"));
            continue;
        }
        // Taken before the start, to compare with the layout once the message is shown.
        const QString before = bottomRowGeometry(form);
        const QRect infoBefore = info->geometry();
        // A refused check would show a modal box; it is answered and counted.
        bool boxSeen = false;
        QTimer boxWatch;
        QObject::connect(&boxWatch, &QTimer::timeout, [&boxSeen] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                boxSeen = true;
                modal->close();
            }
        });
        // The watch polls every 100 ms while the job runs; any modal widget seen is closed and
        // makes the first check fail.
        boxWatch.start(100);
        start->click();
        // The start button is disabled while a job runs; 1200 polls of 50 ms give the job up to a
        // minute to end.
        for (int t = 0; t < 1200 && !start->isEnabled(); ++t)
            wait(50);
        boxWatch.stop();
        // Gives the form time to show the outcome after the button comes back.
        wait(300);
        QStringList statuses;
        // The text in column 2 of each row is printed as that row's status.
        for (QTreeWidgetItem *row : child<XFileListWidget>(form, "twFiles")->rows())
            statuses << row->text(2);
        QTextStream(stdout) << "     " << key << ": " << info->text() << " | rows: " << statuses.join(QStringLiteral(" / "))
                            << Qt::endl;
        // Passes when no modal box appeared, the job ended within the wait and the status line has
        // text.
        report(!boxSeen && start->isEnabled() && !info->text().isEmpty(), key + QStringLiteral(": the run ended with a message"));
        report(bottomRowGeometry(form) == before && info->geometry() == infoBefore,
               key + QStringLiteral(": the message moves nothing"));
        // The status line's text and its tooltip must be equal.
        report(info->toolTip() == info->text(), key + QStringLiteral(": the whole message is the status line's tooltip"));
        // The pointer rests on the status line, which shows its whole text.
        const QPoint over = info->mapToGlobal(QPoint(info->width() / 2, info->height() / 2));
        xdotool({"mousemove", QString::number(over.x()), QString::number(over.y())});
        // Tooltips show after a delay; 1.5 s lets this one appear before the picture.
        wait(1500);
        // The whole screen: the tooltip reaches beyond the window.
        window->screen()->grabWindow(0).save(
            outDir + QStringLiteral("/fail%1-%2.png").arg(i + 1, 2, 10, QLatin1Char('0')).arg(key));
        // The pointer moves near the top middle of the window so the tooltip closes before the
        // next tab.
        const QPoint away = window->mapToGlobal(QPoint(window->width() / 2, 10));
        xdotool({"mousemove", QString::number(away.x()), QString::number(away.y())});
        wait(300);
    }
}

QString pt(const QPoint &p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

// Starts once the event loop runs; until the main window is visible it tries again every 50 ms.
void drive()
{
    FileForm *window = nullptr;
    // The last visible FileForm among the top-level widgets becomes the window.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<FileForm *>(w); form && form->isVisible())
            window = form;
    if (!window) {
        QTimer::singleShot(50, drive);
        return;
    }
    // Gives the window manager time to place and size the window before its size is checked.
    wait(800);
    // 668 by 503 is the size expected at first start.
    report(window->size() == QSize(668, 503),
           QStringLiteral("first-start size %1x%2").arg(window->width()).arg(window->height()));

    const QVector<ToolEntry> &tools = toolCatalog();
    for (const ToolEntry &tool : tools)
        findAction(window->mainMenu(), tool.text)->trigger();
    wait(500);
    // Every tool opened a tab of its own, so the count must equal the catalog's.
    const QList<ads::CDockWidget *> tabs = window->dockManager()->openedDockWidgets();
    report(tabs.size() == tools.size(), QStringLiteral("%1 tabs open").arg(tabs.size()));
    for (int i = 0; i < tabs.size(); ++i) {
        tabs.at(i)->setAsCurrentTab();
        wait(300);
        // Pictures are named tab01-key and so on, the index padded to two digits.
        shoot(window, QStringLiteral("tab%1-%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(tools.at(i).key));
    }
    runFailingJobs(window, tabs, tools);

    // Qt's own dialogs speak the interface's language.
    {
        // The dialog is shown without exec, so the test can look inside it while this loop keeps
        // running.
        QFileDialog dialog(window, QStringLiteral("请选择一个或多个要分割的文件"), QDir::tempPath(),
                           QStringLiteral("所有文件 (*.*)"));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.show();
        wait(800);
        // lookInLabel and treeView are object names of Qt's widget-based file dialog; when they
        // are absent the checks fail.
        auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        report(lookIn && lookIn->text().contains(QStringLiteral("查找范围")),
               QStringLiteral("file dialog in Chinese: %1").arg(lookIn ? lookIn->text() : QStringLiteral("no label")));
        auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        // The header's length is the width of all columns together; it must fit in the viewport,
        // so no column is cut or needs scrolling.
        const int columns = tree ? tree->header()->length() : -1;
        const int room = tree ? tree->viewport()->width() : 0;
        report(tree && columns <= room,
               QStringLiteral("file dialog %1x%2 shows its columns whole: %3 of %4 pixels")
                   .arg(dialog.width()).arg(dialog.height()).arg(columns).arg(room));
        shoot(&dialog, QStringLiteral("filedialog"));
        dialog.reject();
    }

    // A choice from the main menu leaves its button without the hover frame.
    {
        auto *menuButton = window->findChild<QToolButton *>(QStringLiteral("btMainMenu"));
        const QPoint at = menuButton->mapToGlobal(menuButton->rect().center());
        QMenu *menu = window->mainMenu();
        // Both entries are found by their visible texts, the second inside the first's submenu.
        QAction *submenu = findAction(menu, QStringLiteral("文本"));
        QAction *entry = findAction(menu, QStringLiteral("文本合并"));
        // The menu runs its own loop; the next steps come from timers inside it.
        QTimer::singleShot(1200, [menu, submenu] {
            // By 1.2 s the menu is open; the pointer is moved there in steps that end on the
            // submenu's entry.
            const QPoint p = menu->mapToGlobal(menu->actionGeometry(submenu).center());
            // A menu opens a submenu on the pointer's moves over its entry, not on a jump.
            QProcess::startDetached(QStringLiteral("xdotool"),
                                    {"mousemove", QString::number(p.x() - 20), QString::number(p.y()), "sleep", "0.1",
                                     "mousemove", QString::number(p.x() - 10), QString::number(p.y()), "sleep", "0.1",
                                     "mousemove", QString::number(p.x()), QString::number(p.y())});
        });
        // By 2.4 s the submenu is open: the picture is taken, then the pointer clicks the entry,
        // which closes the menus.
        QTimer::singleShot(2400, [window, submenu, entry] {
            QMenu *inner = submenu->menu();
            shoot(window, QStringLiteral("menu-open"));
            const QPoint p = inner->mapToGlobal(inner->actionGeometry(entry).center());
            QProcess::startDetached(QStringLiteral("xdotool"), {"mousemove", QString::number(p.x()),
                                                                QString::number(p.y()), "sleep", "0.3", "click", "1"});
        });
        const int tabsBefore = window->dockManager()->openedDockWidgets().size();
        // Detached, so this call returns at once and the menu's own loop runs while the click
        // happens.
        QProcess::startDetached(QStringLiteral("xdotool"),
                                {"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.3",
                                 "click", "1"});
        wait(4000);
        report(window->dockManager()->openedDockWidgets().size() == tabsBefore + 1,
               QStringLiteral("the main menu opened a tab"));
        // The pointer ended on the submenu's entry, away from the button, so the button must not
        // count it as under the mouse.
        report(!menuButton->underMouse(), QStringLiteral("the menu button has no hover frame after the menu closed"));
        shoot(window, QStringLiteral("menu-closed"));
    }

    // Under the window manager: the caption's double click, drag and an edge's resize.
    auto *title = window->findChild<QWidget *>(QStringLiteral("lbTitle"));
    const QPoint caption = title->mapToGlobal(title->rect().center());
    // Two clicks 80 ms apart on the caption label make a double click.
    xdotool({"mousemove", QString::number(caption.x()), QString::number(caption.y()), "click", "--repeat", "2",
             "--delay", "80", "1"});
    wait(800);
    report(window->isMaximized(), QStringLiteral("double click on the caption maximises"));
    shoot(window, QStringLiteral("maximised"));
    // The caption moved with the maximised window, so its centre is found again.
    const QPoint caption2 = title->mapToGlobal(title->rect().center());
    xdotool({"mousemove", QString::number(caption2.x()), QString::number(caption2.y()), "click", "--repeat",
             "2", "--delay", "80", "1"});
    wait(800);
    // Restoring must bring back the first-start size, not only leave the maximised state.
    report(!window->isMaximized() && window->size() == QSize(668, 503),
           QStringLiteral("double click again restores %1x%2").arg(window->width()).arg(window->height()));

    const QPoint before = window->pos();
    const QPoint from = title->mapToGlobal(title->rect().center());
    const QPoint way(120, 80);
    // The button stays down after this call, so the window's position can be read in the middle of
    // the drag.
    xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "sleep", "0.2",
             "mousemove", QString::number(from.x() + 20), QString::number(from.y() + 10), "sleep", "0.3"});
    const QPoint midway = window->pos();
    xdotool({"mousemove", QString::number(from.x() + way.x()), QString::number(from.y() + way.y()), "sleep", "0.2",
             "mouseup", "1"});
    wait(800);
    // The first 20,10 of pointer motion must move the window by the same amount while the button
    // is still down.
    report(midway == before + QPoint(20, 10),
           QStringLiteral("caption drag by 20,10 moves %1 -> %2 on the way").arg(pt(before), pt(midway)));
    // After the release the window must sit moved by the whole 120,80 and stay unmaximised.
    report(window->pos() == before + way && !window->isMaximized(),
           QStringLiteral("caption drag by %1 moves %2 -> %3").arg(pt(way), pt(before), pt(window->pos())));

    const QRect g = window->frameGeometry();
    // A point two pixels inside the frame's right edge at half its height; the drag then moves it
    // 80 pixels right in two steps.
    const QPoint edge(g.right() - 2, g.center().y());
    xdotool({"mousemove", QString::number(edge.x()), QString::number(edge.y()), "mousedown", "1", "sleep", "0.2",
             "mousemove", QString::number(edge.x() + 30), QString::number(edge.y()), "sleep", "0.2",
             "mousemove", QString::number(edge.x() + 80), QString::number(edge.y()), "sleep", "0.2",
             "mouseup", "1"});
    wait(800);
    // Only that the width grew is checked, not by how much.
    report(window->width() > g.width(),
           QStringLiteral("right edge drag resizes %1 -> %2").arg(g.width()).arg(window->width()));

    window->close();
}

} // namespace

int main(int argc, char **argv)
{
    // Pictures, samples and the profile go under the temporary folder unless a folder is named on
    // the command line.
    outDir = QDir::tempPath() + QStringLiteral("/tessellon-screens");
    if (argc > 1)
        outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    // The program's settings are kept below the output folder, apart from the user's own.
    CfgStore::setProfileFolder(outDir + QStringLiteral("/profile"));
    // A pre-routine runs when the application object is made; it queues drive, which therefore
    // runs once the event loop starts.
    qAddPreRoutine([] { QMetaObject::invokeMethod(QCoreApplication::instance(), drive, Qt::QueuedConnection); });
    // Only the program name is passed on, so the output folder argument does not reach the
    // program.
    int qtArgc = 1;
    const int result = runTessellon(qtArgc, argv);
    QTextStream(stdout) << (failures ? "FAILED" : "all checks passed") << Qt::endl;
    // A failed check wins over the program's own result.
    return failures ? 1 : result;
}
