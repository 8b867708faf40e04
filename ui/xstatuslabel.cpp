/*
 * Paints a one-line status label itself. Line breaks in the text become spaces, and the text is
 * elided in the middle to the content rect less the margin. Both size hints ask only for one
 * line's height and the minimum width, so the layout, not the text, decides how wide it is.
 */
#include "ui/xstatuslabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

XStatusLabel::XStatusLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // The spare room of its row goes to the message before any spacer.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
}

XStatusLabel::~XStatusLabel() = default;

void XStatusLabel::setText(const QString &text)
{
    QLabel::setText(text);
    // The tooltip holds the whole text, including what the middle elision hides.
    setToolTip(text);
}

void XStatusLabel::clear()
{
    setText(QString());
}

QRect XStatusLabel::textRect() const
{
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
}

QString XStatusLabel::shownText() const
{
    // Job messages may carry line breaks; the line shows them as spaces.
    QString line = text();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return fontMetrics().elidedText(line, Qt::ElideMiddle, textRect().width());
}

QSize XStatusLabel::sizeHint() const
{
    return minimumSizeHint();
}

QSize XStatusLabel::minimumSizeHint() const
{
    const QMargins cm = contentsMargins();
    const int h = fontMetrics().height() + 2 * margin() + cm.top() + cm.bottom();
    // The width comes only from minimumWidth(), which is 0 unless set, so a long text never asks
    // for more room.
    return QSize(minimumWidth(), h);
}

void XStatusLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    style()->drawItemText(&painter, textRect(), int(align), option.palette, isEnabled(), shownText(),
                          foregroundRole());
}
