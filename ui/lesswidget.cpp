/*
 * Turns a widget into a frameless top-level window that moves and resizes itself: mouse events of
 * its native window pass through eventFilter, which sorts each press by frameHitTest into border,
 * caption or client. Border presses go to the window system's resize or else to dragTo; caption
 * presses wait for a drag distance before moving. m_consumedButtons, m_drag and m_movePending
 * carry a press across its moves and release. event() also runs each first-show, first-layout and
 * first-paint hook once.
 */
#include "ui/lesswidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

LessWidget::LessWidget(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , borderPen(Qt::darkGray, 1)
{
    // Two pixels keep the children clear of the one-pixel border that paintEvent draws;
    // updateFrameMargins drops them when maximised.
    setContentsMargins(2, 2, 2, 2);
}

LessWidget::~LessWidget()
{
    // An override cursor still pushed would stay on the application's cursor stack after the
    // widget is gone.
    clearFrameCursor();
    if (QWindow *window = windowHandle())
        window->removeEventFilter(this);
}

void LessWidget::installFrameless()
{
    if (frameless > 0)
        return;
    frameless = 1;
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    // winId() creates the native window, so windowHandle() is set when watchWindow installs the
    // filter on it.
    winId();
    watchWindow();
}

void LessWidget::watchWindow()
{
    // Installing twice only moves the filter to the front.
    if (QWindow *window = windowHandle())
        window->installEventFilter(this);
}

FrameZone LessWidget::hitTest(const QPoint &pos) const
{
    // A maximised or full-screen window answers no border zone, so its edges count as caption or
    // client.
    const bool resizable = !(isMaximized() || isFullScreen());
    return frameHitTest(pos, size(), borderWidth, resizable,
                        [this](const QPoint &p) { return isCaption(p); });
}

bool LessWidget::isCaption(const QPoint &) const
{
    return false;
}

void LessWidget::onClose()
{
    close();
}

void LessWidget::onMaximize()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void LessWidget::onMinimize()
{
    showMinimized();
}

bool LessWidget::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    const int type = event->type();

    // State 0 becomes 1 on the first such event and runs the hook after QWidget::event has handled
    // it; the posted event, handled on a later pass of the event loop, moves 1 to 2 and runs the
    // Posted hook, so each runs once.
    if (firstShowState == 0 && type == QEvent::Show) {
        firstShowState = 1;
        onFirstShow(event);
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(FirstShowPosted)));
    } else if (firstLayoutState == 0 && type == QEvent::LayoutRequest) {
        firstLayoutState = 1;
        onFirstLayout(event);
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(FirstLayoutPosted)));
    } else if (firstPaintState == 0 && type == QEvent::Paint) {
        firstPaintState = 1;
        onFirstPaint(event);
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(FirstPaintPosted)));
    } else if (firstShowState == 1 && type == FirstShowPosted) {
        firstShowState = 2;
        onFirstShowPosted(event);
    } else if (firstLayoutState == 1 && type == FirstLayoutPosted) {
        firstLayoutState = 2;
        onFirstLayoutPosted(event);
    } else if (firstPaintState == 1 && type == FirstPaintPosted) {
        firstPaintState = 2;
        onFirstPaintPosted(event);
    }

    if (frameless > 0) {
        switch (type) {
        // The native window may be made anew, so the filter is put on the current handle again.
        case QEvent::WinIdChange:
        case QEvent::Show:
            watchWindow();
            break;
        case QEvent::WindowStateChange:
            updateFrameMargins();
            break;
        case QEvent::Hide:
            // A hidden window gets no release or leave, so its cursor and any pending drag are
            // dropped here.
            clearFrameCursor();
            m_drag = Drag();
            m_movePending = false;
            break;
        default:
            break;
        }
    }
    return result;
}

void LessWidget::updateFrameMargins()
{
    if (isMaximized() || isFullScreen())
        setContentsMargins(0, 0, 0, 0);
    else
        setContentsMargins(2, 2, 2, 2);
}

void LessWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (borderPen.width() > 0) {
        QPainter painter(this);
        painter.setPen(borderPen);
        // Width - 1 and height - 1, so the one-pixel outline falls on the last column and row
        // inside the widget.
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
}

