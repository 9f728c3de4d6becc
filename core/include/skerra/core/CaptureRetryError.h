// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace skerra {

// The retry loop's own failure: the time budget was used up before an attempt could start.
// It has no text of its own; callers that show it present it as an unavailable capture.
enum class CaptureRetryError {
    timedOut,
};

} // namespace skerra
