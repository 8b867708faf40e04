/*
 * Runs the join inside one hidden office instance. start adds an output workbook cut down to one
 * sheet. Each source then passes through joinSheets, which opens it, walks its sheets in order and
 * closes it. finish saves through workbookOutput and ends the instance. joinBySheet copies whole
 * sheets onto new output sheets and keeps the first sheet as a spare. joinBlocks stacks used
 * ranges on that one destination sheet, using destRow or destColumn as a cursor shared across
 * sources. Failures go into the inherited failure text, which the caller reads after each source.
 */
#include "tools/excel/exceljoinworker.h"

#include "office/excelrange.h"
#include "tools/excel/a1address.h"
#include "util/pathutil.h"

#include <QDebug>

#include <limits>

namespace {

// Adds in 64 bits and stops at the qint32 maximum, so the cursors cannot wrap to negative:
// 2147483600 grown by 100 gives 2147483647.
qint32 grown(qint32 value, qint64 by)
{
    return static_cast<qint32>(qMin<qint64>(value + by, std::numeric_limits<qint32>::max()));
}

QString unreadableSheet(const QString &path, int index)
{
    return QStringLiteral("读取工作表失败：%1 第%2页").arg(nativeSeparators(path)).arg(index);
}

} // namespace

qint32 ExcelJoinWorker::start()
{
    // Stays true on every early return, so finish closes the half-built output without saving it.
    m_startFailed = true;
    if (startInstance() != 0)
        return -1;
    output = workbooks.add();
    if (output.isNull()) {
        fail(QStringLiteral("无法新建合并后的文件。"));
        return -1;
    }
    outputSheets = output.worksheets();
    if (outputSheets.isNull()) {
        fail(QStringLiteral("无法新建合并后的文件。"));
        return -1;
    }
    const int n = outputSheets.count();
    // n is read once. Removing item 1 each time shifts the rest down, so three sheets lose their
    // first two and keep the last.
    for (int i = 1; i < n; ++i) {
        ExcelWorksheet first = outputSheets.item(1);
        if (!first.isNull())
            first.remove();
    }
    // The one sheet left: blocks are written onto it, and a by-sheets join holds it as the spare.
    destination = outputSheets.item(1);
    if (destination.isNull()) {
        fail(QStringLiteral("无法新建合并后的文件。"));
        return -1;
    }
    m_startFailed = false;
    return 0;
}

void ExcelJoinWorker::finish()
{
    // A second call, such as from the destructor path, finds the instance ended and stops here.
    if (instanceEnded())
        return;
    if (!destination.isNull()) {
        // With nothing joined the spare is the only sheet and stays.
        if (bySheet)
            m_spare.drop(outputSheets);
        // Released before the save, so no sheet object is still held while the workbook is written
        // and closed.
        destination.clear();
    }
    outputSheets.clear();
    if (!output.isNull()) {
        // After a failed start there is nothing worth writing over a file
        // the user may already have under that name.
        if (m_startFailed) {
            output.close();
        } else {
            QString why;
            // The output is closed whatever the save result, before the result is reported.
            const WorkbookOutput::Result saved = workbookOutput.save(output, section.EntireFile, &why);
            output.close();
            const QString shown = nativeSeparators(section.EntireFile);
            if (saved == WorkbookOutput::Saved)
                qInfo().noquote() << QStringLiteral("生成合并后的文件：") << section.EntireFile;
            else if (saved == WorkbookOutput::IsSource)
                fail(QStringLiteral("合并后的文件不能是要合并的文件之一：%1").arg(shown));
            else
                fail(QStringLiteral("保存合并后的文件失败：%1").arg(withReason(section.EntireFile, why)));
        }
        output.clear();
    }
    endInstance();
}

ExcelWorkbook ExcelJoinWorker::openSource(const QString &path, ExcelSheets *sheets)
{
    // No reason is passed, so withReason falls back to the office's last file failure.
    ExcelWorkbook book = workbooks.open(path);
    if (book.isNull()) {
        fail(QStringLiteral("打开源文件失败：%1").arg(withReason(path)));
        return book;
    }
    *sheets = book.sheets();
    if (sheets->isNull() || sheets->count() < 0) {
        fail(QStringLiteral("读取源文件的工作表失败：%1").arg(nativeSeparators(path)));
        book.close();
        return ExcelWorkbook();
    }
    // The output counts its dates as the first source does; a source of the
    // other date system would have every date moved by four years.
    if (!m_settingsTaken) {
        // If taking the settings fails, the flag stays false, and the next source that opens tries
        // again without the date check.
        m_settingsTaken = output.takeSettingsFrom(book);
    } else if (book.date1904() != output.date1904()) {
        fail(QStringLiteral("日期系统与合并后的文件不同（1900年与1904年），不能合并：%1").arg(nativeSeparators(path)));
        book.close();
        return ExcelWorkbook();
    }
    return book;
}

qint32 ExcelJoinWorker::joinSheets(const QString &path, const std::function<bool(const ExcelWorksheet &, int)> &join)
{
    ExcelSheets sheets;
    ExcelWorkbook source = openSource(path, &sheets);
    if (source.isNull())
        return -1;
    qint32 result = 0;
    // The count is read once: the walk covers the sheets present when the source opened.
    const int n = sheets.count();
    for (int i = 1; i <= n; ++i) {
        const ExcelWorksheet sheet = sheets.item(i);
        if (sheet.isNull()) {
            fail(unreadableSheet(path, i));
            result = -1;
            break;
        }
        if (!join(sheet, i)) {
            result = -1;
            break;
        }
    }
    // Reached after a break too, so every source that opened is closed.
    source.close();
    return result;
}