bool LessWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops a mouse event here, before any child widget gets it.
    if (frameless > 0 && watched == windowHandle()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return framePress(static_cast<QMouseEvent *>(event));
        case QEvent::MouseMove:
            return frameMove(static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonRelease:
            return frameRelease(static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonDblClick:
            return frameDoubleClick(static_cast<QMouseEvent *>(event));
        case QEvent::Leave:
            clearFrameCursor();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool LessWidget::framePress(QMouseEvent *event)
{
    // A press starts a new pair: a release lost to the window system (after
    // a system move, say) must not swallow the next one.
    m_consumedButtons &= ~event->button();
    m_drag = Drag();
    m_movePending = false;

    const FrameZone zone = hitTest(event->pos());
    if (zone == FrameZone::Client)
        return false;
    // Border and caption are the frame's: no child sees the press.
    m_consumedButtons |= event->button();
    // Other buttons on the frame are only swallowed, press and release alike.
    if (event->button() != Qt::LeftButton)
        return true;

    if (zone == FrameZone::Caption) {
        // Once the window system has the pointer, the window sees no more
        // clicks: wait until the press turns out to be a drag.
        m_movePending = true;
        m_movePressGlobal = event->globalPos();
        // move() places the frame, wherever the window system draws one.
        m_movePressGeometry = frameGeometry();
        return true;
    }
    // When the window system will not resize, dragTo follows the pointer from this press and
    // geometry.
    if (!startSystemResize(frameZoneEdges(zone))) {
        m_drag.active = true;
        m_drag.zone = zone;
        m_drag.pressGlobal = event->globalPos();
        m_drag.startGeometry = geometry();
    }
    return true;
}

bool LessWidget::frameMove(QMouseEvent *event)
{
    if (m_movePending) {
        // The left button is up although no release came here: the pending move is given up.
        if (!(event->buttons() & Qt::LeftButton)) {
            m_movePending = false;
        } else {
            const QPoint moved = event->globalPos() - m_movePressGlobal;
            // If startDragDistance is 10, a move of (4, 3) has Manhattan length 7 and is
            // swallowed; (6, 5) has 11 and starts the move.
            if (moved.manhattanLength() < QApplication::startDragDistance())
                return true;
            m_movePending = false;
            if (!startSystemMove()) {
                // Follow from the press, so the window keeps its place under the pointer.
                m_drag.active = true;
                m_drag.zone = FrameZone::Caption;
                m_drag.pressGlobal = m_movePressGlobal;
                m_drag.startGeometry = m_movePressGeometry;
                dragTo(event->globalPos());
            }
            return true;
        }
    }
    if (m_drag.active) {
        if (event->buttons() & Qt::LeftButton) {
            dragTo(event->globalPos());
            return true;
        }
        // The left button went up unseen, so the manual drag ends here.
        m_drag = Drag();
    }
    if (event->buttons() != Qt::NoButton)
        return false;
    const FrameZone zone = hitTest(event->pos());
    if (frameZoneEdges(zone))
        setFrameCursor(frameZoneCursor(zone));
    else
        clearFrameCursor();
    // Hover moves go on to the widgets, so that their enter and leave stay right.
    return false;
}

bool LessWidget::frameRelease(QMouseEvent *event)
{
    // The release is swallowed only when its press or double click was, so children see matched
    // pairs.
    const bool consumed = m_consumedButtons & event->button();
    m_consumedButtons &= ~event->button();
    if (event->button() == Qt::LeftButton)
        m_movePending = false;
    if (event->button() == Qt::LeftButton && m_drag.active) {
        // A last dragTo places the window at the release point before the drag state is dropped.
        dragTo(event->globalPos());
        m_drag = Drag();
    }
    return consumed;
}

bool LessWidget::frameDoubleClick(QMouseEvent *event)
{
    const FrameZone zone = hitTest(event->pos());
    if (zone == FrameZone::Client)
        return false;
    // The release that follows is swallowed too.
    m_consumedButtons |= event->button();
    if (zone == FrameZone::Caption && event->button() == Qt::LeftButton) {
        m_drag = Drag();
        m_movePending = false;
        onMaximize();
    }
    return true;
}

bool LessWidget::startSystemMove()
{
    // A move handed on starts where the pointer is now: the window would
    // trail the pointer by the drag distance it has already crossed. Where
    // a window can place itself it follows the pointer from the press
    // instead; only Wayland's windows cannot. A maximised window is the
    // window system's to restore as it is dragged away.
    if (!isMaximized() && !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    QWindow *window = windowHandle();
    return window && window->startSystemMove();
}

bool LessWidget::startSystemResize(Qt::Edges edges)
{
    QWindow *window = windowHandle();
    return window && window->startSystemResize(edges);
}

void LessWidget::dragTo(const QPoint &globalPos)
{
    const QPoint delta = globalPos - m_drag.pressGlobal;
    const QRect start = m_drag.startGeometry;
    if (m_drag.zone == FrameZone::Caption) {
        if (!isMaximized() && !isFullScreen())
            move(start.topLeft() + delta);
        return;
    }

    const Qt::Edges edges = frameZoneEdges(m_drag.zone);
    // At least two border widths, so the left and right (or top and bottom) border bands never
    // overlap.
    const QSize minSize = minimumSize().expandedTo(QSize(2 * borderWidth, 2 * borderWidth));
    const QSize maxSize = maximumSize();
    QRect g = start;
    // Example: start x 100, width 400 (right 499); dragging the left edge by -50 gives w 450 and
    // left 50 with the right edge still at 499; by +500, w is held at the minimum and left is 500
    // - w.
    if (edges & Qt::LeftEdge) {
        const int w = qBound(minSize.width(), start.width() - delta.x(), maxSize.width());
        g.setLeft(start.right() - w + 1);
    } else if (edges & Qt::RightEdge) {
        // setWidth keeps the left edge, so only the right one moves.
        g.setWidth(qBound(minSize.width(), start.width() + delta.x(), maxSize.width()));
    }
    if (edges & Qt::TopEdge) {
        const int h = qBound(minSize.height(), start.height() - delta.y(), maxSize.height());
        g.setTop(start.bottom() - h + 1);
    } else if (edges & Qt::BottomEdge) {
        g.setHeight(qBound(minSize.height(), start.height() + delta.y(), maxSize.height()));
    }
    setGeometry(g);
}

void LessWidget::setFrameCursor(Qt::CursorShape shape)
{
    // An override cursor, since the widget under the pointer would set its own.
    if (m_frameCursor) {
        // Already pushed: only the shape changes, so one restoreOverrideCursor in clearFrameCursor
        // pops it.
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
        m_frameCursor = true;
    }
}

void LessWidget::clearFrameCursor()
{
    if (!m_frameCursor)
        return;
    m_frameCursor = false;
    QGuiApplication::restoreOverrideCursor();
}

// Empty here; event() calls each at most once per widget.
void LessWidget::onFirstShow(QEvent *) {}
void LessWidget::onFirstShowPosted(QEvent *) {}
void LessWidget::onFirstLayout(QEvent *) {}
void LessWidget::onFirstLayoutPosted(QEvent *) {}
void LessWidget::onFirstPaint(QEvent *) {}
void LessWidget::onFirstPaintPosted(QEvent *) {}
