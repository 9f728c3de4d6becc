// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace skerra {

// The user-visible texts that name the reading shortcut, which depend on the reading mode.
namespace ShortcutTexts {

// "hold Control and Alt", "hold Control, Alt and Space" or "press Control, Alt and Space".
QString phrase(bool pushToRead, bool modifierOnly);
// The tray icon's tooltip: "Skerra · hold Control–Alt" or "Skerra · Control–Alt–Space".
QString tooltip(bool pushToRead, bool modifierOnly);
// The tooltip where there is no pointer reading (a Wayland session), which names no key:
// none is taken there.
QString tooltipAtTextCursor();
// The four paragraphs of the welcome passage, ending with the shortcut phrase and a full stop.
QString welcomeSample(bool pushToRead, bool modifierOnly);
// The welcome passage where there is no pointer reading (a Wayland session): it tells the
// user to bind `skerra --read-focus` to a key of the desktop.
QString welcomeSampleAtTextCursor();

} // namespace ShortcutTexts

} // namespace skerra
