/*
 * Tests LessWidget, a widget that draws its own frame. The checks cover its first state, what
 * installFrameless sets, the first-show, first-layout and first-paint hooks that must run once
 * each, the painted border and maximising. They also cover how presses on the border, the caption
 * and the client area are shared between resizing, moving and the child widget. ProbeWidget
 * records the hooks, offers a caption strip of a chosen height and can stand in for a window
 * manager. Drags go through the widget's QWindow by screen positions, and cleanup drops any
 * override cursor a test leaves behind.
 */
#include "ui/lesswidget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

namespace {

// Counts its hooks and offers a caption strip along its top.
class ProbeWidget : public LessWidget
{
public:
    // A child button fills the whole window, so it lies under every border zone and the caption;
    // presses that reach it show up in its signals.
    explicit ProbeWidget(int captionHeight = 0)
        : m_captionHeight(captionHeight)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        child = new QPushButton(QStringLiteral("child"), this);
        layout->addWidget(child);
        resize(300, 200);
    }

    // Points above m_captionHeight are caption; the default 0 gives none.
    bool isCaption(const QPoint &pos) const override { return pos.y() < m_captionHeight; }

    // When set, the probe plays a window manager that takes the pointer
    // over: the window itself neither moves nor resizes then.
    bool windowManager = false;
    // Hand-offs counted while windowManager is set: one per startSystemMove call, and the edges of
    // each startSystemResize call in order.
    int systemMoves = 0;
    QList<Qt::Edges> systemResizes;

    QStringList hooks;
    QPushButton *child = nullptr;
    // Read-only views of LessWidget's first-show, first-layout, first-paint and frameless states
    // for the checks below.
    qint32 showState() const { return firstShowState; }
    qint32 layoutState() const { return firstLayoutState; }
    qint32 paintState() const { return firstPaintState; }
    qint32 framelessState() const { return frameless; }

protected:
    // Each hook records its name and whether it got the event it should: the direct hooks the Qt
    // event itself, the posted ones LessWidget's own event types.
    void onFirstShow(QEvent *e) override { record("show", e, QEvent::Show); }
    void onFirstShowPosted(QEvent *e) override { record("showPosted", e, QEvent::Type(FirstShowPosted)); }
    void onFirstLayout(QEvent *e) override { record("layout", e, QEvent::LayoutRequest); }
    void onFirstLayoutPosted(QEvent *e) override
    {
        record("layoutPosted", e, QEvent::Type(FirstLayoutPosted));
    }
    void onFirstPaint(QEvent *e) override { record("paint", e, QEvent::Paint); }
    void onFirstPaintPosted(QEvent *e) override { record("paintPosted", e, QEvent::Type(FirstPaintPosted)); }

    // With windowManager set the call is only counted and reports success, so the window stays put
    // and a test can see when the move was handed on; otherwise LessWidget's own version runs.
    bool startSystemMove() override
    {
        if (!windowManager)
            return LessWidget::startSystemMove();
        ++systemMoves;
        return true;
    }
    bool startSystemResize(Qt::Edges edges) override
    {
        if (!windowManager)
            return LessWidget::startSystemResize(edges);
        systemResizes << edges;
        return true;
    }

private:
    // Adds a "wrong event for" entry beside the name when the type differs, which makes the sorted
    // comparison in hooksRunOnce fail.
    void record(const char *name, QEvent *e, QEvent::Type expected)
    {
        hooks << QString::fromLatin1(name);
        if (e->type() != expected)
            hooks << QStringLiteral("wrong event for ") + QString::fromLatin1(name);
    }
    int m_captionHeight;
};

// Shows the widget and returns its QWindow, or null when it is not exposed, which the callers
// check with QVERIFY.
QWindow *shownWindow(LessWidget &w)
{
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return nullptr;
    return w.windowHandle();
}

// The pointer stays where it is on the screen while the window moves under
// it, so a drag is driven by screen positions.
QPoint local(QWindow *window, const QPoint &global)
{
    return window->mapFromGlobal(global);
}

