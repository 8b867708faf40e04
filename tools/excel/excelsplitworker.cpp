/*
 * Drives one office instance over one source workbook. start opens the source and derives the part
 * names. Each way then walks the source's sheets through forEachSheet, which keeps the current one
 * in the shared sheet member. The row and column ways turn a sheet's used range into line spans
 * with the plan functions and write each span through writePart into a new workbook, while the
 * sheet way copies whole sheets into group workbooks. Problems are reported through fail, and
 * closeSource then stop release the office objects.
 */
#include "tools/excel/excelsplitworker.h"

#include "office/excelrange.h"
#include "tools/excel/a1address.h"
#include "tools/excel/sparesheet.h"
#include "util/pathutil.h"

#include <QDebug>

namespace {

// Cells asked for in one call when looking for empty lines: a few calls
// for a sheet of many thousand rows, little memory for any.
constexpr qint64 kBandCells = 1 << 20;

} // namespace

qint32 ExcelSplitWorker::start()
{
    if (startInstance() != 0)
        return -1;
    source = workbooks.open(section.File);
    if (source.isNull()) {
        fail(QStringLiteral("打开源文件失败：%1").arg(withReason(section.File)));
        return -1;
    }
    qInfo().noquote() << QStringLiteral("打开源文件：") << section.File;
    sourceSheets = source.worksheets();
    if (sourceSheets.isNull()) {
        fail(QStringLiteral("读取源文件的工作表失败：%1").arg(nativeSeparators(section.File)));
        return -1;
    }
    // Parts are named from baseName and suffix, so both must be non-empty before any way runs.
    nameParts();
    // The parts take the source's format by its extension; without one they
    // would have neither a format nor a name that shows (".Sheet1.…").
    if (baseName.isEmpty() || suffix.isEmpty()) {
        fail(QStringLiteral("源文件没有扩展名，无法确定分割文件的格式：%1").arg(nativeSeparators(section.File)));
        return -1;
    }
    return 0;
}

void ExcelSplitWorker::stop()
{
    if (instanceEnded())
        return;
    // The held objects are dropped before endInstance, so none of them refers into an ended
    // instance.
    sourceSheets.clear();
    sheet.clear();
    source.clear();
    endInstance();
}

void ExcelSplitWorker::closeSource()
{
    // The sheet objects go before the workbook closes, and the source is closed only when start
    // opened it.
    sheet.clear();
    sourceSheets.clear();
    if (!source.isNull()) {
        source.close();
        source.clear();
    }
}

void ExcelSplitWorker::nameParts()
{
    fileName = nativeFileNameOf(section.File);
    baseName = removeSuffix(fileName);
    suffix = fileSuffix(fileName);
}

int ExcelSplitWorker::sheetCount()
{
    const int count = sourceSheets.count();
    // A negative count means the office did not answer; it is passed on so forEachSheet stops at
    // once.
    if (count < 0)
        fail(QStringLiteral("读取源文件的工作表失败：%1").arg(nativeSeparators(section.File)));
    return count;
}

QString ExcelSplitWorker::partPath(const QString &sheetName, const QString &tag, qint32 number) const
{
    // The name is baseName, a dot, the sheet name, the tag with its own dots, the number as
    // zeroPadded gives it at width 2, a dot and the suffix, placed inside Path.
    return nativeJoinPath(section.Path, baseName + QLatin1Char('.') + sheetName + tag + zeroPadded(number, 2)
                                            + QLatin1Char('.') + suffix);
}

QString ExcelSplitWorker::groupPath(const QString &lastSheetName) const
{
    // A group carries no number; it is named after the last sheet it holds, so a group of Sheet1
    // and Sheet2 of book becomes book.Sheet2 plus the suffix.
    return nativeJoinPath(section.Path, baseName + QLatin1Char('.') + lastSheetName + QLatin1Char('.') + suffix);
}

bool ExcelSplitWorker::saveWorkbook(ExcelWorkbook &book, const QString &path)
{
    QString why;
    // Failed breaks out to the shared message below; why stays empty when the office's own save
    // failed.
    switch (workbookOutput.save(book, path, &why)) {
    case WorkbookOutput::Saved:
        qInfo().noquote() << QStringLiteral("生成分割文件：") << path;
        return true;
    case WorkbookOutput::IsSource:
        fail(QStringLiteral("分割文件不能覆盖源文件：%1").arg(nativeSeparators(path)));
        return false;
    case WorkbookOutput::Failed:
        break;
    }
    fail(QStringLiteral("保存分割文件失败：%1").arg(withReason(path, why)));
    return false;
}

