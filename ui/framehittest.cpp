/*
 * Maps a point of a frameless window to a border, caption or client zone, and a border zone to the
 * edges it resizes and the cursor it shows; the three functions are pure and share no state.
 */
#include "ui/framehittest.h"

FrameZone frameHitTest(const QPoint &pos, const QSize &size, int borderWidth, bool resizable,
                       const std::function<bool(const QPoint &)> &isCaption)
{
    if (resizable) {
        const int x = pos.x();
        const int y = pos.y();
        // Example: in an 800x600 window with borderWidth 4, (2, 598) is both left (2 < 4) and
        // bottom (598 > 596), so it is BottomLeft; (798, 300) is Right alone, as 798 > 796.
        const bool left = x < borderWidth;
        const bool right = x > size.width() - borderWidth;
        const bool top = y < borderWidth;
        const bool bottom = y > size.height() - borderWidth;
        if (left && top)
            return FrameZone::TopLeft;
        if (left && bottom)
            return FrameZone::BottomLeft;
        if (right && top)
            return FrameZone::TopRight;
        if (right && bottom)
            return FrameZone::BottomRight;
        if (left)
            return FrameZone::Left;
        if (right)
            return FrameZone::Right;
        if (top)
            return FrameZone::Top;
        if (bottom)
            return FrameZone::Bottom;
    }
    // Reached also when resizable is true but the point lies in no border band; an empty isCaption
    // gives Client.
    if (isCaption && isCaption(pos))
        return FrameZone::Caption;
    return FrameZone::Client;
}

Qt::Edges frameZoneEdges(FrameZone zone)
{
    switch (zone) {
    case FrameZone::Left:
        return Qt::LeftEdge;
    case FrameZone::Right:
        return Qt::RightEdge;
    case FrameZone::Top:
        return Qt::TopEdge;
    case FrameZone::Bottom:
        return Qt::BottomEdge;
    case FrameZone::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case FrameZone::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case FrameZone::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case FrameZone::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case FrameZone::Client:
    case FrameZone::Caption:
        break;
    }
    // Client and Caption end here with no edges, so a zero result marks a zone that is not a
    // border.
    return {};
}

Qt::CursorShape frameZoneCursor(FrameZone zone)
{
    switch (zone) {
    case FrameZone::Left:
    case FrameZone::Right:
        return Qt::SizeHorCursor;
    case FrameZone::Top:
    case FrameZone::Bottom:
        return Qt::SizeVerCursor;
    case FrameZone::TopLeft:
    case FrameZone::BottomRight:
        return Qt::SizeFDiagCursor;
    case FrameZone::TopRight:
    case FrameZone::BottomLeft:
        return Qt::SizeBDiagCursor;
    case FrameZone::Client:
    case FrameZone::Caption:
        break;
    }
    return Qt::ArrowCursor;
}
