#include "skerra/app/reader/FocalWordLayout.h"

#include "skerra/core/FocalPoint.h"
#include "skerra/core/Graphemes.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <algorithm>
#include <string_view>

namespace skerra {

QFont FocalWordLayout::nominalFont(QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(static_cast<int>(nominalSize));
    font.setWeight(weight);
    // Unhinted outlines keep every advance at its exact fractional width, so the measured
    // widths are the drawn ones at any scale.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

FocalWordLayout FocalWordLayout::compute(const QString& word, QSizeF canvas) {
    FocalWordLayout layout;
    if (word.isEmpty()) {
        return layout;
    }
    const std::u16string_view text(reinterpret_cast<const char16_t*>(word.utf16()),
                                   static_cast<std::size_t>(word.size()));
    const std::vector<std::size_t> bounds = Graphemes::boundaries(text);
    const std::size_t clusters = bounds.size() - 1;
    const auto focalIndex =
        std::min(static_cast<std::size_t>(FocalPoint::index(text)), clusters - 1);
    const auto focalStart = static_cast<qsizetype>(bounds[focalIndex]);
    const auto focalEnd = static_cast<qsizetype>(bounds[focalIndex + 1]);
    layout.prefix = word.left(focalStart);
    layout.focal = word.mid(focalStart, focalEnd - focalStart);
    layout.suffix = word.mid(focalEnd);

    const QFontMetricsF regular(nominalFont(QFont::Normal));
    const QFontMetricsF semibold(nominalFont(QFont::DemiBold));
    const double prefixWidth = regular.horizontalAdvance(layout.prefix);
    const double focalWidth = semibold.horizontalAdvance(layout.focal);
    const double suffixWidth = regular.horizontalAdvance(layout.suffix);
    const double fullWidth = prefixWidth + focalWidth + suffixWidth;

    const double centreOffset = prefixWidth + focalWidth * 0.5;
    const double half = std::max(canvas.width() * 0.5 - margin, 1.0);
    const double leftScale = half / std::max(centreOffset, 1.0);
    const double rightExtent = fullWidth - centreOffset;
    const double rightScale = rightExtent >= 1 ? half / rightExtent : half;
    layout.scale = std::min({1.0, leftScale, rightScale});

    // Unhinted metrics scale linearly, so the widths at the drawn size are these times the
    // scale, and the word is drawn by scaling the nominal fonts.
    layout.prefixWidth = prefixWidth * layout.scale;
    layout.focalWidth = focalWidth * layout.scale;
    layout.fullWidth = fullWidth * layout.scale;
    const double ascent = std::max(regular.ascent(), semibold.ascent()) * layout.scale;
    const double descent = std::max(regular.descent(), semibold.descent()) * layout.scale;
    layout.originX = canvas.width() * 0.5 - layout.prefixWidth - layout.focalWidth * 0.5;
    layout.originY = canvas.height() * 0.5 - (ascent + descent) * 0.5;
    layout.baseline = layout.originY + ascent;
    return layout;
}

} // namespace skerra