// Presses at press in window coordinates, moves halfway and then the whole way by delta in screen
// terms, and releases there. Each position is mapped back through the window's current place, so a
// window that moves during the drag still sees the pointer where the screen has it.
void dragFrom(QWindow *window, const QPoint &press, const QPoint &delta)
{
    const QPoint start = window->mapToGlobal(press);
    QTest::mousePress(window, Qt::LeftButton, {}, press);
    QTest::mouseMove(window, local(window, start + delta / 2));
    QTest::mouseMove(window, local(window, start + delta));
    QTest::mouseRelease(window, Qt::LeftButton, {}, local(window, start + delta));
}

} // namespace

class TstLessWidget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void constructedState();
    void installFramelessOnce();
    void hooksRunOnce();
    void borderIsPainted();
    void maximiseToggles();
    void borderPressResizes_data();
    void borderPressResizes();
    void borderBeatsChild();
    void withoutFramelessChildGetsPress();
    void captionDragMoves();
    void captionDoubleClickMaximises();
    void captionPressWaitsForDrag_data();
    void captionPressWaitsForDrag();
    void doubleClickUnderWindowManager();
    void edgePressGoesToWindowManagerAtOnce();
    void clientPressReachesChild();
    void lostReleaseSwallowsNothing();
    void resizeCursorOverBorder();
    void maximisedHasNoBorderZones();
};

// Pops every override cursor, since a test that ends over a border would otherwise leave one set
// for the next test.
void TstLessWidget::cleanup()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void TstLessWidget::constructedState()
{
    ProbeWidget w;
    // Before installFrameless: 2-pixel margins on each side, frameless state 0 and no caption
    // anywhere.
    QCOMPARE(w.contentsMargins(), QMargins(2, 2, 2, 2));
    QCOMPARE(w.framelessState(), 0);
    QVERIFY(!w.isFrameless());
    QCOMPARE(w.showState(), 0);
    QCOMPARE(w.isCaption(QPoint(10, 10)), false);
    const QMetaObject *base = &LessWidget::staticMetaObject;
    QCOMPARE(base->className(), "LessWidget");
    // The three slots must be found by name on the base class's meta-object.
    for (const char *slot : {"onClose()", "onMaximize()", "onMinimize()"})
        QVERIFY2(base->indexOfSlot(slot) >= 0, slot);
}

void TstLessWidget::installFramelessOnce()
{
    ProbeWidget w;
    w.installFrameless();
    const Qt::WindowFlags flags = w.windowFlags();
    // A fixed flag set, checked again after a second call.
    QCOMPARE(int(flags), 0xC801);
    QCOMPARE(w.framelessState(), 1);
    QVERIFY(w.windowHandle());
    // The native window made by the first call; a second call must keep it, the flags and the
    // state, and must not show, maximise or minimise the widget.
    const WId id = w.winId();

    w.setWindowTitle(QStringLiteral("x")); // anything that might disturb a second pass
    w.installFrameless();
    QCOMPARE(w.windowFlags(), flags);
    QCOMPARE(w.framelessState(), 1);
    QCOMPARE(w.winId(), id);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.isMaximized());
    QVERIFY(!w.isMinimized());
}

void TstLessWidget::hooksRunOnce()
{
    ProbeWidget w;
    w.installFrameless();
    QVERIFY(shownWindow(w));
    // QTRY because the posted hooks run later from the event loop; each state is expected to end
    // at 2.
    QTRY_COMPARE(w.paintState(), 2);
    QTRY_COMPARE(w.showState(), 2);
    QTRY_COMPARE(w.layoutState(), 2);

    // Shown, laid out and painted again: nothing more runs.
    w.hide();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(320, 240);
    w.child->setText(QStringLiteral("a longer text that asks for a new layout"));
    w.repaint();
    w.grab();
    // Posting a FirstShowPosted event by hand must not run its hook again either.
    QCoreApplication::postEvent(&w, new QEvent(QEvent::Type(LessWidget::FirstShowPosted)));
    QCoreApplication::sendPostedEvents();
    QTest::qWait(50);

    QStringList sorted = w.hooks;
    sorted.sort();
    // Each hook ran exactly once, with no "wrong event for" entries.
    QCOMPARE(sorted, QStringList({"layout", "layoutPosted", "paint", "paintPosted", "show", "showPosted"}));
    // The first of each pair runs before its posted one.
    QVERIFY(w.hooks.indexOf("show") < w.hooks.indexOf("showPosted"));
    QVERIFY(w.hooks.indexOf("layout") < w.hooks.indexOf("layoutPosted"));
    QVERIFY(w.hooks.indexOf("paint") < w.hooks.indexOf("paintPosted"));
}

