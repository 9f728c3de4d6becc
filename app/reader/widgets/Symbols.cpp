// SPDX-License-Identifier: GPL-3.0-or-later
#include "Symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace skerra::Symbols {

// Draws one glyph by mapping a 12-unit grid onto the largest square centred in the box, then
// stroking or filling shapes given in grid units. Pen widths scale along with the shapes: in a box
// of 24 × 30 the unit is 2 and the 1.5 stroke becomes 3 wide. The painter's state is saved and
// restored around the drawing, so the caller's pen, brush and transform survive.
void paint(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& colour) {
    const double side = std::min(box.width(), box.height());
    // The glyphs are drawn on a 12 × 12 grid scaled to the box.
    const double unit = side / 12;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(unit, unit);
    QPen pen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (symbol) {
    case Symbol::chevronLeft:
        painter.drawPolyline(QPolygonF({{7.5, 2}, {3.5, 6}, {7.5, 10}}));
        break;
    case Symbol::chevronRight:
        painter.drawPolyline(QPolygonF({{4.5, 2}, {8.5, 6}, {4.5, 10}}));
        break;
    case Symbol::play:
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF({{3.5, 1.5}, {10.5, 6}, {3.5, 10.5}}));
        break;
    case Symbol::pause:
        // No outline here, as a 1.5 stroke would widen each 2.6 bar to 4.1 and nearly close the
        // gap between them.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(2.5, 1.5, 2.6, 9), 0.6, 0.6);
        painter.drawRoundedRect(QRectF(6.9, 1.5, 2.6, 9), 0.6, 0.6);
        break;
    case Symbol::restart: {
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc runs
        // from 100° through 280° to 20°, leaving a gap at the upper right for the arrowhead.
        painter.drawArc(QRectF(2, 2, 8, 8), 100 * 16, 280 * 16);
        QPainterPath head;
        head.moveTo(5.2, 0.4);
        head.lineTo(7.6, 2.1);
        head.lineTo(5.2, 3.8);
        painter.drawPath(head);
        break;
    }
    case Symbol::copy:
        painter.drawRoundedRect(QRectF(1.5, 3.5, 6, 7.5), 1, 1);
        // The rear sheet is an open line that leaves out the part behind the front sheet, since
        // the front one is not filled and would not cover it.
        painter.drawPolyline(
            QPolygonF({{4.5, 3.5}, {4.5, 1.5}, {10.5, 1.5}, {10.5, 8.5}, {7.5, 8.5}}));
        break;
    case Symbol::checkmark:
        painter.drawPolyline(QPolygonF({{2, 6.5}, {5, 9.5}, {10.5, 2.5}}));
        break;
    case Symbol::sliders:
        for (const auto& [y, knob] : {std::pair{2.5, 8.0}, {6.0, 4.0}, {9.5, 7.0}}) {
            painter.drawLine(QPointF(1, y), QPointF(11, y));
            painter.setBrush(colour);
            painter.drawEllipse(QPointF(knob, y), 1.2, 1.2);
            painter.setBrush(Qt::NoBrush);
        }
        break;
    case Symbol::xmark:
        painter.drawLine(QPointF(2.5, 2.5), QPointF(9.5, 9.5));
        painter.drawLine(QPointF(9.5, 2.5), QPointF(2.5, 9.5));
        break;
    case Symbol::minus:
        painter.drawLine(QPointF(2, 6), QPointF(10, 6));
        break;
    case Symbol::plus:
        painter.drawLine(QPointF(2, 6), QPointF(10, 6));
        painter.drawLine(QPointF(6, 2), QPointF(6, 10));
        break;
    case Symbol::viewfinder:
        for (const auto& corner :
             {QPolygonF({{1, 4}, {1, 1}, {4, 1}}), QPolygonF({{8, 1}, {11, 1}, {11, 4}}),
              QPolygonF({{11, 8}, {11, 11}, {8, 11}}), QPolygonF({{4, 11}, {1, 11}, {1, 8}})}) {
            painter.drawPolyline(corner);
        }
        // The text lines lie 1.5 apart, so the normal stroke would make them touch; 1.2 leaves 0.3
        // between them. The painter holds its own copy of the pen, so it has to be set again.
        pen.setWidthF(1.2);
        painter.setPen(pen);
        painter.drawLine(QPointF(3.5, 4.5), QPointF(8.5, 4.5));
        painter.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
        painter.drawLine(QPointF(3.5, 7.5), QPointF(6.5, 7.5));
        break;
    }
    painter.restore();
}

} // namespace skerra::Symbols
