// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/timing/Scheduler.h"
#include "skerra/app/timing/TimerHandle.h"
#include "skerra/core/Geometry.h"

#include <QObject>
#include <QRect>
#include <memory>
#include <optional>
#include <span>

namespace skerra {

class OutlineWindow;

// Briefly outlines the captured text in the source application: a click-through orange
// frame around the text's bounds, removed 0.45 s later. At most one outline shows at a time.
// Main thread only.
class SourceHighlight final : public QObject {
    Q_OBJECT
public:
    static constexpr auto lifetime = std::chrono::milliseconds(450);

    explicit SourceHighlight(Scheduler& scheduler, QObject* parent = nullptr);
    ~SourceHighlight() override;

    // Outlines `bounds`, given in desktop coordinates (logical pixels, origin at the top-left
    // of the primary screen, y downward: the capture's coordinates). Hides the previous
    // outline first; an empty rectangle, or one on no screen, shows nothing.
    void show(const Rect& bounds);

    // The window frame for `bounds` on screens with these frames: the part of `bounds` on the
    // screens' union, grown by 3 points on every side; nothing when no such part exists.
    static std::optional<Rect> outlineFrame(const Rect& bounds, std::span<const Rect> screens);

    // The outline on screen, if one is showing.
    std::optional<QRect> visibleOutline() const;

private:
    void hide();

    Scheduler& scheduler_;
    std::unique_ptr<OutlineWindow> panel_;
    TimerHandle hideTask_;
};

} // namespace skerra
