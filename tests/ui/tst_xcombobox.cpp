/*
 * Checks when XComboBox emits editTextFinished: on focus-out only if the edit text differs from
 * its text at focus-in, and on Return or Enter each time, but not on other keys.
 */
#include "ui/xcombobox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestXComboBox : public QObject
{
    Q_OBJECT

private slots:
    void finishedEdits();
};

void TestXComboBox::finishedEdits()
{
    QWidget window;
    auto *box = new XComboBox(&window);
    box->setEditable(true);
    box->addItems({QStringLiteral("2 GB"), QStringLiteral("1 GB")});
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    QSignalSpy spy(box, &XComboBox::editTextFinished);

    // Never focused: compares against the empty text.
    {
        QFocusEvent e(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(box, &e);
    }
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toString(), QStringLiteral("2 GB"));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window must be active for setFocus to move real focus, which the focus lambdas wait for.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto focusIn = [&] { box->setFocus(Qt::TabFocusReason); QTRY_VERIFY(box->hasFocus()); };
    auto focusOut = [&] { other->setFocus(Qt::TabFocusReason); QTRY_VERIFY(other->hasFocus()); };

    focusIn();
    focusOut();
    // Focus passed through with no edit, so nothing is emitted.
    QCOMPARE(spy.count(), 0);

    focusIn();
    box->setEditText(QStringLiteral("3 MB"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QTest::keyClick(box, Qt::Key_Enter);
    QCOMPARE(spy.count(), 2);
    QTest::keyClick(box, Qt::Key_A, Qt::NoModifier);
    QCOMPARE(spy.count(), 2);
    // Focus-out still emits though Return already reported this text, because the comparison is
    // with the text at focus-in.
    box->setEditText(QStringLiteral("3 MB"));
    focusOut();
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("3 MB"));

    // Edited back to the focus-in text: nothing to report.
    focusIn();
    box->setEditText(QStringLiteral("x"));
    box->setEditText(QStringLiteral("3 MB"));
    focusOut();
    QCOMPARE(spy.count(), 3);
}

QTEST_MAIN(TestXComboBox)
#include "tst_xcombobox.moc"
