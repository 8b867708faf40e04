#pragma once

#include "office/excelapplication.h"
#include "office/excelworkbooks.h"

#include <QString>

/// What the Excel jobs' holders share: one hidden office instance, its
/// workbooks and the first failure to tell the user. An instance still
/// running when the holder goes is ended then, after the holder's own
/// objects are released, so none outlives its job.
class ExcelInstance
{
public:
    ExcelInstance(const ExcelInstance &) = delete;
    ExcelInstance &operator=(const ExcelInstance &) = delete;

    ExcelApplication application;
    ExcelWorkbooks workbooks;
    /// The first failure since it was last cleared, for the user.
    QString failure;
    /// Formulas that the copies since it was last cleared replaced by their
    /// source's results, as they would have given other results where they
    /// landed.
    qint64 formulasReplaced = 0;

protected:
    ExcelInstance() = default;
    ~ExcelInstance();

    /// Starts the instance, hidden and asking nothing, and takes its
    /// workbooks. 0, or -1 with the failure set.
    qint32 startInstance();
    /// Closes every workbook and ends the instance. Runs once.
    void endInstance();
    bool instanceEnded() const { return m_ended; }
    /// Logs text with what the office last reported; kept as the failure
    /// when it is the first.
    void fail(const QString &text);
    /// "path（reason）": why, or else the system's reason for the office's
    /// last failed open or save of a file (the office layer's own refusals
    /// included); path alone when neither is known.
    QString withReason(const QString &path, const QString &why = QString()) const;

private:
    bool m_started = false;
    bool m_ended = false;
};
