// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Symbols.h"

#include <QAbstractButton>

namespace skerra {

// A button without bezel that shows one symbol in its foreground colour, with a tooltip and
// an accessible name.
class SymbolButton final : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(Symbol symbol, const QString& accessibleName, const QString& toolTip,
                 QWidget* parent = nullptr);

    Symbol symbol() const { return symbol_; }
    void setSymbol(Symbol symbol);
    // The height of the drawn glyph, in points.
    void setGlyphSize(double size);
    void setColour(const QColor& colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_;
    double glyphSize_ = 11;
    QColor colour_;
};

} // namespace skerra
