// SPDX-License-Identifier: GPL-3.0-or-later
#include "SymbolButton.h"

#include <QPainter>
#include <cmath>

namespace skerra {

// A flat button that draws its symbol itself, in a colour it keeps apart from the widget palette
// after construction. The setters change that state and request a repaint, and the glyph size also
// determines the size hint. It takes no keyboard focus.
SymbolButton::SymbolButton(Symbol symbol, const QString& accessibleName, const QString& toolTip,
                           QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(symbol)
    , colour_(palette().color(QPalette::WindowText)) {
    setAccessibleName(accessibleName);
    setToolTip(toolTip);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
}

void SymbolButton::setSymbol(Symbol symbol) {
    if (symbol != symbol_) {
        symbol_ = symbol;
        update();
    }
}

void SymbolButton::setGlyphSize(double size) {
    glyphSize_ = size;
    updateGeometry();
    update();
}

void SymbolButton::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

QSize SymbolButton::sizeHint() const {
    // Leaves 4 points around the glyph on each side: the default size 11 gives a button of 19 ×
    // 19.
    const int side = static_cast<int>(std::ceil(glyphSize_)) + 8;
    return {side, side};
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor colour = colour_;
    if (!isEnabled()) {
        // Disabled is tested first, so its fainter shade wins over the pressed one.
        colour.setAlphaF(colour.alphaF() * 0.35F);
    } else if (isDown()) {
        colour.setAlphaF(colour.alphaF() * 0.6F);
    }
    const QRectF box(QPointF(0, 0), QSizeF(glyphSize_, glyphSize_));
    Symbols::paint(painter, symbol_, box.translated(QRectF(rect()).center() - box.center()),
                   colour);
}

} // namespace skerra
