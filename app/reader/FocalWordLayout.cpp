// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/FocalWordLayout.h"

#include "skerra/core/FocalPoint.h"
#include "skerra/core/Graphemes.h"

#include <QFontDatabase>
#include <QTextLayout>
#include <algorithm>
#include <string_view>
#include <unicode/uchar.h>

namespace skerra {

namespace {

// Whether a letter of `word` changes its shape to join its neighbours (Arabic, Syriac,
// N'Ko, Mongolian and the like).
bool joins(const QString& word) {
    // Code points rather than UTF-16 units are tested, so a letter stored as a surrogate pair is
    // looked up whole.
    for (const char32_t c : word.toUcs4()) {
        switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_JOINING_TYPE)) {
        case U_JT_DUAL_JOINING:
        case U_JT_RIGHT_JOINING:
        case U_JT_LEFT_JOINING:
        case U_JT_JOIN_CAUSING:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

QFont FocalWordLayout::nominalFont(QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(static_cast<int>(nominalSize));
    font.setWeight(weight);
    // Unhinted outlines keep every advance at its exact fractional width, so the measured
    // widths are the drawn ones at any scale.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without pair kerning a letter's advance does not depend on which letter stands next to it.
    font.setKerning(false);
    return font;
}

// Lays the word out once at the nominal size, measures the focal cluster there, then derives the
// scale and origin that put the cluster's centre at the middle of the canvas. The stored widths
// are in drawn units, while `text` stays unscaled.
FocalWordLayout FocalWordLayout::compute(const QString& word, QSizeF canvas) {
    FocalWordLayout layout;
    if (word.isEmpty()) {
        return layout;
    }
    const std::u16string_view view(reinterpret_cast<const char16_t*>(word.utf16()),
                                   static_cast<std::size_t>(word.size()));
    const std::vector<std::size_t> bounds = Graphemes::boundaries(view);
    // The boundaries include both ends: {0, 1, 3} means two clusters, and index 1 covers units 1
    // to 3. The clamp below keeps `focalIndex + 1` inside the list.
    const std::size_t clusters = bounds.size() - 1;
    const auto focalIndex =
        std::min(static_cast<std::size_t>(FocalPoint::index(view)), clusters - 1);
    layout.word = word;
    layout.focalStart = static_cast<qsizetype>(bounds[focalIndex]);
    layout.focalEnd = static_cast<qsizetype>(bounds[focalIndex + 1]);
    layout.focal = word.mid(layout.focalStart, layout.focalEnd - layout.focalStart);
    layout.rightToLeft = word.isRightToLeft();
    layout.singleWeight = joins(word);

    auto text = std::make_shared<QTextLayout>(word, nominalFont(QFont::Normal));
    // AlignAbsolute stops Qt from mirroring the left alignment for right-to-left words.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(layout.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    text->setTextOption(option);
    if (!layout.singleWeight) {
        QTextCharFormat semibold;
        semibold.setFont(nominalFont(QFont::DemiBold));
        text->setFormats({QTextLayout::FormatRange{
            static_cast<int>(layout.focalStart),
            static_cast<int>(layout.focalEnd - layout.focalStart), semibold}});
    }
    text->beginLayout();
    QTextLine line = text->createLine();
    line.setLineWidth(1e6);
    text->endLayout();
    // The edges are read before setPosition moves the line, because `left` is only valid in the
    // line's present coordinates.
    const double left = line.naturalTextRect().left();
    const double fullWidth = line.naturalTextWidth();
    const double start = line.cursorToX(static_cast<int>(layout.focalStart)) - left;
    const double end = line.cursorToX(static_cast<int>(layout.focalEnd)) - left;
    // Put the line's left edge at x = 0 and its baseline at y = 0.
    line.setPosition(QPointF(-left, -line.ascent()));
    // In right-to-left text the cluster starts at its right edge: start 30 and end 20 give left 20
    // and width 10.
    const double focalLeft = std::min(start, end);
    const double focalWidth = std::abs(end - start);

    const double centreOffset = focalLeft + focalWidth * 0.5;
    // Each side of the focal centre must fit in `half`. With half 100, centre offset 50 and full
    // width 300, the left allows 2 and the right 100 / 250 = 0.4, so the scale is 0.4. The floor
    // of 1 keeps the scale positive on a very narrow canvas.
    const double half = std::max(canvas.width() * 0.5 - margin, 1.0);
    const double leftScale = half / std::max(centreOffset, 1.0);
    const double rightExtent = fullWidth - centreOffset;
    const double rightScale = rightExtent >= 1 ? half / rightExtent : half;
    layout.scale = std::min({1.0, leftScale, rightScale});

    // Unhinted metrics scale linearly, so the widths at the drawn size are these times the
    // scale, and the word is drawn by scaling the nominal layout.
    layout.focalLeft = focalLeft * layout.scale;
    layout.focalWidth = focalWidth * layout.scale;
    layout.fullWidth = fullWidth * layout.scale;
    const double ascent = line.ascent() * layout.scale;
    const double descent = line.descent() * layout.scale;
    // On a canvas 400 wide, focal left 30 and width 20 give an origin of 160, so the cluster spans
    // 190 to 210.
    layout.originX = canvas.width() * 0.5 - layout.focalLeft - layout.focalWidth * 0.5;
    layout.originY = canvas.height() * 0.5 - (ascent + descent) * 0.5;
    layout.baseline = layout.originY + ascent;
    layout.text = std::move(text);
    return layout;
}

// Widens the word's advance box by a quarter of the font size on each side, for ink that overhangs
// it, and takes the full canvas height.
QRectF FocalWordLayout::drawnArea(QSizeF canvas) const {
    if (isEmpty()) {
        return {};
    }
    const double reach = fontSize() * 0.25;
    return {originX - reach, 0, fullWidth + 2 * reach, canvas.height()};
}

} // namespace skerra
