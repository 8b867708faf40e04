#pragma once

#include "ui/framehittest.h"

#include <QPen>
#include <QPoint>
#include <QRect>
#include <QWidget>

/// Base of a top-level window that draws no system frame or caption, yet can
/// be resized from every edge and corner, moved by a caption area that the
/// subclass names (isCaption) and maximised. It draws a one-pixel border and
/// runs hooks on the first show, layout request and paint.
///
/// The frame layer watches the window's own mouse events: a press in a
/// border zone asks the window system to resize (startSystemResize) at once;
/// a press on the caption is held until the pointer moves past the drag
/// distance, so that a second click still reaches the window and a double
/// click on the caption maximises or restores. From then on the window
/// follows the pointer itself, from the press, so that it moves by exactly
/// the pointer's way; only where a window cannot place itself is the move
/// handed to the window system (startSystemMove). Where the window system
/// cannot resize (no window manager, the offscreen platform) the window
/// follows the pointer for that too.
/// Over a border zone the pointer shows the matching resize cursor. While
/// maximised or full screen there are no border zones and the contents
/// margins are 0: a frameless window has no hidden frame to make up for.
class LessWidget : public QWidget
{
    Q_OBJECT

public:
    /// Events posted to the window itself once after the first show, layout
    /// request and paint.
    enum PostedEvent {
        FirstShowPosted = 65500,
        FirstLayoutPosted = 65501,
        FirstPaintPosted = 65502,
    };

    explicit LessWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~LessWidget() override;

    /// Makes the window frameless and starts the frame layer; once.
    void installFrameless();
    bool isFrameless() const { return frameless > 0; }

    /// The zone of a point in window coordinates, as the frame layer sees it.
    FrameZone hitTest(const QPoint &pos) const;
    /// Whether a press at this point (window coordinates) moves the window.
    virtual bool isCaption(const QPoint &pos) const;

public slots:
    void onClose();
    /// Restores a maximised window, maximises any other.
    void onMaximize();
    void onMinimize();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    virtual void onFirstShow(QEvent *event);
    virtual void onFirstShowPosted(QEvent *event);
    virtual void onFirstLayout(QEvent *event);
    virtual void onFirstLayoutPosted(QEvent *event);
    virtual void onFirstPaint(QEvent *event);
    virtual void onFirstPaintPosted(QEvent *event);

    /// Hand the pressed pointer to the window system for a move or a resize;
    /// false when it cannot, or (a move) need not. Tests stand in for the
    /// window manager here.
    virtual bool startSystemMove();
    virtual bool startSystemResize(Qt::Edges edges);

    /// 0 until the first such event, 1 while its posted event is pending, 2 after.
    qint32 firstShowState = 0;
    qint32 firstLayoutState = 0;
    qint32 firstPaintState = 0;
    QPen borderPen;
    qint32 borderWidth = 6;
    qint32 frameless = 0;

private:
    void watchWindow();
    void updateFrameMargins();
    bool framePress(QMouseEvent *event);
    bool frameMove(QMouseEvent *event);
    bool frameRelease(QMouseEvent *event);
    bool frameDoubleClick(QMouseEvent *event);
    void dragTo(const QPoint &globalPos);
    void setFrameCursor(Qt::CursorShape shape);
    void clearFrameCursor();

    // A move or resize that the window does itself for want of the window system's.
    struct Drag
    {
        bool active = false;
        FrameZone zone = FrameZone::Client;
        QPoint pressGlobal;
        QRect startGeometry;
    };
    Drag m_drag;
    // A caption press not yet handed on: a click, a double click or the start of a move.
    bool m_movePending = false;
    QPoint m_movePressGlobal;
    QRect m_movePressGeometry;
    Qt::MouseButtons m_consumedButtons; // presses the frame took, so their releases are its too
    bool m_frameCursor = false;
};
