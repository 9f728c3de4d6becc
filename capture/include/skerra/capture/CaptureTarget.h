// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace skerra {

// Where a capture reads: under a screen point, or at the text cursor of the focused text
// element (its selection, else its caret), where no screen position is involved.
enum class CaptureTarget { pointer, textCursor };

} // namespace skerra
