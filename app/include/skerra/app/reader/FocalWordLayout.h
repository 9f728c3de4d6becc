// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

class QTextLayout;

namespace skerra {

// Where the current word goes on the word canvas. The whole word is laid out once by the
// text engine in its own direction, so right-to-left words read in order and joined
// letters stay joined; the focal letter (a whole grapheme cluster, counted from the start
// of the word in reading order) is found in that layout by its cursor positions. The word is
// scaled so that neither side of the focal letter comes closer than 8 points to the canvas
// edge (never enlarged), and placed so that the focal letter's centre lies on the canvas's
// vertical centre line and the word is centred vertically.
struct FocalWordLayout {
    // The nominal size of the word, in points (logical pixels).
    static constexpr double nominalSize = 68;
    // The room kept free at each side of a shrunk word.
    static constexpr double margin = 8;

    QString word;
    // The focal cluster: its text and where it stands in `word` (UTF-16 code units).
    QString focal;
    qsizetype focalStart = 0;
    qsizetype focalEnd = 0;
    bool rightToLeft = false;
    // Whether the whole word is drawn in the regular weight: letters that join their
    // neighbours (Arabic and the like) would come apart at a change of font, so there only
    // the colour marks the focal letter.
    bool singleWeight = false;
    // The word laid out at the nominal size, its left edge at x = 0 and its baseline at 0.
    std::shared_ptr<const QTextLayout> text;
    // The factor applied to the nominal size: at most 1.
    double scale = 1;
    // At the drawn size, from the word's left edge: where the focal cluster starts and how
    // wide it is (between its cursor positions), and the width of the whole word.
    double focalLeft = 0;
    double focalWidth = 0;
    double fullWidth = 0;
    // The word's left edge and its top edge in canvas coordinates (y downward), and the
    // baseline its letters sit on.
    double originX = 0;
    double originY = 0;
    double baseline = 0;

    // The font the word is drawn in at the nominal size: the system font, regular for the
    // letters around the focal letter and semibold for the focal letter itself (unless
    // `singleWeight`).
    static QFont nominalFont(QFont::Weight weight);

    // The layout of `word` on a canvas of `canvas` size; an empty word gives an empty layout.
    static FocalWordLayout compute(const QString& word, QSizeF canvas);

    double fontSize() const { return nominalSize * scale; }
    // The part of a canvas of `canvas` size the word's ink can reach: the word's advance
    // widened at each side by a quarter of its size, for letters that reach past their
    // advance, over the canvas's whole height. Empty for an empty layout.
    QRectF drawnArea(QSizeF canvas) const;
    // The distance from the canvas's left edge to the focal letter's centre.
    double focalCentre() const { return originX + focalLeft + focalWidth * 0.5; }
    bool isEmpty() const { return focal.isEmpty(); }
};

} // namespace skerra
