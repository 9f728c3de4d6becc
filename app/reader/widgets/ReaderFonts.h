// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace skerra::ReaderFonts {

// The system font at `size` points (logical pixels) and `weight`.
QFont system(double size, QFont::Weight weight = QFont::Normal);
// The same with digits of equal width, for numbers that change while shown.
QFont tabular(double size, QFont::Weight weight = QFont::Normal);

} // namespace skerra::ReaderFonts
