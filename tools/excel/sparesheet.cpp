#include "tools/excel/sparesheet.h"

#include "office/excelsheets.h"

#include <QRandomGenerator>

namespace {

// A name no workbook of the user is likely to hold, within the 31
// characters a sheet name may have.
QString temporarySheetName()
{
    return QStringLiteral("~tessellon-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

} // namespace

void SpareSheet::hold(const ExcelWorksheet &sheet)
{
    m_sheet = sheet;
    m_ownName = sheet.name();
    m_tempName = m_ownName;
    makeRoomFor(m_ownName);
}

void SpareSheet::makeRoomFor(const QString &name)
{
    if (m_sheet.isNull() || name != m_tempName)
        return;
    const QString other = temporarySheetName();
    if (m_sheet.setName(other))
        m_tempName = other;
}

void SpareSheet::drop(ExcelSheets &sheets)
{
    if (m_sheet.isNull())
        return;
    const bool removed = sheets.count() > 1 && m_sheet.remove();
    if (!removed && m_tempName != m_ownName)
        m_sheet.setName(m_ownName);
    m_sheet.clear();
    // Copied sheets keep their visibility; a workbook must still show one.
    const int n = sheets.count();
    for (int i = 1; i <= n; ++i) {
        if (sheets.item(i).visible())
            return;
    }
    if (n > 0)
        sheets.item(1).setVisible(true);
}
