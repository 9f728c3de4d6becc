// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/SourceHighlight.h"

#include "OutlineWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <vector>

namespace skerra {

namespace {

// Briefly outlines a region of the screen. show() clips the region to the desktop through
// outlineFrame(), places a window around the result and schedules hide() on the scheduler. The
// window is created at the first outline and reused afterwards.
constexpr double growth = 3;

std::vector<Rect> screenFrames() {
    std::vector<Rect> frames;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect frame = screen->geometry();
        frames.push_back(Rect{static_cast<double>(frame.x()), static_cast<double>(frame.y()),
                              static_cast<double>(frame.width()),
                              static_cast<double>(frame.height())});
    }
    return frames;
}

} // namespace

SourceHighlight::SourceHighlight(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , scheduler_(scheduler) {}

SourceHighlight::~SourceHighlight() = default;

std::optional<Rect> SourceHighlight::outlineFrame(const Rect& bounds,
                                                  std::span<const Rect> screens) {
    if (bounds.isEmpty()) {
        return std::nullopt;
    }
    Rect desktop = Rect::null();
    for (const Rect& screen : screens) {
        desktop = desktop.united(screen);
    }
    const Rect visible = bounds.intersection(desktop);
    if (visible.isNull() || visible.isEmpty()) {
        return std::nullopt;
    }
    // Negative insets enlarge the frame: 200 × 50 at (100, 100) becomes 206 × 56 at (97, 97).
    // Growing after the clipping keeps the margin at screen edges too.
    return visible.insetBy(-growth, -growth);
}

void SourceHighlight::show(const Rect& bounds) {
    // A hide still pending from an earlier call would otherwise cut the new outline short.
    hideTask_.cancel();
    // Hidden before the frame is known, so that bounds with nothing visible leave no old outline
    // behind.
    hide();
    const std::vector<Rect> screens = screenFrames();
    const std::optional<Rect> frame = outlineFrame(bounds, screens);
    if (!frame) {
        return;
    }
    if (!panel_) {
        panel_ = std::make_unique<OutlineWindow>();
    }
    // toAlignedRect() rounds outwards, so fractional bounds stay fully enclosed.
    panel_->setGeometry(
        QRectF(frame->minX(), frame->minY(), frame->width(), frame->height()).toAlignedRect());
    panel_->updateMask();
    panel_->show();
    panel_->raise();
    hideTask_ = scheduler_.scheduleAfter(lifetime, this, [this] { hide(); });
}

void SourceHighlight::hide() {
    if (panel_) {
        panel_->hide();
    }
}

std::optional<QRect> SourceHighlight::visibleOutline() const {
    if (panel_ && panel_->isVisible()) {
        return panel_->geometry();
    }
    return std::nullopt;
}

} // namespace skerra
