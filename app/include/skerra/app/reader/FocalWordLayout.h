#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

namespace skerra {

// Where the current word goes on the word canvas: split around its focal letter, scaled so
// that neither side of the focal letter comes closer than 8 points to the canvas edge (never
// enlarged), and placed so that the focal letter's centre lies on the canvas's vertical
// centre line and the word is centred vertically.
struct FocalWordLayout {
    // The nominal size of the word, in points (logical pixels).
    static constexpr double nominalSize = 68;
    // The room kept free at each side of a shrunk word.
    static constexpr double margin = 8;

    QString prefix;
    QString focal;
    QString suffix;
    // The factor applied to the nominal size: at most 1.
    double scale = 1;
    // At the drawn size: the widths of the prefix (regular) and of the focal letter
    // (semibold), and of the whole word.
    double prefixWidth = 0;
    double focalWidth = 0;
    double fullWidth = 0;
    // The word's left edge and its top edge in canvas coordinates (y downward), and the
    // baseline its letters sit on.
    double originX = 0;
    double originY = 0;
    double baseline = 0;

    // The font the word is drawn in at the nominal size: the system font, regular for the
    // letters around the focal letter and semibold for the focal letter itself.
    static QFont nominalFont(QFont::Weight weight);

    // The layout of `word` on a canvas of `canvas` size; an empty word gives an empty layout.
    static FocalWordLayout compute(const QString& word, QSizeF canvas);

    double fontSize() const { return nominalSize * scale; }
    // The distance from the canvas's left edge to the focal letter's centre.
    double focalCentre() const { return originX + prefixWidth + focalWidth * 0.5; }
    bool isEmpty() const { return focal.isEmpty(); }
};

} // namespace skerra