qint32 ExcelJoinWorker::joinBySheet(const QString &path)
{
    qInfo().noquote() << QStringLiteral("开始按页合并文件。");
    bySheet = true;
    // Held only once, on the first by-sheets source.
    if (!m_spare.isHeld() && !destination.isNull())
        m_spare.hold(destination);
    return joinSheets(path, [&](const ExcelWorksheet &sheet, int i) {
        const ExcelRange cells = sheet.cells();
        if (cells.isNull()) {
            fail(unreadableSheet(path, i));
            return false;
        }
        const QString name = sheet.name();
        m_spare.makeRoomFor(name);
        ExcelWorksheet added = outputSheets.add();
        if (added.isNull()) {
            fail(QStringLiteral("无法在合并后的文件中添加工作表：%1").arg(name));
            return false;
        }
        added.setName(name);
        // The copy stays inside the office instance: no clipboard that
        // anything else can write lies between the two calls. The new sheet
        // is not made the active one: the copy needs no active sheet, and
        // the office now and then goes down when a copy replaces it.
        int replaced = 0;
        // A failed copy removes its sheet but still returns true. The remaining sheets of the
        // source go on, while the recorded failure puts the row in error.
        if (!cells.copy() || !added.paste(&replaced)) {
            fail(QStringLiteral("合并工作表失败：%1（%2）").arg(name, nativeSeparators(path)));
            added.remove();
        } else {
            formulasReplaced += replaced;
        }
        qInfo().noquote() << QStringLiteral("开始合并页的数据：") << name;
        // Counted even when the copy failed.
        ++sheetCounter;
        return true;
    });
}

qint32 ExcelJoinWorker::joinByRow(const QString &path)
{
    return joinBlocks(path, Way::Rows);
}

qint32 ExcelJoinWorker::joinByColumn(const QString &path)
{
    return joinBlocks(path, Way::Columns);
}

qint32 ExcelJoinWorker::joinBlocks(const QString &path, Way way)
{
    const bool rows = way == Way::Rows;
    qInfo().noquote() << (rows ? QStringLiteral("开始按行合并文件。") : QStringLiteral("开始按列合并文件。"));
    bySheet = false;
    return joinSheets(path, [&](const ExcelWorksheet &sheet, int) {
        const QString name = sheet.name();
        CopiedBlock block;
        if (rows) {
            // The job's very first sheet keeps its first row, every later one loses it.
            const qint32 a = (section.DeleteHead && sheetCounter > 1) ? 2 : 1;
            block = copyUsedRange(sheet, a, 1, destination, destRow, 1);
        } else {
            block = copyUsedRange(sheet, 1, 1, destination, 1, destColumn);
        }
        // Returning true keeps walking. block.rows is 0 after a failure, so the next sheet lands
        // where this one would have.
        if (block.failed)
            fail(QStringLiteral("合并工作表失败：%1（%2）").arg(name, nativeSeparators(path)));
        if (rows) {
            // The gap follows every sheet, even empty ones. From row 1, a 5-row block with 2 empty
            // lines puts the next block at row 8.
            if (section.AddEmptyLine && section.EmptyLineNum > 0)
                destRow = grown(destRow, section.EmptyLineNum);
            qInfo().noquote() << QStringLiteral("开始合并页的行数据：") << name;
            ++sheetCounter;
            destRow = grown(destRow, block.rows);
        } else {
            if (section.AddEmptyColumn && section.EmptyColumnNum > 0)
                destColumn = grown(destColumn, section.EmptyColumnNum);
            qInfo().noquote() << QStringLiteral("开始合并页的列数据：") << name;
            ++sheetCounter;
            destColumn = grown(destColumn, block.columns);
        }
        return true;
    });
}

ExcelJoinWorker::CopiedBlock ExcelJoinWorker::copyUsedRange(const ExcelWorksheet &sheet, qint32 a, qint32 b,
                                                            const ExcelWorksheet &target, qint32 c, qint32 d)
{
    CopiedBlock block;
    const ExcelRange used = sheet.usedRange();
    if (used.isNull()) {
        block.failed = true;
        return block;
    }
    // The used range need not start at A1, so its origin offsets every address.
    const qint32 ur = used.row();
    const qint32 uc = used.column();
    const qint32 nr = used.rowCount();
    const qint32 nc = used.columnCount();
    // With nr 10 and a 2, this gives 9 rows. A used range of one row with a = 2 gives 0 and
    // returns an empty block that is not a failure.
    const qint32 rows = nr - a + 1;
    const qint32 columns = nc - b + 1;
    if (rows < 1 || columns < 1)
        return block;
    // A block that would run past the last row or column of the sheet
    // cannot be placed; the office then gives no target range.
    const qint64 bottom = qint64(c) + rows - 1;
    const qint64 right = qint64(d) + columns - 1;
    if (bottom > std::numeric_limits<qint32>::max() || right > std::numeric_limits<qint32>::max()) {
        block.failed = true;
        return block;
    }
    // For a used range B3:E12 with a = 2 and b = 1, the source is B4:E12; placed at row 20, column
    // 1, the target is A20:D28.
    const ExcelRange from = sheet.range(rangeAddress(ur + a - 1, uc + b - 1, ur + nr - 1, uc + nc - 1));
    const ExcelRange to = target.range(rangeAddress(c, d, qint32(bottom), qint32(right)));
    int replaced = 0;
    if (from.isNull() || to.isNull() || !from.copy(to, &replaced)) {
        block.failed = true;
        return block;
    }
    // Added only after a copy succeeds; the counter is cleared per source by the caller.
    formulasReplaced += replaced;
    block.rows = rows;
    block.columns = columns;
    return block;
}
