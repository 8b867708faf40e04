#pragma once

#include <QPoint>
#include <QSize>
#include <Qt>

#include <functional>

/// Where a point of a frameless window lies, with the values that the
/// window system of the original platform uses for the same zones.
enum class FrameZone {
    Client = 1,
    Caption = 2,
    Left = 10,
    Right = 11,
    Top = 12,
    TopLeft = 13,
    TopRight = 14,
    Bottom = 15,
    BottomLeft = 16,
    BottomRight = 17,
};

/// The zone of a point given in window coordinates, for a window of the
/// given size. The left and top zones are borderWidth pixels wide, the right
/// and bottom ones borderWidth - 1. Corners are tested first, then edges;
/// border zones win over whatever lies beneath them. When resizable is false
/// (a maximised window) no border zone is answered. Only a point outside the
/// border zones is offered to isCaption.
FrameZone frameHitTest(const QPoint &pos, const QSize &size, int borderWidth, bool resizable,
                       const std::function<bool(const QPoint &)> &isCaption);

/// The window edges that a border zone resizes; none for caption and client.
Qt::Edges frameZoneEdges(FrameZone zone);

/// The resize cursor of a border zone; Qt::ArrowCursor for the others.
Qt::CursorShape frameZoneCursor(FrameZone zone);
