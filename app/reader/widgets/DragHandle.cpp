// SPDX-License-Identifier: GPL-3.0-or-later
#include "DragHandle.h"

#include <QMouseEvent>
#include <QPainter>

namespace skerra {

DragHandle::DragHandle(QWidget* parent)
    : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(20, 20);
    setAccessibleName(tr("Move reader"));
    setToolTip(tr("Drag to move reader"));
    setCursor(Qt::OpenHandCursor);
}

void DragHandle::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void DragHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    // Two columns of three 2 × 2 dots; rows at 5, 10 and 15 points from the bottom.
    for (const double x : {7.0, 12.0}) {
        for (const double fromBottom : {5.0, 10.0, 15.0}) {
            painter.drawRect(QRectF(x, height() - fromBottom - 2, 2, 2));
        }
    }
}

void DragHandle::mousePressEvent(QMouseEvent* event) {
    // The reader view moves the panel from wherever it is dragged, the grip included.
    event->ignore();
}

void DragHandle::mouseReleaseEvent(QMouseEvent* event) {
    event->ignore();
}

} // namespace skerra