void TstLessWidget::borderIsPainted()
{
    LessWidget w;
    w.resize(80, 60);
    const QImage image = w.grab().toImage();
    const QRgb border = QColor(Qt::darkGray).rgb();
    // The 80 × 60 widget's corners and mid-edges, down to (79, 59), are dark grey, while (1, 1),
    // one pixel in, is not, so the border is one pixel wide.
    for (const QPoint &p : {QPoint(0, 0), QPoint(40, 0), QPoint(79, 30), QPoint(40, 59), QPoint(0, 30),
                            QPoint(79, 59)})
        QCOMPARE(image.pixel(p), border);
    QVERIFY(image.pixel(1, 1) != border);
    QVERIFY(image.pixel(40, 30) != border);
}

void TstLessWidget::maximiseToggles()
{
    ProbeWidget w;
    w.installFrameless();
    QVERIFY(shownWindow(w));
    QVERIFY(!w.isMaximized());

    // onMaximize toggles: the margins drop to 0 while maximised and come back to 2 on restore.
    w.onMaximize();
    QVERIFY(w.isMaximized());
    QCOMPARE(w.contentsMargins(), QMargins(0, 0, 0, 0));

    w.onMaximize();
    QVERIFY(!w.isMaximized());
    QCOMPARE(w.contentsMargins(), QMargins(2, 2, 2, 2));

    w.onMinimize();
    QVERIFY(w.isMinimized());
    w.showNormal();
    QVERIFY(!w.isMinimized());

    w.onClose();
    QVERIFY(!w.isVisible());
}

void TstLessWidget::borderPressResizes_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("change"); // added to left, top, right, bottom

    // Only the axis that the edge moves counts: the left press moves by (−20, 7), yet only the
    // left edge changes, by −20, so a left edge at 200 goes to 180 and the width from 300 to 320.
    QTest::newRow("left") << QPoint(2, 100) << QPoint(-20, 7) << QRect(QPoint(-20, 0), QPoint(0, 0));
    // x 297 is in the right zone, which for a width of 300 starts at 295.
    QTest::newRow("right") << QPoint(297, 100) << QPoint(30, 7) << QRect(QPoint(0, 0), QPoint(30, 0));
    QTest::newRow("top") << QPoint(150, 1) << QPoint(9, -15) << QRect(QPoint(0, -15), QPoint(0, 0));
    QTest::newRow("bottom") << QPoint(150, 198) << QPoint(9, 25) << QRect(QPoint(0, 0), QPoint(0, 25));
    QTest::newRow("top left") << QPoint(3, 3) << QPoint(-10, -12) << QRect(QPoint(-10, -12), QPoint(0, 0));
    QTest::newRow("bottom right") << QPoint(297, 197) << QPoint(11, 13)
                                  << QRect(QPoint(0, 0), QPoint(11, 13));
    QTest::newRow("top right") << QPoint(297, 3) << QPoint(11, -13) << QRect(QPoint(0, -13), QPoint(11, 0));
}

void TstLessWidget::borderPressResizes()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, delta);
    QFETCH(QRect, change);

    ProbeWidget w;
    w.installFrameless();
    w.move(200, 150);
    QWindow *window = shownWindow(w);
    QVERIFY(window);
    const QRect before = w.geometry();

    dragFrom(window, press, delta);

    const QRect expected = before.adjusted(change.left(), change.top(), change.right(), change.bottom());
    // QTRY because the new geometry may arrive after the release.
    QTRY_COMPARE(w.geometry(), expected);
}

