#pragma once

#include <QString>
#include <QStringList>

/// What a workbook file keeps of its sheets' visibility beyond what the
/// office reads: which sheets are very hidden (in Excel only a program can
/// show them again). The office reads and writes such a sheet as merely
/// hidden; this reads the state from a source's file and puts it back into
/// a file written. The .xlsx family keeps it in its workbook part, the .xls
/// format in its sheet records; the other formats have no such state.
class WorkbookSheetStates
{
public:
    /// The names of the very hidden sheets of the workbook at path, in
    /// order; empty for a format without the state or a file that cannot be
    /// read (an encrypted .xls, say).
    static QStringList veryHiddenSheets(const QString &path);
    /// Whether the file at path is of a format that keeps the state.
    static bool keepsState(const QString &path);
    /// Marks the named sheets of the workbook at path very hidden, in the
    /// file itself. False (error set) when the file cannot be read or
    /// written, or holds no sheet of one of the names.
    static bool markVeryHidden(const QString &path, const QStringList &names, QString *error);
};
