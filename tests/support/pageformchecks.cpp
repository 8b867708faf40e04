/*
 * Holds the checks shared by the page split and join form tests. They are written with QtTest
 * macros, so a failed check returns from the helper and marks the running test as failed. Widgets
 * are found by object name through child, and the Start checks reuse refusedStart. The join checks
 * pair a data-side helper that adds columns and rows with a test-side helper that reads the
 * current row back by column name.
 */
#include "support/pageformchecks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>

// Checks the defaults a fresh form shows: an empty list and folder, the whole-page group on with
// the gap way chosen, counts of 1 and 9999, a range of 1-3, and only the gap count enabled. The
// password field must be enabled and hold pw. Unchecking its box must then disable the field, so
// this call leaves the box unchecked.
void checkWholePageOptionsShown(PageSplitForm *form)
{
    QCOMPARE(child<XFileListWidget>(form, "twFiles")->topLevelItemCount(), 0);
    QVERIFY(child<QLineEdit>(form, "lePath")->text().isEmpty());
    QVERIFY(child<QGroupBox>(form, "gbWholePage")->isChecked());
    QVERIFY(!child<QRadioButton>(form, "rbEachPage")->isChecked());
    QVERIFY(child<QRadioButton>(form, "rbGapPage")->isChecked());
    QVERIFY(!child<QRadioButton>(form, "rbSpecialPage")->isChecked());
    QCOMPARE(child<QSpinBox>(form, "sbEachCount")->value(), 1);
    QCOMPARE(child<QSpinBox>(form, "sbGapCount")->value(), 9999);
    QCOMPARE(child<QLineEdit>(form, "leSpecialStr")->text(), QStringLiteral("1-3"));
    QVERIFY(!child<QSpinBox>(form, "sbEachCount")->isEnabled());
    QVERIFY(child<QSpinBox>(form, "sbGapCount")->isEnabled());
    QVERIFY(!child<QLineEdit>(form, "leSpecialStr")->isEnabled());
    QVERIFY(child<QLineEdit>(form, "leFilePassword")->isEnabled());
    QCOMPARE(child<QLineEdit>(form, "leFilePassword")->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QLineEdit>(form, "leFilePassword")->text(), QStringLiteral("pw"));
    child<QCheckBox>(form, "cbFileHasPassword")->setChecked(false);
    QVERIFY(!child<QLineEdit>(form, "leFilePassword")->isEnabled());
}

void checkWholePageGroupRestoresItsInput(PageSplitForm *form)
{
    QVERIFY(!child<QLineEdit>(form, "leSpecialStr")->isEnabled());

    // As a click on the group's check box does it.
    child<QGroupBox>(form, "gbWholePage")->setChecked(true);
    // setChecked does not emit clicked, so the slot a click would reach is called by name.
    // invokeMethod returns false if the form has no such slot.
    QVERIFY(QMetaObject::invokeMethod(form, "on_gbWholePage_clicked", Q_ARG(bool, true)));
    QVERIFY(child<QLineEdit>(form, "leSpecialStr")->isEnabled());
    QVERIFY(!child<QSpinBox>(form, "sbEachCount")->isEnabled());
    QVERIFY(!child<QSpinBox>(form, "sbGapCount")->isEnabled());

    // Choosing another way moves the enabled input with it.
    child<QRadioButton>(form, "rbEachPage")->setChecked(true);
    QVERIFY(child<QSpinBox>(form, "sbEachCount")->isEnabled());
    QVERIFY(!child<QLineEdit>(form, "leSpecialStr")->isEnabled());
}

QString refusedSplitStart(PageSplitForm *form, const QStringList &files, const QString &folder,
                          const QString &message)
{
    // An empty list adds no rows, so Start is clicked with the list left as it was.
    if (!files.isEmpty())
        form->addFiles(files);
    child<QLineEdit>(form, "lePath")->setText(folder);
    return refusedStart(form, message);
}

// Call this from a _data function. It adds the four columns and three rows, each with one
// precondition missing and the message the form should give.
void addRefusedJoinRows(const QString &noWayMessage)
{
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("output");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("message");
    QTest::newRow("no document") << false << true << true << QStringLiteral("请选择要合并的文件。");
    QTest::newRow("no output") << true << false << true << QStringLiteral("请选择合并后的新文件。");
    QTest::newRow("no way") << true << true << false << noWayMessage;
}

QString refusedJoinStartOfRow(PageJoinForm *form, const QString &file, const QString &output)
{
    // qData gives the current row's value of the named column as a void pointer, which is cast
    // back to its type. The names and types must match the columns added in addRefusedJoinRows.
    const bool rows = *static_cast<bool *>(QTest::qData("rows", qMetaTypeId<bool>()));
    const bool hasOutput = *static_cast<bool *>(QTest::qData("output", qMetaTypeId<bool>()));
    const bool whole = *static_cast<bool *>(QTest::qData("whole", qMetaTypeId<bool>()));
    const QString message = *static_cast<QString *>(QTest::qData("message", qMetaTypeId<QString>()));
    if (rows)
        form->addFiles({file});
    // Without an output, the field is emptied rather than left as it was, so an output already
    // typed cannot meet the check.
    child<QLineEdit>(form, "leFile")->setText(hasOutput ? output : QString());
    child<QCheckBox>(form, "cbWholePage")->setChecked(whole);
    return refusedStart(form, message);
}

// Expects the output shown, no rows, whole page on, and the password field disabled while still
// holding kept.
void checkJoinOptionsShown(PageJoinForm *form, const QString &output)
{
    QCOMPARE(child<QLineEdit>(form, "leFile")->text(), output);
    QCOMPARE(child<XFileListWidget>(form, "twFiles")->topLevelItemCount(), 0);
    QVERIFY(child<QCheckBox>(form, "cbWholePage")->isChecked());
    QVERIFY(!child<QLineEdit>(form, "leFilePassword")->isEnabled());
    QCOMPARE(child<QLineEdit>(form, "leFilePassword")->text(), QStringLiteral("kept"));
}
