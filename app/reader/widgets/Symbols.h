// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace skerra {

// The reader's small line glyphs, drawn with the painter so that they look the same on
// every desktop whatever its icon theme.
enum class Symbol {
    chevronLeft,
    chevronRight,
    play,
    pause,
    restart,
    copy,
    checkmark,
    sliders,
    xmark,
    minus,
    plus,
    viewfinder,
};

namespace Symbols {

// Draws `symbol` in `colour`, centred in `box` and fitted to its smaller side.
void paint(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& colour);

} // namespace Symbols

} // namespace skerra
