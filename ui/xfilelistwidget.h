#pragma once

#include <QTreeWidget>

class QAction;
class QMenu;

/// The file list of every tool form, with a context menu to remove rows and
/// move the current one. Rows that leave the list go through the row keeper,
/// so a row a job still holds outlives its removal.
class XFileListWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit XFileListWidget(QWidget *parent = nullptr);
    ~XFileListWidget() override;

    QList<QTreeWidgetItem *> rows() const;
    /// Texts of the first column, in list order.
    QStringList rowPaths() const;
    /// Takes the row out of the list and lets it go.
    void removeRow(QTreeWidgetItem *row);
    /// One file row for each path, at the end, shown in the platform's native form.
    void addFiles(const QStringList &paths);
    QMenu *contextMenu() const { return m_menu; }

signals:
    void sign_atDelSel(QTreeWidgetItem *row);
    void sign_atDelAll();
    void sign_atTop(QTreeWidgetItem *row);
    void sign_atUp(QTreeWidgetItem *row);
    void sign_atDown(QTreeWidgetItem *row);
    void sign_atBottom(QTreeWidgetItem *row);

public slots:
    void slot_atDelSel();
    void slot_atDelAll();
    void slot_atTop();
    void slot_atUp();
    void slot_atDown();
    void slot_atBottom();
    /// Empties the list through the row keeper (hides QTreeWidget::clear,
    /// which would delete rows that a job holds).
    void clear();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void moveCurrent(int to);

    QMenu *m_menu = nullptr;
    bool m_columnsFitted = false;
};
