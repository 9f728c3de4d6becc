// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/x11/X11ShortcutMonitor.h"

#include "skerra/app/shortcut/ShortcutStatus.h"
#include "skerra/x11/X11Display.h"
#include "skerra/x11/X11ErrorTrap.h"
#include "skerra/x11/X11EventData.h"
#include "skerra/x11/X11ModifierMap.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace skerra {

namespace {

using x11::DisplayHandle;
using x11::X11ErrorTrap;

constexpr unsigned int hotKeyModifiers = ControlMask | Mod1Mask;
constexpr std::uint8_t controlBit = ControlMask;
constexpr std::uint8_t altBit = Mod1Mask;
// Shift, Super and AltGr spoil the bare chord.
constexpr std::uint8_t otherBits = ShiftMask | Mod4Mask | Mod5Mask;

} // namespace

// Everything Xlib-related behind the monitor. grab() and ungrab() handle the hot key,
// selectRawKeys() the modifier watch, and both feed from one connection through processEvents(),
// dispatch() and the owner's callbacks.
struct X11ShortcutMonitor::State {
    X11ShortcutMonitor& owner;
    DisplayHandle display;
    Window root = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    QMetaObject::Connection aboutToBlock;

    KeySym hotKeySym = XK_space;
    KeyCode hotKeyCode = 0;
    // The modifier bits each key code sets, from the modifier map.
    std::array<std::uint8_t, 256> modifierBits{};
    // Every combination of the lock modifiers; the hot key is grabbed once with each.
    std::vector<unsigned int> lockCombinations{0};

    bool grabbed = false;
    // Set from the press reported to onHotKey until its release; empty while the hot key is up.
    std::optional<KeyCode> hotKeyDown;

    int inputOpcode = -1;
    bool watching = false;
    std::array<bool, 256> held{};

    explicit State(X11ShortcutMonitor& monitor)
        : owner(monitor) {}

    void readKeyboardMap();
    ShortcutStatus grab();
    void ungrab();
    ShortcutStatus selectRawKeys(bool on);
    void processEvents();
    void dispatch(XEvent& event);
    void rawKey(KeyCode code, bool pressed);
    KeyboardEvent heldModifiers(KeyboardEvent::Kind kind) const;
};

// When no connection can be made the object stays usable but idle: isConnected() is false,
// grabHotKey() gives windowSystemError and watchModifiers() notHandled.
X11ShortcutMonitor::X11ShortcutMonitor(const char* displayName, Key key)
    : state_(std::make_unique<State>(*this)) {
    state_->hotKeySym = key == Key::enter ? KeySym{XK_Return} : KeySym{XK_space};
    // A null displayName makes XOpenDisplay use DISPLAY.
    state_->display.reset(XOpenDisplay(displayName));
    Display* display = state_->display.get();
    if (display == nullptr) {
        return;
    }
    state_->root = DefaultRootWindow(display);
    // Without this a held key repeats as release–press pairs; with it, as presses only.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    state_->readKeyboardMap();

    State* state = state_.get();
    state->notifier =
        std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    // The notifier is also the context object, so destroying it ends both connections and no
    // lambda runs with a dangling state.
    QObject::connect(state->notifier.get(), &QSocketNotifier::activated, state->notifier.get(),
                     [state] { state->processEvents(); });
    // Xlib may read events into its queue while waiting for a reply; those never make the
    // socket readable again, so the queue is also drained before the event loop sleeps.
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        state->aboutToBlock = QObject::connect(
            dispatcher, &QAbstractEventDispatcher::aboutToBlock, state->notifier.get(), [state] {
                if (XEventsQueued(state->display.get(), QueuedAlready) > 0) {
                    state->processEvents();
                }
            });
    }
}

X11ShortcutMonitor::~X11ShortcutMonitor() {
    // Cleared first, so nothing is reported through the callbacks during teardown.
    onHotKey = nullptr;
    onKeyboardEvent = nullptr;
    if (state_->display) {
        // Both need the connection, which closes only when state_ is destroyed after this body.
        stopWatchingModifiers();
        releaseHotKey();
        QObject::disconnect(state_->aboutToBlock);
        state_->notifier.reset();
    }
}

bool X11ShortcutMonitor::isConnected() const {
    return state_->display != nullptr;
}

ShortcutStatus X11ShortcutMonitor::grabHotKey() {
    if (!state_->display) {
        return ShortcutStatus::windowSystemError;
    }
    if (state_->grabbed) {
        return ShortcutStatus::ok;
    }
    return state_->grab();
}

void X11ShortcutMonitor::releaseHotKey() {
    if (state_->display && state_->grabbed) {
        state_->ungrab();
    }
}

// Optional next to the hot key: without raw events it returns notHandled and the grab goes on
// working.
ShortcutStatus X11ShortcutMonitor::watchModifiers() {
    if (!state_->display) {
        return ShortcutStatus::notHandled;
    }
    if (state_->watching) {
        return ShortcutStatus::ok;
    }
    return state_->selectRawKeys(true);
}

