#include "ui/filedialogfitter.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace {

const char *const fittedProperty = "tessellonFitted";

enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn };

QString sizeText(const QLocale &locale, qint64 bytes)
{
    // "KB", "MB" as the program's own size texts write them, not "KiB".
    return locale.formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
}

QString dateText(const QLocale &locale, const QDateTime &when)
{
    return locale.toString(when, QLocale::ShortFormat);
}

// Draws the size and date columns of the dialog's views in the view's locale.
class LocaleDetailsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString text = FileDialogFitter::detailText(index, option->locale);
        if (!text.isNull())
            option->text = text;
    }
};

int textWidth(const QTreeView *view, const QString &text)
{
    // The text plus the margins a view item keeps on both sides.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(text) + 2 * margin + 8;
}

} // namespace

FileDialogFitter::FileDialogFitter(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

FileDialogFitter::~FileDialogFitter() = default;

bool FileDialogFitter::eventFilter(QObject *watched, QEvent *event)
{
    // Before the dialog's own show handling, which centres it on its parent
    // with the size it has by then.
    if (event->type() == QEvent::Show) {
        if (auto *dialog = qobject_cast<QFileDialog *>(watched); dialog && !dialog->property(fittedProperty).toBool())
            fit(dialog);
    }
    return QObject::eventFilter(watched, event);
}

QString FileDialogFitter::detailText(const QModelIndex &index, const QLocale &locale)
{
    const auto *model = qobject_cast<const QFileSystemModel *>(index.model());
    if (!model)
        return QString();
    if (index.column() == SizeColumn)
        return model->isDir(index) ? QStringLiteral("") : sizeText(locale, model->size(index));
    if (index.column() == DateColumn)
        return dateText(locale, model->lastModified(index));
    return QString();
}

void FileDialogFitter::fit(QFileDialog *dialog)
{
    auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    // A native dialog builds no views of Qt's.
    if (!tree)
        return;
    dialog->setProperty(fittedProperty, true);
    dialog->setItemDelegate(new LocaleDetailsDelegate(dialog));

    const QLocale locale = tree->locale();
    QHeaderView *header = tree->header();
    const QString samples[] = {
        QString(),
        sizeText(locale, Q_INT64_C(1023) * 1024 * 1024 * 1024 + Q_INT64_C(1000) * 1024 * 1024),
        QCoreApplication::translate("QFileDialog", "%1 File").arg(QStringLiteral("xlsx")),
        dateText(locale, QDateTime(QDate(2088, 12, 28), QTime(23, 59))),
    };
    for (int column : {SizeColumn, TypeColumn, DateColumn}) {
        if (column >= header->count() || header->isSectionHidden(column))
            continue;
        const int wanted = qMax(header->sectionSizeHint(column), textWidth(tree, samples[column]));
        if (header->sectionSize(column) < wanted)
            header->resizeSection(column, wanted);
    }
    if (dialog->viewMode() != QFileDialog::Detail)
        return;

    // Wide enough that the columns need no scrolling, also with a vertical
    // scroll bar; the room comes from the screen, not more.
    const int scrollBar = tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    const int missing = header->length() + scrollBar - tree->viewport()->width();
    if (missing <= 0)
        return;
    int width = dialog->width() + missing;
    if (const QScreen *screen = dialog->screen())
        width = qMin(width, screen->availableGeometry().width());
    if (width > dialog->width())
        dialog->resize(width, dialog->height());
}