CellRect ExcelSplitWorker::usedRect(const ExcelWorksheet &from) const
{
    const ExcelRange used = from.usedRange();
    // A null used range gives a default CellRect, which splitIntoRuns tests with isEmpty and
    // reports.
    if (used.isNull())
        return CellRect();
    return CellRect::fromCorner(used.row(), used.column(), used.rowCount(), used.columnCount());
}

bool ExcelSplitWorker::isRowEmpty(const ExcelWorksheet &from, qint32 row, qint32 firstColumn, qint32 lastColumn) const
{
    for (qint32 column = firstColumn; column <= lastColumn; ++column) {
        const QVariant value = from.range(cellAddress(row, column)).value();
        // Any valid, non-null value makes the line non-empty, and the scan stops at that cell.
        if (value.isValid() && !value.isNull())
            return false;
    }
    return true;
}

bool ExcelSplitWorker::isColumnEmpty(const ExcelWorksheet &from, qint32 column, qint32 firstRow, qint32 lastRow) const
{
    for (qint32 row = firstRow; row <= lastRow; ++row) {
        const QVariant value = from.range(cellAddress(row, column)).value();
        if (value.isValid() && !value.isNull())
            return false;
    }
    return true;
}

QVector<bool> ExcelSplitWorker::emptyLines(const CellRect &r, Way way) const
{
    const bool rows = way == Way::Rows;
    const qint32 lines = rows ? r.rowCount() : r.columnCount();
    const qint32 across = rows ? r.columnCount() : r.rowCount();
    // Every line starts as empty and turns non-empty once any of its cells holds a value; a
    // negative line count gives an empty vector.
    QVector<bool> empty(qMax(lines, 0), true);
    // band is how many lines fit in kBandCells cells. With 20 columns across, 1048576 / 20 = 52428
    // rows per call, so 100000 rows take two calls of 52428 and 47572 rows. An across of 0 counts
    // as 1, and a band is never below one line.
    const qint32 band = static_cast<qint32>(qMax<qint64>(1, kBandCells / qMax(across, 1)));
    for (qint32 first = 0; first < lines; first += band) {
        const qint32 count = qMin(band, lines - first);
        const CellRect part = rows ? CellRect{r.top + first, r.left, r.top + first + count - 1, r.right}
                                   : CellRect{r.top, r.left + first, r.bottom, r.left + first + count - 1};
        const QVector<bool> mask = sheet.range(rangeAddress(part.top, part.left, part.bottom, part.right)).cellsWithValue();
        const qint32 width = part.columnCount();
        if (mask.size() != qint64(part.rowCount()) * width) {
            // The office would not give the band at once: ask cell by cell.
            for (qint32 i = 0; i < count; ++i) {
                empty[first + i] = rows ? isRowEmpty(sheet, r.top + first + i, r.left, r.right)
                                        : isColumnEmpty(sheet, r.left + first + i, r.top, r.bottom);
            }
            continue;
        }
        // The mask runs row by row through the band. With width w, cell i lies in band row i / w
        // and band column i % w, so the row way marks line first + i / w and the column way marks
        // line first + i % w.
        for (int cell = 0; cell < mask.size(); ++cell) {
            if (mask.at(cell))
                empty[first + (rows ? cell / width : cell % width)] = false;
        }
    }
    return empty;
}

qint32 ExcelSplitWorker::splitByRows()
{
    return splitFixed(Way::Rows);
}

qint32 ExcelSplitWorker::splitByColumns()
{
    return splitFixed(Way::Columns);
}

qint32 ExcelSplitWorker::splitByEmptyRows()
{
    return splitAtEmpty(Way::Rows);
}

qint32 ExcelSplitWorker::splitByEmptyColumns()
{
    return splitAtEmpty(Way::Columns);
}

qint32 ExcelSplitWorker::forEachSheet(const std::function<bool(int)> &visit)
{
    const int count = sheetCount();
    if (count < 0)
        return -1;
    qint32 result = 0;
    // Sheets are numbered from 1, as the office numbers them.
    for (int i = 1; i <= count; ++i) {
        sheet = sourceSheets.item(i);
        if (sheet.isNull()) {
            fail(QStringLiteral("读取工作表失败：%1 第%2页").arg(nativeSeparators(section.File)).arg(i));
            result = -1;
            break;
        }
        if (!visit(i)) {
            result = -1;
            break;
        }
    }
    // The shared sheet is released whether the walk finished or stopped early.
    sheet.clear();
    return result;
}

