// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace skerra::X11Desktop {

// Whether a compositing manager draws the desktop (it owns the _NET_WM_CM_S<screen>
// selection), so that translucent windows show what lies behind them. False off X11.
bool compositingManagerRunning();

// Whether the X display named by DISPLAY accepts a connection; needs no application object.
bool canConnect();

// Lets the application's connection to the X server hold as much unsent data as the system
// allows. A new word's image is sent whole, tens of kilobytes, and a connection that holds
// less than four times that makes every repaint wait for the server to read it: a wake-up
// of the main thread a word. Does nothing off X11.
void widenSendBuffer();

} // namespace skerra::X11Desktop
