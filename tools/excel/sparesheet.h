#pragma once

#include "office/excelworksheet.h"

#include <QString>

class ExcelSheets;

/// The one sheet a new workbook starts with, kept only while whole sheets
/// are copied in after it. It wears a temporary name meanwhile, so that a
/// copied sheet of its default name keeps that name. Copies go onto sheets
/// added after it, never onto it: the office now and then goes down when a
/// whole-sheet copy replaces the sheet a document shows.
class SpareSheet
{
public:
    /// Takes sheet as the spare and gives it a temporary name.
    void hold(const ExcelWorksheet &sheet);
    bool isHeld() const { return !m_sheet.isNull(); }
    /// Renames the spare again when a copied sheet is to bear its name.
    void makeRoomFor(const QString &name);
    /// Removes the spare from sheets, or, when it is their only sheet, gives
    /// it its own name back; it is let go either way. When every sheet left
    /// is hidden, the first is shown: a workbook shows at least one.
    void drop(ExcelSheets &sheets);

private:
    ExcelWorksheet m_sheet;
    QString m_ownName;
    QString m_tempName;
};
