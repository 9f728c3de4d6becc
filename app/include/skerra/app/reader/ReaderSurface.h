// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"

#include <functional>
#include <memory>

namespace skerra {

class ReadingModel;

// The reader panel as the controller drives it.
class ReaderSurface {
public:
    virtual ~ReaderSurface() = default;

    virtual bool isVisible() const = 0;
    // Sizes and places the panel near `near` (desktop coordinates, y down), shows it without
    // taking the focus, and tells the model it is presented.
    virtual void present(Point near) = 0;
    // Hides the panel and nothing else.
    virtual void hide() = 0;

    // Called after the panel hid itself (Escape); installed by the controller.
    std::function<void()> onDismiss;
};

// The reader view's actions, provided by the controller.
struct ReaderActions {
    std::function<void()> dismiss;
    std::function<void()> enableAccess;
    std::function<void()> copyReadText;
    // The notice's "Make readable" for a Chromium-based application.
    std::function<void()> makeReadable;
};

// Makes the panel with its view on the model; called once, on first use.
using ReaderFactory =
    std::function<std::unique_ptr<ReaderSurface>(ReadingModel& model, ReaderActions actions)>;

} // namespace skerra
