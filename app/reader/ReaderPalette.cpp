// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/ReaderPalette.h"

#include <QGuiApplication>
#include <QPalette>

namespace skerra {

namespace {

// Builds the light and dark palettes from three base colours each, deriving the other two as the
// text colour at 10% and 55% opacity, and tells from the application's palette whether the desktop
// is dark.
QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

ReaderPalette make(QColor card, QColor text, QColor accent) {
    return ReaderPalette{card, text, accent, withAlpha(text, 0.1), withAlpha(text, 0.55)};
}

} // namespace

ReaderPalette ReaderPalette::light() {
    return make(QColor::fromRgbF(0.98F, 0.97F, 0.95F), QColor::fromRgbF(0.17F, 0.18F, 0.17F),
                QColor::fromRgbF(0.57F, 0.31F, 0.13F));
}

ReaderPalette ReaderPalette::dark() {
    return make(QColor::fromRgbF(0.13F, 0.14F, 0.14F), QColor::fromRgbF(0.92F, 0.92F, 0.92F),
                QColor::fromRgbF(0.91F, 0.65F, 0.40F));
}

bool ReaderPalette::desktopIsDark() {
    const QPalette palette = QGuiApplication::palette();
    // Dark means a window background darker than its text; equal lightness counts as light.
    return palette.color(QPalette::Window).lightnessF() <
           palette.color(QPalette::WindowText).lightnessF();
}

} // namespace skerra
