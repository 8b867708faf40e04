#pragma once

// Helpers for driving the byte-level forms in the offscreen platform.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace formtest {

/// What the next information box showed; the box is answered with its OK.
struct SeenBox
{
    bool seen = false;
    QString title;
    QString text;
    bool standardOk = false;
    QStringList buttonTexts;
};

inline void answerNextBox(SeenBox *seen, int triesLeft = 200)
{
    QTimer::singleShot(10, [seen, triesLeft] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (triesLeft > 0)
                answerNextBox(seen, triesLeft - 1);
            return;
        }
        seen->seen = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->standardOk = box->standardButtons() == QMessageBox::Ok;
        for (QAbstractButton *b : box->buttons())
            seen->buttonTexts << b->text();
        box->buttons().first()->click();
    });
}

} // namespace formtest
