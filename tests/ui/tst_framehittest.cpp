/*
 * Tests frameHitTest, which maps a point in a window of a given size to a FrameZone from a border
 * width, whether the window can be resized and a caption test. It also tests the functions that
 * turn a zone into the edges to resize and the cursor to show. The cases pin the exact pixel
 * limits of each zone and the order in which zones are tried. No application object is needed.
 */
#include "ui/framehittest.h"

#include <QtTest>

// Lets FrameZone serve as a data column in addColumn and QFETCH.
Q_DECLARE_METATYPE(FrameZone)

class TstFrameHitTest : public QObject
{
    Q_OBJECT

private slots:
    void zones_data();
    void zones();
    void borderIsTestedBeforeCaption();
    void edgesAndCursors_data();
    void edgesAndCursors();
};

void TstFrameHitTest::zones_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<int>("captionHeight"); // points above it are caption
    QTest::addColumn<FrameZone>("zone");

    // With the border of 6 passed below, the left and top zones are x or y 0 to 5, and the right
    // and bottom zones are 95 to 99, starting at 100 − 5.
    const QSize s(100, 100);
    // Left zone 6 pixels wide, right zone 5.
    QTest::newRow("x 0 left") << s << QPoint(0, 50) << true << 0 << FrameZone::Left;
    QTest::newRow("x 5 left") << s << QPoint(5, 50) << true << 0 << FrameZone::Left;
    QTest::newRow("x 6 client") << s << QPoint(6, 50) << true << 0 << FrameZone::Client;
    QTest::newRow("x 94 client") << s << QPoint(94, 50) << true << 0 << FrameZone::Client;
    QTest::newRow("x 95 right") << s << QPoint(95, 50) << true << 0 << FrameZone::Right;
    QTest::newRow("x 99 right") << s << QPoint(99, 50) << true << 0 << FrameZone::Right;
    QTest::newRow("y 0 top") << s << QPoint(50, 0) << true << 0 << FrameZone::Top;
    QTest::newRow("y 5 top") << s << QPoint(50, 5) << true << 0 << FrameZone::Top;
    QTest::newRow("y 6 client") << s << QPoint(50, 6) << true << 0 << FrameZone::Client;
    QTest::newRow("y 94 client") << s << QPoint(50, 94) << true << 0 << FrameZone::Client;
    QTest::newRow("y 95 bottom") << s << QPoint(50, 95) << true << 0 << FrameZone::Bottom;
    QTest::newRow("y 99 bottom") << s << QPoint(50, 99) << true << 0 << FrameZone::Bottom;
    // Corners come before edges.
    QTest::newRow("(3,3) top left") << s << QPoint(3, 3) << true << 0 << FrameZone::TopLeft;
    QTest::newRow("(97,3) top right") << s << QPoint(97, 3) << true << 0 << FrameZone::TopRight;
    QTest::newRow("(3,97) bottom left") << s << QPoint(3, 97) << true << 0 << FrameZone::BottomLeft;
    QTest::newRow("(97,97) bottom right") << s << QPoint(97, 97) << true << 0 << FrameZone::BottomRight;
    // x 5 is still in the left zone and y 95 already in the bottom one, so the point is a corner.
    QTest::newRow("(5,95) bottom left") << s << QPoint(5, 95) << true << 0 << FrameZone::BottomLeft;
    QTest::newRow("(95,5) top right") << s << QPoint(95, 5) << true << 0 << FrameZone::TopRight;
    // A wide window: the right zone follows the width.
    QTest::newRow("wide x 663 client") << QSize(668, 503) << QPoint(662, 200) << true << 0 << FrameZone::Client;
    QTest::newRow("wide x 663 right") << QSize(668, 503) << QPoint(663, 200) << true << 0 << FrameZone::Right;
    QTest::newRow("wide y 498 bottom") << QSize(668, 503) << QPoint(300, 498) << true << 0 << FrameZone::Bottom;
    // Caption only where no border is.
    QTest::newRow("caption") << s << QPoint(50, 20) << true << 30 << FrameZone::Caption;
    // The caption test says yes at y 2, yet the top border wins.
    QTest::newRow("caption's top edge") << s << QPoint(50, 2) << true << 30 << FrameZone::Top;
    QTest::newRow("caption's left edge") << s << QPoint(2, 20) << true << 30 << FrameZone::Left;
    QTest::newRow("below caption") << s << QPoint(50, 40) << true << 30 << FrameZone::Client;
    // A maximised window has no border zones.
    QTest::newRow("maximised left") << s << QPoint(0, 50) << false << 0 << FrameZone::Client;
    QTest::newRow("maximised corner") << s << QPoint(3, 3) << false << 0 << FrameZone::Client;
    // Without resizing, the caption reaches right up to the window's top rows.
    QTest::newRow("maximised caption top") << s << QPoint(50, 2) << false << 30 << FrameZone::Caption;
}

