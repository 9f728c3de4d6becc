// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/shortcut/GlobalShortcut.h"

#include "system/Logging.h"
#include "skerra/app/shortcut/ShortcutStatus.h"

#include <utility>

namespace skerra {

namespace {

// Turns two ways of holding a shortcut, a grabbed hot key and a chord of modifiers alone, into one
// pair of press and release callbacks. Monitor events arrive in hotKeyEvent() and modifierEvent(),
// and both report held or let go through update(), which calls back only when the combined state
// in sources_ changes. The chord counts as held once a delayed task, or the hot key itself,
// activates it.
const char* caseName(ShortcutSources::Source source) {
    return source == ShortcutSources::Source::hotKey ? "hotKey" : "modifierChord";
}

} // namespace

// Monitor and scheduler are kept by reference, so both must outlive this object: the destructor
// still calls the monitor.
GlobalShortcut::GlobalShortcut(ShortcutMonitor& monitor, Scheduler& scheduler,
                               std::function<void()> onPress, std::function<void()> onRelease)
    : monitor_(monitor)
    , scheduler_(scheduler)
    , onPress_(std::move(onPress))
    , onRelease_(std::move(onRelease)) {}

GlobalShortcut::~GlobalShortcut() {
    // The monitor's callbacks and the arming task capture this, so they have to be gone before the
    // members are.
    unregister();
}

ShortcutStatus GlobalShortcut::registerShortcut(bool modifiersOnly) {
    unregister();
    if (modifiersOnly) {
        monitor_.onKeyboardEvent = [this](const KeyboardEvent& event) {
            modifierEvent(event);
        };
        watching_ = monitor_.watchModifiers() == ShortcutStatus::ok;
        if (!watching_) {
            monitor_.onKeyboardEvent = nullptr;
        }
    }
    // The hot key is tried even when watching the modifiers failed, and its error takes
    // precedence. A result other than ok can therefore leave one of the two sources working until
    // unregister().
    if (const ShortcutStatus status = registerHotKey(); status != ShortcutStatus::ok) {
        return status;
    }
    if (modifiersOnly && !watching_) {
        return ShortcutStatus::notHandled;
    }
    return ShortcutStatus::ok;
}

ShortcutStatus GlobalShortcut::registerHotKey() {
    monitor_.onHotKey = [this](bool pressed) {
        hotKeyEvent(pressed);
    };
    const ShortcutStatus status = monitor_.grabHotKey();
    hotKeyRegistered_ = status == ShortcutStatus::ok;
    if (!hotKeyRegistered_) {
        monitor_.onHotKey = nullptr;
    }
    return status;
}

void GlobalShortcut::unregister() {
    // Cancelled first, so that a chord still waiting out its delay cannot become active after the
    // reset below.
    armingTask_.cancel();
    if (watching_) {
        monitor_.stopWatchingModifiers();
        watching_ = false;
    }
    monitor_.onKeyboardEvent = nullptr;
    modifierState_ = ModifierChord{};
    // Cleared without going through update(), so a shortcut held at this moment ends without a
    // call to onRelease_.
    sources_ = ShortcutSources{};
    if (hotKeyRegistered_) {
        monitor_.releaseHotKey();
        hotKeyRegistered_ = false;
    }
    monitor_.onHotKey = nullptr;
}

void GlobalShortcut::hotKeyEvent(bool pressed) {
    update(ShortcutSources::Source::hotKey, pressed);
    if (!pressed) {
        return;
    }
    armingTask_.cancel();
    // The hot key pressed on an armed chord makes the chord active at once: reading then
    // lasts until Control or Alt is let go, not only until Space is.
    if (modifierState_.activate()) {
        update(ShortcutSources::Source::modifierChord, true);
    }
}

void GlobalShortcut::modifierEvent(const KeyboardEvent& event) {
    ModifierChord::Action action = ModifierChord::Action::none;
    if (event.kind == KeyboardEvent::Kind::modifiersChanged) {
        action = modifierState_.flagsChanged(event.control, event.alt, event.other);
    } else if (ShortcutSources::belongsToSpaceShortcut(event.isSpace, event.control, event.alt)) {
        return; // the hot key's own Space does not spoil the chord
    } else {
        action = modifierState_.keyPressed();
    }

    switch (action) {
    case ModifierChord::Action::arm:
        // The chord is reported only if activate() still accepts it when the delay ends.
        armingTask_ = scheduler_.scheduleAfter(armingDelay, nullptr, [this] {
            if (modifierState_.activate()) {
                update(ShortcutSources::Source::modifierChord, true);
            }
        });
        break;
    case ModifierChord::Action::cancel:
        armingTask_.cancel();
        break;
    case ModifierChord::Action::release:
        armingTask_.cancel();
        update(ShortcutSources::Source::modifierChord, false);
        break;
    case ModifierChord::Action::none:
        break;
    }
}

void GlobalShortcut::update(ShortcutSources::Source source, bool held) {
    switch (sources_.set(source, held)) {
    case ShortcutSources::Transition::none:
        return;
    case ShortcutSources::Transition::press:
        // Names the source that tipped the combined state, so a press logged as hotKey may end
        // with a release logged as modifierChord.
        qCInfo(lcShortcut, "Shortcut pressed: %s", caseName(source));
        if (onPress_) {
            onPress_();
        }
        return;
    case ShortcutSources::Transition::release:
        qCInfo(lcShortcut, "Shortcut released: %s", caseName(source));
        if (onRelease_) {
            onRelease_();
        }
        return;
    }
}

} // namespace skerra
