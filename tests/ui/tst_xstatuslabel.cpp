/*
 * Checks that XStatusLabel keeps its full text and tooltip but shows a single line elided to fit,
 * and that texts of any length never change its size hint or the layout around it. Row builds the
 * forms' arrangement at a chosen window width.
 */
#include "ui/xstatuslabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QtTest>

namespace {

// Wider than the label can show in the 400-pixel row; it starts with the error label and ends with
// a file name, so a middle cut keeps both.
const QString longMessage = QStringLiteral("错误：保存文件失败。/home/用户/文档/二〇二四年度报告/第三季度/分割后的文件/"
                                           "年度报告.03-0121-0180.pdf");

// A status line's row as the forms build it: the line, a stretch, a
// password field and a button.
struct Row
{
    QWidget window;
    XStatusLabel *label = new XStatusLabel;
    QLineEdit *password = new QLineEdit;
    QPushButton *start = new QPushButton(QStringLiteral("开始分割"));

    explicit Row(int width)
    {
        auto *lay = new QHBoxLayout(&window);
        // These bounds keep text changes from resizing the label; the wide case expects the 512
        // maximum.
        label->setMinimumWidth(128);
        label->setMaximumWidth(512);
        lay->addWidget(label);
        // The expanding spacer takes whatever room the label does not.
        lay->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        lay->addWidget(password);
        lay->addWidget(start);
        window.resize(width, 40);
        window.show();
    }
};

} // namespace

class TstXStatusLabel : public QObject
{
    Q_OBJECT

private slots:
    void shownText_data();
    void shownText();
    void widthDoesNotFollowText_data();
    void widthDoesNotFollowText();
    void clearTakesTheTooltip();
};

// Each case says whether the shown text should be cut; text with line breaks is expected to show
// as one line, not cut.
void TstXStatusLabel::shownText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");

    QTest::newRow("short") << QStringLiteral("完成。") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("long") << longMessage << true;
    QTest::newRow("line breaks") << QStringLiteral("第一行\n第二行") << false;
}

void TstXStatusLabel::shownText()
{
    QFETCH(QString, text);
    QFETCH(bool, cut);

    Row row(400);
    QVERIFY(QTest::qWaitForWindowExposed(&row.window));
    row.label->setText(text);
    QCOMPARE(row.label->text(), text);
    QCOMPARE(row.label->toolTip(), text);
    const QString shown = row.label->shownText();
    QVERIFY(!shown.contains(QLatin1Char('\n')));
    // The shown text must fit the label's contents width in its current font.
    QVERIFY(row.label->fontMetrics().horizontalAdvance(shown) <= row.label->contentsRect().width());
    if (!cut) {
        // Uncut text shows as it is, with each newline turned into a space.
        QCOMPARE(shown, QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return;
    }
    // Cut in the middle: the start says what happened, the end names the file.
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("错误：")), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral(".pdf")), qPrintable(shown));
}

void TstXStatusLabel::widthDoesNotFollowText_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("roomy");
    QTest::newRow("narrow") << 420 << false;
    QTest::newRow("wide") << 900 << true;
}

// The size hint and the geometry of all three widgets are recorded once, then must stay the same
// for a long text, a short one and a doubled long one.
void TstXStatusLabel::widthDoesNotFollowText()
{
    QFETCH(int, width);
    QFETCH(bool, roomy);

    Row row(width);
    QVERIFY(QTest::qWaitForWindowExposed(&row.window));
    const QSize hint = row.label->sizeHint();
    const QRect label = row.label->geometry();
    const QRect password = row.password->geometry();
    const QRect start = row.start->geometry();
    for (const QString &text : {longMessage, QStringLiteral("开始..."), longMessage + longMessage}) {
        row.label->setText(text);
        // Lets any layout request caused by setText run before the geometries are compared.
        QCoreApplication::processEvents();
        QCOMPARE(row.label->sizeHint(), hint);
        QCOMPARE(row.label->geometry(), label);
        QCOMPARE(row.password->geometry(), password);
        QCOMPARE(row.start->geometry(), start);
    }
    // The spare room of the row goes to the message first, up to its maximum.
    if (roomy) {
        QCOMPARE(row.label->width(), 512);
        // The password field still gets at least its size hint.
        QVERIFY(row.password->width() >= row.password->sizeHint().width());
    }
}

// clear must empty the tooltip as well as the text.
void TstXStatusLabel::clearTakesTheTooltip()
{
    XStatusLabel label;
    label.setText(longMessage);
    label.clear();
    QCOMPARE(label.text(), QString());
    QCOMPARE(label.toolTip(), QString());
}

QTEST_MAIN(TstXStatusLabel)
#include "tst_xstatuslabel.moc"