void TstFrameHitTest::zones()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, pos);
    QFETCH(bool, resizable);
    QFETCH(int, captionHeight);
    QFETCH(FrameZone, zone);

    // Every point above captionHeight is caption; with 0 no point is.
    const auto caption = [captionHeight](const QPoint &p) { return p.y() < captionHeight; };
    QCOMPARE(frameHitTest(pos, size, 6, resizable, caption), zone);
}

void TstFrameHitTest::borderIsTestedBeforeCaption()
{
    // asked counts the caption test's calls, to show that a point in a border zone never reaches
    // that test and that a point elsewhere asks it once.
    int asked = 0;
    const auto caption = [&asked](const QPoint &) {
        ++asked;
        return true;
    };
    QCOMPARE(frameHitTest(QPoint(2, 2), QSize(100, 100), 6, true, caption), FrameZone::TopLeft);
    QCOMPARE(asked, 0);
    QCOMPARE(frameHitTest(QPoint(50, 50), QSize(100, 100), 6, true, caption), FrameZone::Caption);
    QCOMPARE(asked, 1);
    // No caption test at all: client.
    QCOMPARE(frameHitTest(QPoint(50, 50), QSize(100, 100), 6, true, {}), FrameZone::Client);
}

void TstFrameHitTest::edgesAndCursors_data()
{
    QTest::addColumn<FrameZone>("zone");
    QTest::addColumn<int>("edges");
    QTest::addColumn<int>("cursor");

    // Edge zones give one edge and a straight cursor; corners give two edges and a diagonal
    // cursor.
    QTest::newRow("left") << FrameZone::Left << int(Qt::LeftEdge) << int(Qt::SizeHorCursor);
    QTest::newRow("right") << FrameZone::Right << int(Qt::RightEdge) << int(Qt::SizeHorCursor);
    QTest::newRow("top") << FrameZone::Top << int(Qt::TopEdge) << int(Qt::SizeVerCursor);
    QTest::newRow("bottom") << FrameZone::Bottom << int(Qt::BottomEdge) << int(Qt::SizeVerCursor);
    QTest::newRow("top left") << FrameZone::TopLeft << int(Qt::TopEdge | Qt::LeftEdge)
                              << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom right") << FrameZone::BottomRight << int(Qt::BottomEdge | Qt::RightEdge)
                                  << int(Qt::SizeFDiagCursor);
    QTest::newRow("top right") << FrameZone::TopRight << int(Qt::TopEdge | Qt::RightEdge)
                               << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom left") << FrameZone::BottomLeft << int(Qt::BottomEdge | Qt::LeftEdge)
                                 << int(Qt::SizeBDiagCursor);
    // Zones that do not resize give no edges and the arrow.
    QTest::newRow("caption") << FrameZone::Caption << 0 << int(Qt::ArrowCursor);
    QTest::newRow("client") << FrameZone::Client << 0 << int(Qt::ArrowCursor);
}

void TstFrameHitTest::edgesAndCursors()
{
    QFETCH(FrameZone, zone);
    QFETCH(int, edges);
    QFETCH(int, cursor);
    // Cast to int to compare with the int columns the flag values were stored in.
    QCOMPARE(int(frameZoneEdges(zone)), edges);
    QCOMPARE(int(frameZoneCursor(zone)), cursor);
}

QTEST_APPLESS_MAIN(TstFrameHitTest)
#include "tst_framehittest.moc"
