// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace skerra {

// The tray icon: the installed theme icon "skerra" when the desktop can draw it, else the
// same monochrome reader card painted here, so the icon never depends on an SVG renderer.
namespace TrayIcon {
QIcon make();
} // namespace TrayIcon

} // namespace skerra
