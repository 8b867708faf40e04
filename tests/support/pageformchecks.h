#pragma once

#include "support/formdriver.h"
#include "ui/pagejoinform.h"
#include "ui/pagesplitform.h"
#include "ui/xfilelistwidget.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QtTest>

// Checks shared by the tests of the page split and join forms (PDF and
// Word): the same widgets and the same option names. They fail the running
// test as QVERIFY does; the caller returns when QTest::currentTestFailed().

/// Sets the whole-page options the loading tests start from: the gap way,
/// counts out of range (0 and 20000), the list "1-3", a stored folder and
/// file list, and a password.
template <class Cfg>
void setWholePageOptionsToLoad(Cfg &cfg, const QString &folder, const QString &oldFile)
{
    cfg.SavePath = folder;
    cfg.splitFiles = QStringList{oldFile};
    cfg.WholePage = true;
    cfg.EachPage = false;
    cfg.GapPage = true;
    cfg.EachCount = 0;
    cfg.GapCount = 20000;
    cfg.SpecialStr = QStringLiteral("1-3");
    cfg.FileHasPassword = true;
    cfg.FilePassword = QStringLiteral("pw");
}

/// What a split form shows of those options: an empty list and folder, the
/// gap way with its count held in range, the list, the password; then that
/// unchecking the password box disables its field.
void checkWholePageOptionsShown(PageSplitForm *form);

/// What the section holds once that form is closed: counts held in range,
/// the way, no folder, no file list, no password wanted.
template <class Cfg>
void checkWholePageOptionsStored(const Cfg &cfg)
{
    QCOMPARE(cfg.GapCount, 9999);
    QCOMPARE(cfg.EachCount, 1);
    QVERIFY(cfg.GapPage);
    QVERIFY(!cfg.EachPage);
    QVERIFY(cfg.SavePath.isEmpty());
    QVERIFY(cfg.splitFiles.isEmpty());
    QVERIFY(!cfg.FileHasPassword);
}

/// A split form loaded with the list way and its group unchecked: checking
/// the group enables the list, choosing runs moves the enabled input.
void checkWholePageGroupRestoresItsInput(PageSplitForm *form);

/// Adding file twice fills the empty folder with file's folder once (and
/// "LastPath" with it); a folder chosen then stays through later adds, and
/// nothing chosen changes nothing.
template <class Cfg>
void checkAddFilesFillsTheFolderOnce(PageSplitForm *form, const Cfg &cfg, const QString &file, const QString &other)
{
    const QString folder = QFileInfo(file).absolutePath();
    form->addFiles({file, file});
    QCOMPARE(child<XFileListWidget>(form, "twFiles")->rowPaths(), (QStringList{file, file}));
    QCOMPARE(child<QLineEdit>(form, "lePath")->text(), folder);
    QCOMPARE(cfg.LastPath, folder);

    form->setOutputFolder(other);
    QCOMPARE(cfg.LastPath, other);
    form->addFiles({file});
    QCOMPARE(child<QLineEdit>(form, "lePath")->text(), other);
    QCOMPARE(cfg.LastPath, other);
    QCOMPARE(child<XFileListWidget>(form, "twFiles")->topLevelItemCount(), 3);
    form->addFiles({});
    form->setOutputFolder(QString());
    QCOMPARE(child<QLineEdit>(form, "lePath")->text(), other);
}

/// Gives a split form the files and the folder of a Start its checks should
/// refuse, then clicks Start: refusedStart's differences.
QString refusedSplitStart(PageSplitForm *form, const QStringList &files, const QString &folder,
                          const QString &message);
/// The rows of a join form's table of refused Starts (columns rows, output,
/// whole, message): no document, no output, and no way, which each form
/// words its own way.
void addRefusedJoinRows(const QString &noWayMessage);
/// Runs the current row of that table on a join form: file added when the
/// row has rows, output typed when it has one, the whole-page way set; then
/// refusedStart's differences.
QString refusedJoinStartOfRow(PageJoinForm *form, const QString &file, const QString &output);

/// Sets the join options the loading tests start from: an output, a stored
/// file list, the whole-page way, and a password kept though not wanted.
template <class Cfg>
void setJoinOptionsToLoad(Cfg &cfg, const QString &output, const QString &oldFile)
{
    cfg.SaveFilePath = output;
    cfg.FilePassword = QStringLiteral("kept");
    cfg.FileHasPassword = false;
    cfg.joinFiles = QStringList{oldFile};
    cfg.WholePage = true;
}

/// What a join form shows of those options: the output, an empty list, the
/// way, and the password kept in its disabled field.
void checkJoinOptionsShown(PageJoinForm *form, const QString &output);

/// What the section holds once that form is closed: no file list, the
/// password as it was.
template <class Cfg>
void checkJoinOptionsStored(const Cfg &cfg)
{
    QVERIFY(cfg.joinFiles.isEmpty());
    QCOMPARE(cfg.FilePassword, QStringLiteral("kept"));
}

/// Adding file to a join form sets "LastPath" to its folder; once the test
/// moves "LastPath" to sub, another add leaves it there. Choosing the output
/// folder/x/joined.<extension> shows it and sets "LastPath" to its folder;
/// nothing chosen changes nothing.
template <class Cfg>
void checkJoinAddFilesAndOutput(PageJoinForm *form, Cfg &cfg, const QString &file, const QString &folder,
                                const QString &sub, const QString &extension)
{
    const QString output = folder + QStringLiteral("/x/joined.") + extension;
    form->addFiles({file});
    QCOMPARE(cfg.LastPath, QFileInfo(file).absolutePath());
    cfg.LastPath = sub;
    form->addFiles({file});
    QCOMPARE(cfg.LastPath, sub);
    QCOMPARE(child<XFileListWidget>(form, "twFiles")->rowPaths(), (QStringList{file, file}));
    form->setOutputFile(output);
    QCOMPARE(child<QLineEdit>(form, "leFile")->text(), output);
    QCOMPARE(cfg.LastPath, folder + QStringLiteral("/x"));
    form->setOutputFile(QString());
    QCOMPARE(child<QLineEdit>(form, "leFile")->text(), output);
}
