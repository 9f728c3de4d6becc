// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutlineWindow.h"

#include "x11/X11Desktop.h"

#include <QPainter>
#include <QPainterPath>

namespace skerra {

namespace {

// Draws a rounded frame along the window's edges, in a top-level window that takes neither focus
// nor input. The constructor makes the background transparent, painting strokes the frame, and
// each resize recomputes the mask so that the shape fits the new size. Stroke and mask work from
// the same two constants and have to change together.
constexpr double lineWidth = 2;
constexpr double radius = 5;

} // namespace

OutlineWindow::OutlineWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                           Qt::X11BypassWindowManagerHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowTitle(tr("Skerra Outline"));
}

void OutlineWindow::updateMask() {
    if (X11Desktop::compositingManagerRunning()) {
        // A mask set while no compositing manager ran would go on clipping the window, so it is
        // removed.
        clearMask();
        return;
    }
    // The 2-point line with its rounded corners, and nothing inside it.
    const auto rounded = [](const QRectF& frame, double cornerRadius) {
        QPainterPath path;
        path.addRoundedRect(frame, cornerRadius, cornerRadius);
        return QRegion(path.toFillPolygon().toPolygon());
    };
    const QRectF outer(rect());
    // The stroke's centre line has radius 5 and reaches 1 point to either side, so its outer edge
    // curves with radius 6 and its inner edge with radius 4.
    setMask(rounded(outer, radius + 1)
                .subtracted(rounded(outer.adjusted(lineWidth, lineWidth, -lineWidth, -lineWidth),
                                    radius - 1)));
}

void OutlineWindow::resizeEvent(QResizeEvent*) {
    updateMask();
}

void OutlineWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor orange = QColor::fromRgbF(1.0F, 0.584F, 0.0F);
    orange.setAlphaF(0.75F);
    QPen pen(orange, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The stroke's centre line lies 1 point inside the window edge, so the 2-point line
    // touches the edge.
    const QRectF line = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.drawRoundedRect(line, radius, radius);
}

} // namespace skerra
