// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace skerra::X11Desktop {

// Whether a compositing manager draws the desktop (it owns the _NET_WM_CM_S<screen>
// selection), so that translucent windows show what lies behind them. False off X11.
bool compositingManagerRunning();

// Whether the X display named by DISPLAY accepts a connection; needs no application object.
bool canConnect();

} // namespace skerra::X11Desktop
