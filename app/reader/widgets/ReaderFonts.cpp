// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReaderFonts.h"

#include <QFontDatabase>

namespace skerra::ReaderFonts {

QFont system(double size, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(static_cast<int>(size));
    font.setWeight(weight);
    return font;
}

QFont tabular(double size, QFont::Weight weight) {
    // The desktop's system fonts (DejaVu Sans, Liberation Sans, Noto Sans) draw their digits
    // at one width by default; Qt 6.4 cannot ask for the OpenType "tnum" feature.
    return system(size, weight);
}

} // namespace skerra::ReaderFonts