void TstLessWidget::borderBeatsChild()
{
    ProbeWidget w;
    w.installFrameless();
    QWindow *window = shownWindow(w);
    QVERIFY(window);
    // The child fills the window, so it lies under every border zone.
    QCOMPARE(w.childAt(QPoint(3, 100)), w.child);
    QCOMPARE(w.hitTest(QPoint(3, 100)), FrameZone::Left);

    QSignalSpy pressed(w.child, &QPushButton::pressed);
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(3, 100));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(3, 100));
    // The border zone takes the press, so the button never sees it.
    QCOMPARE(pressed.count(), 0);
}

void TstLessWidget::withoutFramelessChildGetsPress()
{
    ProbeWidget w(30);
    QWindow *window = shownWindow(w);
    QVERIFY(window);
    // One pixel into the child, inside the 6-pixel left zone; with no frameless install the child
    // still gets the press and the window keeps its size.
    const QPoint pos = w.child->mapTo(&w, QPoint(1, w.child->height() / 2));
    QVERIFY(pos.x() < 6);
    QSignalSpy pressed(w.child, &QPushButton::pressed);
    const QRect before = w.geometry();
    dragFrom(window, pos, QPoint(-20, 0));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(w.geometry(), before);
}

void TstLessWidget::captionDragMoves()
{
    ProbeWidget w(40);
    w.installFrameless();
    w.move(100, 100);
    QWindow *window = shownWindow(w);
    QVERIFY(window);
    const QRect before = w.geometry();
    QSignalSpy pressed(w.child, &QPushButton::pressed);

    // Caption height is 40, so y 20 is caption; the window follows the whole delta and the button
    // gets no press.
    dragFrom(window, QPoint(150, 20), QPoint(20, 15));

    QTRY_COMPARE(w.geometry(), before.translated(20, 15));
    QCOMPARE(pressed.count(), 0);
}

void TstLessWidget::captionDoubleClickMaximises()
{
    ProbeWidget w(40);
    w.installFrameless();
    QWindow *window = shownWindow(w);
    QVERIFY(window);

    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(150, 20));
    QTRY_VERIFY(w.isMaximized());
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(150, 20));
    QTRY_VERIFY(!w.isMaximized());
    // Below the caption a double click is the child's.
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(150, 100));
    // Gives a maximise a moment to show up before checking that none came.
    QTest::qWait(20);
    QVERIFY(!w.isMaximized());
}

void TstLessWidget::captionPressWaitsForDrag_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<bool>("handedOn");

    // Cases from the platform's drag distance d: no move, half of d, and 5 past d.
    const int d = QApplication::startDragDistance();
    QTest::newRow("click") << QPoint(0, 0) << false;
    QTest::newRow("jitter") << QPoint(d / 2, 0) << false;
    QTest::newRow("drag") << QPoint(d + 5, 3) << true;
}

void TstLessWidget::captionPressWaitsForDrag()
{
    QFETCH(QPoint, delta);
    QFETCH(bool, handedOn);

    ProbeWidget w(40);
    w.windowManager = true;
    w.installFrameless();
    w.move(100, 100);
    QWindow *window = shownWindow(w);
    QVERIFY(window);
    const QRect before = w.geometry();
    const QPoint press(150, 20);

    QTest::mousePress(window, Qt::LeftButton, {}, press);
    // Nothing is handed on at the press itself.
    QCOMPARE(w.systemMoves, 0);
    const QPoint start = window->mapToGlobal(press);
    QTest::mouseMove(window, local(window, start + delta));
    QTest::mouseMove(window, local(window, start + delta + QPoint(1, 1)));
    // Two moves beyond the threshold still hand on only one move, and nothing is handed on while
    // the pointer stays within the drag distance.
    QCOMPARE(w.systemMoves, handedOn ? 1 : 0);
    QTest::mouseRelease(window, Qt::LeftButton, {}, local(window, start + delta));
    // The window manager moves the window; the window does not move itself.
    QCOMPARE(w.geometry(), before);
    // A caption drag never asks for a resize.
    QVERIFY(w.systemResizes.isEmpty());
}

