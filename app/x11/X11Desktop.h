#pragma once

namespace skerra::X11Desktop {

// Whether a compositing manager draws the desktop (it owns the _NET_WM_CM_S<screen>
// selection), so that translucent windows show what lies behind them. False off X11.
bool compositingManagerRunning();

} // namespace skerra::X11Desktop
