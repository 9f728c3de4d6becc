// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// What the X server says about focus and windows, for the reader's desktop tests. Kept apart
// from the tests because Xlib's macros clash with GoogleTest's names.
namespace skerra::testing::DesktopX11 {

// The window that has the keyboard focus (0 for none).
unsigned long inputFocus();
// The top-level window that takes the pointer where it is now (input-transparent windows are
// passed over); 0 over the bare root window.
unsigned long windowUnderPointer();
// A window's WM_NAME; empty when it has none.
std::string windowName(unsigned long window);
// Sets the root window's _NET_ACTIVE_WINDOW, as a window manager does when it activates a
// window.
void announceActiveWindow(unsigned long window);

// Another client's passive grab of Alt+Space on the root window (as many window managers
// hold it), made on a connection of its own and given back when this ends.
class AltSpaceHolder {
public:
    AltSpaceHolder();
    ~AltSpaceHolder();
    AltSpaceHolder(const AltSpaceHolder&) = delete;
    AltSpaceHolder& operator=(const AltSpaceHolder&) = delete;

private:
    void* display_;
};

} // namespace skerra::testing::DesktopX11