void TstLessWidget::doubleClickUnderWindowManager()
{
    ProbeWidget w(40);
    w.windowManager = true;
    w.installFrameless();
    QWindow *window = shownWindow(w);
    QVERIFY(window);
    QSignalSpy pressed(w.child, &QPushButton::pressed);

    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(150, 20));
    // Under a window manager a caption double click still toggles maximising, without handing on a
    // move or pressing the child.
    QTRY_VERIFY(w.isMaximized());
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(150, 20));
    QTRY_VERIFY(!w.isMaximized());
    QCOMPARE(w.systemMoves, 0);
    QCOMPARE(pressed.count(), 0);
}

void TstLessWidget::edgePressGoesToWindowManagerAtOnce()
{
    ProbeWidget w(40);
    w.windowManager = true;
    w.installFrameless();
    QWindow *window = shownWindow(w);
    QVERIFY(window);
    const QRect before = w.geometry();

    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(2, 100));
    // A border press is handed on at once, before any move: x 2 as the left edge, then (297, 197)
    // as the bottom-right corner.
    QCOMPARE(w.systemResizes, QList<Qt::Edges>({Qt::LeftEdge}));
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(297, 197));
    QCOMPARE(w.systemResizes.last(), Qt::Edges(Qt::RightEdge | Qt::BottomEdge));
    QCOMPARE(w.systemMoves, 0);
    QCOMPARE(w.geometry(), before);
}

void TstLessWidget::clientPressReachesChild()
{
    ProbeWidget w(40);
    w.installFrameless();
    QWindow *window = shownWindow(w);
    QVERIFY(window);
    QSignalSpy clicked(w.child, &QPushButton::clicked);
    const QRect before = w.geometry();
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(150, 100));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(w.geometry(), before);
}

void TstLessWidget::lostReleaseSwallowsNothing()
{
    ProbeWidget w(40);
    w.installFrameless();
    w.move(100, 100);
    QWindow *window = shownWindow(w);
    QVERIFY(window);
    // A caption press whose release never reaches the window, as when the
    // window manager takes the pointer for a move.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(150, 20));
    const QRect before = w.geometry();

    QSignalSpy clicked(w.child, &QPushButton::clicked);
    // The next client press must reach the child as a full click, and its small move must not move
    // the window.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(150, 100));
    QTest::mouseMove(window, QPoint(152, 101));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(152, 101));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(w.geometry(), before);
}

void TstLessWidget::resizeCursorOverBorder()
{
    ProbeWidget w(40);
    w.installFrameless();
    QWindow *window = shownWindow(w);
    QVERIFY(window);

    QTest::mouseMove(window, QPoint(2, 100));
    // Over a border the application cursor is overridden with that zone's resize cursor, whose
    // shape changes in place as zones change.
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
    QTest::mouseMove(window, QPoint(297, 197));
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::SizeFDiagCursor);
    QTest::mouseMove(window, QPoint(150, 1));
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
    // One override at a time: leaving the border drops it altogether.
    QTest::mouseMove(window, QPoint(150, 20));
    QVERIFY(!QGuiApplication::overrideCursor());
    QTest::mouseMove(window, QPoint(150, 100));
    QVERIFY(!QGuiApplication::overrideCursor());

    QTest::mouseMove(window, QPoint(297, 3));
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::SizeBDiagCursor);
    // Hiding the widget drops the override too.
    w.hide();
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TstLessWidget::maximisedHasNoBorderZones()
{
    ProbeWidget w(40);
    w.installFrameless();
    QWindow *window = shownWindow(w);
    QVERIFY(window);
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    QCOMPARE(w.hitTest(QPoint(2, 100)), FrameZone::Client);
    // Maximised, the left-edge point is client, while the caption still starts at the top row.
    QCOMPARE(w.hitTest(QPoint(150, 2)), FrameZone::Caption);

    QSignalSpy pressed(w.child, &QPushButton::pressed);
    const QPoint edge(1, w.height() / 2);
    QTest::mousePress(window, Qt::LeftButton, {}, edge);
    QTest::mouseRelease(window, Qt::LeftButton, {}, edge);
    // A press at x 1 reaches the child, and hovering there sets no resize cursor.
    QCOMPARE(pressed.count(), 1);
    QTest::mouseMove(window, edge);
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TstLessWidget)
#include "tst_lesswidget.moc"
