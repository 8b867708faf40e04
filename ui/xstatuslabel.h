#pragma once

#include <QLabel>

/// The status line of a tool form: one line whose width never depends on
/// what it shows, so a message cannot push the form's other controls
/// aside. A text too long for it is cut in the middle with "…", keeping its
/// end (mostly a file name) in sight; the whole text is its tooltip.
class XStatusLabel : public QLabel
{
    Q_OBJECT

public:
    explicit XStatusLabel(QWidget *parent = nullptr);
    ~XStatusLabel() override;

    /// Hides QLabel::setText, so that the tooltip follows the text.
    void setText(const QString &text);
    void clear();

    /// The text as drawn now: whole, or cut in the middle.
    QString shownText() const;

    /// The width the layout gave it (its minimum width at least), one line high.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect() const;
};