void X11ShortcutMonitor::stopWatchingModifiers() {
    if (state_->display && state_->watching) {
        state_->selectRawKeys(false);
    }
}

// Refreshes everything derived from the keyboard mapping: the hot key's code, the modifier bits
// and the lock combinations that grab() uses.
void X11ShortcutMonitor::State::readKeyboardMap() {
    Display* d = display.get();
    hotKeyCode = XKeysymToKeycode(d, hotKeySym);
    const x11::X11ModifierMap map(d);
    for (std::size_t code = 0; code < modifierBits.size(); ++code) {
        modifierBits[code] = map.bitsOf(static_cast<KeyCode>(code));
    }
    // CapsLock is always Lock; NumLock and ScrollLock sit on whichever modifier the map
    // gives their keys (usually Mod2 and none).
    std::vector<unsigned int> locks{LockMask};
    for (const KeySym sym : {KeySym{XK_Num_Lock}, KeySym{XK_Scroll_Lock}}) {
        const KeyCode code = XKeysymToKeycode(d, sym);
        const unsigned int mask = code != 0 ? modifierBits[code] : 0U;
        // Bits of the chord and those that spoil it are no lock states: grabbing with them would
        // accept a chord with Super, say. Caps Lock is in the list already.
        const unsigned int lockOnly = mask & ~(hotKeyModifiers | otherBits | LockMask);
        if (lockOnly != 0) {
            locks.push_back(lockOnly);
        }
    }
    lockCombinations.clear();
    // Each bit of subset switches one lock on or off. With locks 2 and 16, subsets 0 to 3 give 0,
    // 2, 16 and 18, where 0 is the chord with no lock on.
    for (unsigned int subset = 0; subset < (1U << locks.size()); ++subset) {
        unsigned int combination = 0;
        for (std::size_t i = 0; i < locks.size(); ++i) {
            if ((subset & (1U << i)) != 0) {
                combination |= locks[i];
            }
        }
        lockCombinations.push_back(combination);
    }
}

// All or nothing: if one lock combination fails, the others are released again, so the hot key
// does not depend on which locks are on.
ShortcutStatus X11ShortcutMonitor::State::grab() {
    // Code 0 means the layout has no such key; XGrabKey would read it as AnyKey.
    if (hotKeyCode == 0) {
        return ShortcutStatus::windowSystemError;
    }
    Display* d = display.get();
    int error = 0;
    {
        X11ErrorTrap trap(d);
        // A passive grab matches the modifier state exactly, hence one grab for each lock
        // combination.
        for (const unsigned int locks : lockCombinations) {
            XGrabKey(d, hotKeyCode, hotKeyModifiers | locks, root, False, GrabModeAsync,
                     GrabModeAsync);
        }
        // One check after the whole batch is enough, as the grab is given up whichever combination
        // failed.
        if (trap.failed()) {
            error = trap.lastError();
        }
    }
    if (error != 0) {
        // Some combinations may have been taken before the conflict: give them all back.
        X11ErrorTrap trap(d);
        // XUngrabKey only affects this client's own grabs, so the loop need not know which ones
        // succeeded.
        for (const unsigned int locks : lockCombinations) {
            XUngrabKey(d, hotKeyCode, hotKeyModifiers | locks, root);
        }
        trap.failed();
        // BadAccess is the server's answer when another client holds the same combination.
        return error == BadAccess ? ShortcutStatus::hotKeyExists
                                  : ShortcutStatus::windowSystemError;
    }
    grabbed = true;
    hotKeyDown.reset();
    return ShortcutStatus::ok;
}

// A hot key still down is forgotten here, so its later release is not reported.
void X11ShortcutMonitor::State::ungrab() {
    Display* d = display.get();
    X11ErrorTrap trap(d);
    for (const unsigned int locks : lockCombinations) {
        XUngrabKey(d, hotKeyCode, hotKeyModifiers | locks, root);
    }
    trap.failed();
    grabbed = false;
    hotKeyDown.reset();
}

// Starts or ends delivery of raw key events. The XInput opcode is looked up once and kept; a
// failed lookup leaves it at -1, so the next call tries again.
ShortcutStatus X11ShortcutMonitor::State::selectRawKeys(bool on) {
    Display* d = display.get();
    if (inputOpcode < 0) {
        int event = 0;
        int error = 0;
        if (!XQueryExtension(d, "XInputExtension", &inputOpcode, &event, &error)) {
            inputOpcode = -1;
            return ShortcutStatus::notHandled;
        }
        // 2.1 or later delivers raw events during other clients' grabs too.
        int major = 2;
        int minor = 2;
        if (XIQueryVersion(d, &major, &minor) != Success || major < 2) {
            inputOpcode = -1;
            return ShortcutStatus::notHandled;
        }
    }
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    if (on) {
        XISetMask(bits.data(), XI_RawKeyPress);
        XISetMask(bits.data(), XI_RawKeyRelease);
    }
    XIEventMask mask{};
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = static_cast<int>(bits.size());
    mask.mask = bits.data();
    X11ErrorTrap trap(d);
    // With on false the mask is empty, which ends the delivery.
    XISelectEvents(d, root, &mask, 1);
    const int error = trap.failed() ? trap.lastError() : 0;
    // Starts empty on every change: a modifier already down counts only after its next press.
    held.fill(false);
    watching = on && error == 0;
    if (on && error != 0) {
        return ShortcutStatus::notHandled;
    }
    return ShortcutStatus::ok;
}