qint32 ExcelSplitWorker::splitIntoRuns(Way way, const QString &tag,
                                       const std::function<QVector<LineSpan>(const CellRect &)> &runsOf)
{
    const bool rows = way == Way::Rows;
    // n lives outside the visit, so numbering runs on across sheets: if Sheet1 gives parts 1 to 3,
    // Sheet2's first part is 4.
    qint32 n = 1;
    return forEachSheet([&](int) {
        const QString name = sheet.name();
        const CellRect r = usedRect(sheet);
        // The sheet is reported, but the visit returns true, so the walk goes on with the next
        // sheet.
        if (r.isEmpty()) {
            fail(QStringLiteral("读取工作表失败：%1（%2）").arg(name, nativeSeparators(section.File)));
            return true;
        }
        for (const LineSpan &run : runsOf(r)) {
            // A row run takes the used range's full width, and a column run its full height.
            const CellRect part = rows ? CellRect{run.first, r.left, run.last, r.right}
                                       : CellRect{r.top, run.first, r.bottom, run.last};
            // A part keeps the number of its place: one that fails leaves
            // its number unused, and the parts after it keep theirs.
            writePart(part, partPath(name, tag, n));
            ++n;
        }
        return true;
    });
}

qint32 ExcelSplitWorker::splitFixed(Way way)
{
    const bool rows = way == Way::Rows;
    qInfo().noquote() << (rows ? QStringLiteral("开始按行分割文件。") : QStringLiteral("开始按列分割文件。"));
    // A LineNum or ColumnNum below 1 makes fixedRuns return one part of the whole used range.
    const qint32 size = rows ? section.LineNum : section.ColumnNum;
    // For example, used rows 1 to 250 with LineNum 100 give the runs 1 to 100, 101 to 200 and 201
    // to 250.
    return splitIntoRuns(way, rows ? QStringLiteral(".行分割.") : QStringLiteral(".列分割."), [&](const CellRect &r) {
        return rows ? fixedRuns(r.top, r.bottom, size) : fixedRuns(r.left, r.right, size);
    });
}

qint32 ExcelSplitWorker::splitAtEmpty(Way way)
{
    const bool rows = way == Way::Rows;
    qInfo().noquote() << (rows ? QStringLiteral("开始按空行分割文件。") : QStringLiteral("开始按空列分割文件。"));
    // With a separator of 2, data in rows 1 to 3 and 6 to 8 around empty rows 4 and 5 gives the
    // blocks 1 to 3 and 6 to 8. A single empty row 4 would not separate, leaving one block from 1
    // to 8.
    const qint32 separator = rows ? section.EmptyLineNum : section.EmptyColumnNum;
    return splitIntoRuns(way, rows ? QStringLiteral(".空行分割.") : QStringLiteral(".空列分割."), [&](const CellRect &r) {
        const QVector<bool> empty = emptyLines(r, way);
        const qint32 first = rows ? r.top : r.left;
        const qint32 last = rows ? r.bottom : r.right;
        // empty is indexed from 0 while lines carry sheet numbers, hence line - first.
        return blocksBetweenEmptyRuns(first, last, separator, [&](qint32 line) { return empty.at(line - first); });
    });
}

qint32 ExcelSplitWorker::writePart(const CellRect &rect, const QString &path)
{
    ExcelWorkbook part = workbooks.add();
    if (part.isNull()) {
        fail(QStringLiteral("无法新建分割文件：%1").arg(nativeSeparators(path)));
        return -1;
    }
    // Dates and results read as in the source only under its settings.
    part.takeSettingsFrom(source);
    ExcelSheets partSheets = part.worksheets();
    ExcelWorksheet target;
    if (!partSheets.isNull()) {
        const int n = partSheets.count();
        // Removing item 1 n - 1 times leaves the workbook's last sheet as item 1; a new workbook
        // of 3 sheets loses 2.
        for (int i = 1; i < n; ++i)
            partSheets.item(1).remove();
        target = partSheets.item(1);
    }
    // The result stays -1 unless the copy and the save both succeed.
    qint32 result = -1;
    if (target.isNull())
        fail(QStringLiteral("无法新建分割文件：%1").arg(nativeSeparators(path)));
    else if (!copyRect(sheet, rect, target, rect.movedTo(1, 1)))
        // An empty part saved as if complete would hide the cells it lacks.
        fail(QStringLiteral("复制单元格失败，分割文件没有保存：%1").arg(nativeSeparators(path)));
    else if (saveWorkbook(part, path))
        result = 0;
    // The part's objects are released before it is closed, on success and failure alike.
    target.clear();
    partSheets.clear();
    part.close();
    return result;
}

