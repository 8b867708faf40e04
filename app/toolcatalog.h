#pragma once

#include <QString>
#include <QVector>

class QWidget;

/// The ten tools of the main menu, in menu order, and how to make each form.
struct ToolEntry
{
    QString submenu;   // "文件", "文本", "PDF", "XLS" or "DOC"
    QString text;      // the entry's and the tab's text
    QString key;       // the tool's section key
    QWidget *(*createForm)();
};

const QVector<ToolEntry> &toolCatalog();
