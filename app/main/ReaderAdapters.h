// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/reader/ReaderPanel.h"
#include "skerra/app/reader/ReaderSurface.h"
#include "skerra/app/reader/SourceHighlight.h"
#include "skerra/app/reader/SourceOutline.h"
#include "skerra/app/sound/TickPlayer.h"
#include "skerra/app/sound/WordTickSound.h"
#include "skerra/app/system/CompositorEye.h"
#include "skerra/app/system/QtDesktop.h"

#include <memory>

namespace skerra {

// The reader panel as the controller drives it.
class ReaderPanelSurface final : public ReaderSurface {
public:
    // Connects the panel's dismissal to onDismiss, which is looked up when the signal comes, so it
    // may be assigned after construction. The connection holds this adapter's address and ends
    // with the panel it owns.
    explicit ReaderPanelSurface(std::unique_ptr<ReaderPanel> panel);
    bool isVisible() const override { return panel_->isVisible(); }
    void present(Point near) override;
    void hide() override { panel_->hide(); }

private:
    std::unique_ptr<ReaderPanel> panel_;
};

class HighlightOutline final : public SourceOutline {
public:
    explicit HighlightOutline(SourceHighlight& highlight)
        : highlight_(highlight) {}
    void show(const Rect& rect) override { highlight_.show(rect); }

private:
    // Borrowed: the highlight must outlive this adapter, so main declares it first.
    SourceHighlight& highlight_;
};

// The outline drawn by the compositor through Skerra's part in it (a Wayland session), in the
// compositor's layout.
class CompositorOutline final : public SourceOutline {
public:
    CompositorOutline(CompositorEye& eye, const QtDesktop& desktop)
        : eye_(eye)
        , desktop_(desktop) {}
    void show(const Rect& rect) override { eye_.showOutline(desktop_.accessibilityRect(rect)); }

private:
    CompositorEye& eye_;
    const QtDesktop& desktop_;
};

// Where captured rectangles are not in screen coordinates (a Wayland session) nothing is
// outlined.
class NoOutline final : public SourceOutline {
public:
    void show(const Rect&) override {}
};

// Passes ticks on to a borrowed WordTickSound, which must outlive it.
class TickSoundPlayer final : public TickPlayer {
public:
    explicit TickSoundPlayer(WordTickSound& sound)
        : sound_(sound) {}
    void prepare() override { sound_.prepare(); }
    void play(ReadingTick tick) override { sound_.play(tick); }
    // The deadline is on the steady clock, not the boot clock of the scheduler's timers; the two
    // time points are not interchangeable.
    void playAt(ReadingTick tick, std::chrono::steady_clock::time_point deadline) override {
        sound_.playAt(tick, deadline);
    }
    void withdraw() override { sound_.withdraw(); }
    // Stopping maps to pause(), leaving the sound object in place for later ticks.
    void stop() override { sound_.pause(); }

private:
    WordTickSound& sound_;
};

} // namespace skerra
