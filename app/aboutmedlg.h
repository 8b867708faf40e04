#pragma once

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class AboutMeDlg;
}

/// The about box: logo, name and version, a warning to back data up and the
/// version history. It keeps its geometry when closed by its close button.
class AboutMeDlg : public QDialog
{
    Q_OBJECT

public:
    explicit AboutMeDlg(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~AboutMeDlg() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QScopedPointer<Ui::AboutMeDlg> ui;
};
