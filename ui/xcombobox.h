#pragma once

#include <QComboBox>

/// An editable combo box that tells when the user has finished editing:
/// on leaving it or on Return/Enter, when the text differs from the one it
/// held when it last took the focus.
class XComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit XComboBox(QWidget *parent = nullptr);
    ~XComboBox() override;

signals:
    void editTextFinished(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void reportIfChanged();

    QString m_focusInText;
};
