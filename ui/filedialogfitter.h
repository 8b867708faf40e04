#pragma once

#include <QObject>

class QFileDialog;
class QLocale;
class QModelIndex;

/// Fits Qt's own file dialogs, which the forms open through QFileDialog's
/// static functions, to the program: sizes and dates in the words of the
/// program's locale (Qt's file model takes the system's, which may be
/// English or C), and a width at which the size, type and date columns show
/// whole. Installed once on the application, it fits each dialog as it is
/// first shown.
class FileDialogFitter : public QObject
{
    Q_OBJECT

public:
    /// Watches every widget of the application from now on.
    explicit FileDialogFitter(QObject *parent = nullptr);
    ~FileDialogFitter() override;

    /// Fits one dialog; its widgets must be laid out (as at its show).
    static void fit(QFileDialog *dialog);
    /// What a fitted dialog shows in the size or date column of its file
    /// model at index, in locale's words; null for the other columns.
    static QString detailText(const QModelIndex &index, const QLocale &locale);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
