// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CaptureOutcome.h"
#include "skerra/capture/CaptureRequest.h"
#include "skerra/capture/ElementAccess.h"
#include "skerra/capture/SelectionStrategies.h"
#include "skerra/core/ElementRole.h"

#include <cstdint>
#include <optional>
#include <string>

namespace skerra {

// A capture at the text cursor: the focused element of the focused application, its
// selection when it holds one (automatic scope), else the passage at its caret in the
// request's scope, cut out of the element's text by the same resolvers as under the pointer.
// Nothing is located on screen, so it works where the accessibility service reports no
// screen coordinates. Runs on the capture worker; all reads go through `access`.
class TextCursorCapture {
public:
    TextCursorCapture(ElementAccess& access, std::int32_t ownProcessID)
        : access_(access)
        , ownProcessID_(ownProcessID)
        , selection_(access) {}

    CaptureOutcome run(const CaptureRequest& request);

private:
    // The passage at `caret` in `value` for the request's scope; an error when there is none.
    // A long text area's paragraph at the caret, read from a window around it, where the
    // window settles what `atCaret` gives as a paragraph; nothing otherwise.
    std::optional<CapturedText> paragraphInWindow(const CaptureRequest& request,
                                                  std::int64_t caret);
    CaptureOutcome atCaret(const CaptureRequest& request, const std::u16string& value,
                           std::int64_t caret);
    CaptureOutcome paragraphStack(const std::u16string& value, std::int64_t caret,
                                  std::int64_t count);
    CapturedText make(std::u16string text, const Rect& bounds, std::string method,
                      std::int64_t blockCount);
    CaptureOutcome failure(CaptureError error);

    ElementAccess& access_;
    std::int32_t ownProcessID_;
    SelectionStrategies selection_;

    ax::Element focused_;
    ElementRole role_ = ElementRole::unknown;
    std::int32_t pid_ = 0;
};

} // namespace skerra
