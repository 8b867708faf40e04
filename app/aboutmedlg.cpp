/*
 * Builds the about box from its form and carries its window geometry across runs through the
 * settings key AboutMeDlg/Geometry, read in the constructor and written on close.
 */
#include "app/aboutmedlg.h"
#include "ui_aboutmedlg.h"

#include <QCloseEvent>
#include <QSettings>

AboutMeDlg::AboutMeDlg(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , ui(new Ui::AboutMeDlg)
{
    ui->setupUi(this);
    // Replaces the flags passed to the constructor.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    QSettings settings;
    restoreGeometry(settings.value(QStringLiteral("AboutMeDlg/Geometry")).toByteArray());
}

AboutMeDlg::~AboutMeDlg() = default;

void AboutMeDlg::closeEvent(QCloseEvent *event)
{
    // Esc dismisses the box without a close event, so it stores nothing.
    QSettings settings;
    settings.setValue(QStringLiteral("AboutMeDlg/Geometry"), saveGeometry());
    QDialog::closeEvent(event);
}
