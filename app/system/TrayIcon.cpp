// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrayIcon.h"

#include <QPainter>
#include <QPixmap>

namespace skerra::TrayIcon {

namespace {

// The card of share/icons/skerra.svg on a 64-unit grid, drawn at `size` pixels.
QPixmap paint(int size, const QColor& ink) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(QPen(ink, 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(5, 14, 54, 36), 9, 9);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(QRectF(15, 29, 34, 6), 3, 3);
    painter.drawRoundedRect(QRectF(29.5, 6, 5, 14), 2.5, 2.5);
    painter.drawRoundedRect(QRectF(29.5, 44, 5, 14), 2.5, 2.5);
    return pixmap;
}

} // namespace

QIcon make() {
    QIcon themed = QIcon::fromTheme(QStringLiteral("skerra"));
    if (!themed.isNull() && !themed.availableSizes().isEmpty()) {
        themed.setIsMask(true);
        return themed;
    }
    QIcon icon;
    // Light ink: tray bars are dark on most X11 desktops.
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        icon.addPixmap(paint(size, QColor(235, 235, 235)));
    }
    icon.setIsMask(true);
    return icon;
}

} // namespace skerra::TrayIcon
