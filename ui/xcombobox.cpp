/*
 * Remembers the text the box holds when it gets the focus, and emits editTextFinished on
 * Return/Enter or on focus loss only when the current text differs from it.
 */
#include "ui/xcombobox.h"

#include <QKeyEvent>

XComboBox::XComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

XComboBox::~XComboBox() = default;

void XComboBox::reportIfChanged()
{
    const QString text = currentText();
    if (text != m_focusInText)
        emit editTextFinished(text);
}

void XComboBox::keyPressEvent(QKeyEvent *event)
{
    QComboBox::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        reportIfChanged();
}

void XComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    // Return does not update this, so after an edit a second Return, or the later focus loss,
    // reports the same text again.
    m_focusInText = currentText();
}

void XComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    reportIfChanged();
}