void X11ShortcutMonitor::State::processEvents() {
    Display* d = display.get();
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        dispatch(event);
    }
}

void X11ShortcutMonitor::State::dispatch(XEvent& event) {
    Display* d = display.get();
    switch (event.type) {
    case KeyPress:
        // hotKeyDown filters repeats, so a held chord reports one press. The state is compared
        // under the mask because lock bits may be set as well.
        if (grabbed && event.xkey.keycode == hotKeyCode && !hotKeyDown &&
            (event.xkey.state & hotKeyModifiers) == hotKeyModifiers) {
            hotKeyDown = static_cast<KeyCode>(event.xkey.keycode);
            if (auto callback = owner.onHotKey) {
                callback(true);
            }
        }
        return;
    case KeyRelease: {
        // Only the key code counts: the release is reported even if Control or Alt went up first.
        if (!hotKeyDown || event.xkey.keycode != *hotKeyDown) {
            return;
        }
        // Where detectable repeat is not supported, a repeat is a release and a press with
        // the same time stamp: both are dropped.
        if (XEventsQueued(d, QueuedAfterReading) > 0) {
            XEvent next;
            XPeekEvent(d, &next);
            if (next.type == KeyPress && next.xkey.keycode == event.xkey.keycode &&
                next.xkey.time == event.xkey.time) {
                // Takes the paired press out of the queue; hotKeyDown stays set, as the key never
                // came up.
                XNextEvent(d, &next);
                return;
            }
        }
        hotKeyDown.reset();
        if (auto callback = owner.onHotKey) {
            callback(false);
        }
        return;
    }
    case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request != MappingPointer) {
            const bool wasGrabbed = grabbed;
            if (wasGrabbed) {
                // Before readKeyboardMap(), which overwrites the code and combinations the present
                // grabs were made with.
                ungrab();
            }
            readKeyboardMap();
            if (wasGrabbed) {
                grab();
            }
        }
        return;
    case GenericEvent:
        if (watching && event.xcookie.extension == inputOpcode &&
            (event.xcookie.evtype == XI_RawKeyPress || event.xcookie.evtype == XI_RawKeyRelease)) {
            const bool pressed = event.xcookie.evtype == XI_RawKeyPress;
            x11::X11EventData data(d, event);
            if (const auto* raw = static_cast<const XIRawEvent*>(data.data())) {
                // Keeps the code within held and modifierBits, both 256 long, and within KeyCode.
                if (raw->detail > 0 && raw->detail < 256) {
                    rawKey(static_cast<KeyCode>(raw->detail), pressed);
                }
            }
        }
        return;
    default:
        return;
    }
}

// Turns a raw key change into an onKeyboardEvent call. Control (4) or Shift (1) gives
// modifiersChanged on press and release; a letter, with bits 0, gives keyDown on press only; Caps
// Lock (2) gives nothing.
void X11ShortcutMonitor::State::rawKey(KeyCode code, bool pressed) {
    // Repeated presses and the duplicate releases some servers send change nothing.
    if (held[code] == pressed) {
        return;
    }
    // Updated before heldModifiers(), so that the event describes the state after this change.
    held[code] = pressed;
    const std::uint8_t bits = modifierBits[code];
    std::optional<KeyboardEvent> event;
    if ((bits & (controlBit | altBit | otherBits)) != 0) {
        event = heldModifiers(KeyboardEvent::Kind::modifiersChanged);
    } else if (bits == 0 && pressed) {
        event = heldModifiers(KeyboardEvent::Kind::keyDown);
        // Only the Space monitor watches the modifiers, so its hot key is Space.
        event->isSpace = code == hotKeyCode;
    }
    // Lock keys, and releases of ordinary keys, say nothing about the chord.
    if (event) {
        if (auto callback = owner.onKeyboardEvent) {
            callback(*event);
        }
    }
}

// Combines all held keys rather than the one that changed: with both Control keys down, releasing
// one still leaves control true.
KeyboardEvent X11ShortcutMonitor::State::heldModifiers(KeyboardEvent::Kind kind) const {
    KeyboardEvent event;
    event.kind = kind;
    for (std::size_t code = 0; code < held.size(); ++code) {
        if (held[code]) {
            event.control = event.control || (modifierBits[code] & controlBit) != 0;
            event.alt = event.alt || (modifierBits[code] & altBit) != 0;
            event.other = event.other || (modifierBits[code] & otherBits) != 0;
        }
    }
    return event;
}

} // namespace skerra