bool ExcelSplitWorker::copyRect(const ExcelWorksheet &from, const CellRect &rect, const ExcelWorksheet &target,
                                const CellRect &targetRect)
{
    const ExcelRange cells = from.range(rangeAddress(rect.top, rect.left, rect.bottom, rect.right));
    const ExcelRange onto = target.range(rangeAddress(targetRect.top, targetRect.left, targetRect.bottom, targetRect.right));
    int replaced = 0;
    // replaced is added to formulasReplaced only when the copy succeeded.
    if (cells.isNull() || onto.isNull() || !cells.copy(onto, &replaced))
        return false;
    formulasReplaced += replaced;
    return true;
}

bool ExcelSplitWorker::copySheet(const ExcelWorksheet &from, ExcelWorksheet &target)
{
    const ExcelRange cells = from.cells();
    if (cells.isNull())
        return false;
    // The target takes the sheet's name before the copy; makeRoomFor has already moved the spare
    // off that name.
    target.setName(from.name());
    // The copy stays inside the office instance, never on a clipboard that
    // anything else can write; the target is not made the active sheet
    // (see SpareSheet).
    int replaced = 0;
    if (!cells.copy() || !target.paste(&replaced))
        return false;
    formulasReplaced += replaced;
    return true;
}

qint32 ExcelSplitWorker::splitBySheets()
{
    qInfo().noquote() << QStringLiteral("开始按页分割文件。");
    // Sheets go into groups of SheetNum: 5 sheets with SheetNum 2 give groups of sheets 1 and 2, 3
    // and 4, and then 5 alone, which is saved after the walk.
    qint32 inGroup = 0;
    ExcelWorkbook group;
    ExcelSheets groupSheets;
    SpareSheet spare;
    QString lastName;
    bool groupComplete = true;
    const auto saveGroup = [&] {
        // The spare goes first, so the saved group holds only copied sheets, unless the spare was
        // its only sheet.
        spare.drop(groupSheets);
        // A group lacking a sheet saved as if complete would hide the loss.
        if (groupComplete)
            saveWorkbook(group, groupPath(lastName));
        else
            fail(QStringLiteral("复制工作表失败，分割文件没有保存：%1").arg(nativeSeparators(groupPath(lastName))));
        // Each group starts out complete again.
        groupComplete = true;
    };
    const qint32 result = forEachSheet([&](int) {
        lastName = sheet.name();
        // Each group opens a new workbook that takes the source's settings; its one remaining
        // sheet becomes the spare that copies are added after.
        if (inGroup == 0) {
            group = workbooks.add();
            group.takeSettingsFrom(source);
            groupSheets = group.worksheets();
            if (!groupSheets.isNull()) {
                const int n = groupSheets.count();
                for (int k = 1; k < n; ++k)
                    groupSheets.item(1).remove();
                const ExcelWorksheet first = groupSheets.item(1);
                if (!first.isNull())
                    spare.hold(first);
            }
        }
        // If the copied sheet bears the spare's current name, the spare is renamed before the
        // sheet is added.
        spare.makeRoomFor(lastName);
        // With no spare held, no sheet is added; the walk then ends with -1.
        ExcelWorksheet target = spare.isHeld() ? groupSheets.add() : ExcelWorksheet();
        if (target.isNull()) {
            fail(QStringLiteral("无法新建分割文件：%1").arg(nativeSeparators(groupPath(lastName))));
            return false;
        }
        // A failed copy marks the group incomplete, but the walk goes on, so the later sheets of
        // the group are still copied before the group is reported unsaved.
        if (!copySheet(sheet, target)) {
            fail(QStringLiteral("复制工作表失败：%1（%2）").arg(lastName, nativeSeparators(section.File)));
            groupComplete = false;
        }
        ++inGroup;
        // A size of 0 or less puts every sheet in a part of its own.
        if (inGroup >= section.SheetNum) {
            saveGroup();
            groupSheets.clear();
            group.close();
            group.clear();
            inGroup = 0;
        }
        return true;
    });
    // A partial last group is saved only when the walk completed; after an early stop, the open
    // group is only closed.
    if (inGroup > 0 && result == 0)
        saveGroup();
    groupSheets.clear();
    if (!group.isNull())
        group.close();
    return result;
}
