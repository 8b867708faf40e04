/*
 * Holds the program's tools in one static table, each entry giving its submenu, its menu and tab
 * text, a section key and a function that makes a new form of the tool. The main window builds its
 * menu from this table and opens a tool by its index, so the order of entries is the menu's order.
 */
#include "app/toolcatalog.h"

#include "tools/excel/exceljoinform.h"
#include "tools/excel/excelsplitform.h"
#include "tools/file/filejoinform.h"
#include "tools/file/filesplitform.h"
#include "tools/pdf/pdfjoinform.h"
#include "tools/pdf/pdfsplitform.h"
#include "tools/text/textjoinform.h"
#include "tools/text/textsplitform.h"
#include "tools/word/wordjoinform.h"
#include "tools/word/wordsplitform.h"

#include <QWidget>

const QVector<ToolEntry> &toolCatalog()
{
    // Built on the first call and never changed after, so the references handed out and the
    // indices that menu actions keep stay valid for the whole run; each factory returns a new form
    // that the caller takes over.
    static const QVector<ToolEntry> tools = {
        {QStringLiteral("文件"), QStringLiteral("文件分割"), QStringLiteral("fileSplit"), []() -> QWidget * { return new FileSplitForm; }},
        {QStringLiteral("文件"), QStringLiteral("文件合并"), QStringLiteral("fileJoin"), []() -> QWidget * { return new FileJoinForm; }},
        {QStringLiteral("文本"), QStringLiteral("文本分割"), QStringLiteral("textSplit"), []() -> QWidget * { return new TextSplitForm; }},
        {QStringLiteral("文本"), QStringLiteral("文本合并"), QStringLiteral("textJoin"), []() -> QWidget * { return new TextJoinForm; }},
        {QStringLiteral("PDF"), QStringLiteral("PDF文档分割"), QStringLiteral("pdfSplit"), []() -> QWidget * { return new PdfSplitForm; }},
        {QStringLiteral("PDF"), QStringLiteral("PDF文档合并"), QStringLiteral("pdfJoin"), []() -> QWidget * { return new PdfJoinForm; }},
        {QStringLiteral("XLS"), QStringLiteral("XLS表格分割"), QStringLiteral("excelSplit"), []() -> QWidget * { return new ExcelSplitForm; }},
        {QStringLiteral("XLS"), QStringLiteral("XLS表格合并"), QStringLiteral("excelJoin"), []() -> QWidget * { return new ExcelJoinForm; }},
        {QStringLiteral("DOC"), QStringLiteral("DOC文档分割"), QStringLiteral("wordSplit"), []() -> QWidget * { return new WordSplitForm; }},
        {QStringLiteral("DOC"), QStringLiteral("DOC文档合并"), QStringLiteral("wordJoin"), []() -> QWidget * { return new WordJoinForm; }},
    };
    return tools;
}
