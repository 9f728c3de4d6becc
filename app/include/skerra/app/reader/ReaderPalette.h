// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QWidget;

namespace skerra {

// The reader's colours in the light and the dark appearance.
struct ReaderPalette {
    QColor card;
    QColor text;
    QColor accent;
    QColor border;
    QColor secondary;

    static ReaderPalette light();
    static ReaderPalette dark();
    static ReaderPalette forScheme(bool dark) { return dark ? ReaderPalette::dark() : light(); }

    // Whether the desktop's colours are dark: the window background of the application's
    // palette is darker than its text.
    static bool desktopIsDark();
};

} // namespace skerra
