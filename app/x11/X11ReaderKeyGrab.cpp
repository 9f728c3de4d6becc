// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11ReaderKeyGrab.h"

#include "skerra/x11/X11ErrorTrap.h"
#include "skerra/x11/X11EventData.h"
#include "skerra/x11/X11ModifierMap.h"

#include <QAbstractEventDispatcher>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QStringList>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <optional>

namespace skerra {

namespace {

Q_LOGGING_CATEGORY(readerKeysLog, "skerra.shortcut")

struct KeyName {
    KeySym symbol;
    ReaderKey key;
};

constexpr std::array<KeyName, 6> readerKeys{{
    {XK_space, ReaderKey::space},
    {XK_Escape, ReaderKey::escape},
    {XK_Left, ReaderKey::left},
    {XK_Right, ReaderKey::right},
    {XK_Down, ReaderKey::down},
    {XK_Up, ReaderKey::up},
}};

// Alt, Shift, both, or neither: the modifiers a reader key is taken with.
constexpr std::array<unsigned int, 4> readerModifiers{0, Mod1Mask, ShiftMask, Mod1Mask | ShiftMask};
// Modifiers that make a reader key the application's: Control, Super, AltGr.
constexpr std::uint8_t foreignModifiers = ControlMask | Mod4Mask | Mod5Mask;

std::optional<ReaderKey> readerKey(KeySym symbol) {
    for (const KeyName& name : readerKeys) {
        if (name.symbol == symbol) {
            return name.key;
        }
    }
    return std::nullopt;
}

using x11::X11ErrorTrap;

} // namespace

// The constructor needs a working connection, so a failed one gives null here instead of a
// half-built object.
std::unique_ptr<X11ReaderKeyGrab> X11ReaderKeyGrab::open(const char* displayName) {
    x11::DisplayHandle display = x11::openDisplay(displayName);
    if (!display) {
        return nullptr;
    }
    return std::unique_ptr<X11ReaderKeyGrab>(new X11ReaderKeyGrab(std::move(display)));
}

X11ReaderKeyGrab::X11ReaderKeyGrab(x11::DisplayHandle display)
    : display_(std::move(display)) {
    Display* d = display_.get();
    // Held keys repeat as presses without releases in between, so repeats can be told apart.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(d, True, &supported);
    activeWindowAtom_ = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    // 2.1 or later delivers raw events during other clients' grabs too.
    if (XQueryExtension(d, "XInputExtension", &inputOpcode_, &event, &error) == 0 ||
        XIQueryVersion(d, &major, &minor) != Success || major < 2) {
        // -1 means no raw events: watch() then selects none and dispatch() matches no extension.
        // The key grabs work all the same.
        inputOpcode_ = -1;
    }
    readKeyboardMap();
    // Declared after display_, so it is destroyed before the connection whose socket it watches.
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(d), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
    // Xlib may read events into its queue while waiting for a reply; those never make the
    // socket readable again, so the queue is also drained before the event loop sleeps.
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        aboutToBlock_ = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (XEventsQueued(display_.get(), QueuedAlready) > 0) {
                readEvents();
            }
        });
    }
}

X11ReaderKeyGrab::~X11ReaderKeyGrab() {
    disconnect(aboutToBlock_);
    // Runs before the members go, since release() still talks to the server through display_.
    release();
}

// Rebuilds the tables rawKey() depends on, at the start and whenever the keyboard mapping changes.
// lockCombinations() reads modifierBits_, so this must come before takeKeys().
void X11ReaderKeyGrab::readKeyboardMap() {
    Display* d = display_.get();
    const x11::X11ModifierMap map(d);
    for (std::size_t code = 0; code < modifierBits_.size(); ++code) {
        modifierBits_[code] = map.bitsOf(static_cast<unsigned char>(code));
    }
    readerKeycodes_.clear();
    for (const KeyName& name : readerKeys) {
        if (const KeyCode code = XKeysymToKeycode(d, name.symbol); code != 0) {
            readerKeycodes_.insert(code);
        }
    }
}

// Lists the lock states to grab each key under, because a passive grab matches the modifier state
// exactly. With Caps Lock on 2 and Num Lock on 16, the list grows from 0 to 0, 2 and then to 0, 2,
// 16, 18.
std::vector<unsigned int> X11ReaderKeyGrab::lockCombinations() const {
    Display* d = display_.get();
    std::vector<unsigned int> locks{LockMask};
    for (const KeySym symbol : {KeySym{XK_Num_Lock}, KeySym{XK_Scroll_Lock}}) {
        const KeyCode code = XKeysymToKeycode(d, symbol);
        const unsigned int mask =
            code != 0
                ? modifierBits_[code] & ~static_cast<unsigned int>(ShiftMask | LockMask | Mod1Mask)
                : 0U;
        if (mask != 0) {
            locks.push_back(mask);
        }
    }
    std::vector<unsigned int> combinations{0};
    for (const unsigned int lock : locks) {
        // The count is fixed first, because the loop appends to the list it walks.
        const std::size_t count = combinations.size();
        for (std::size_t i = 0; i < count; ++i) {
            if ((combinations[i] & lock) == 0) {
                combinations.push_back(combinations[i] | lock);
            }
        }
    }
    return combinations;
}

bool X11ReaderKeyGrab::grab() {
    // Watching comes first: takeKeys() notes the focus and the active window only while watching_
    // is set.
    watch(true);
    return takeKeys();
}

// Unlike resign(), this also ends the watch, so a press in the reader no longer takes the keys
// back.
void X11ReaderKeyGrab::release() {
    resign();
    watch(false);
}

// True when every combination was obtained. On false, those that succeeded stay grabbed, so
// isGrabbed() may be true all the same. A call while grabbed returns true without trying the
// missing ones again.
bool X11ReaderKeyGrab::takeKeys() {
    if (isGrabbed()) {
        return true;
    }
    Display* display = display_.get();
    const Window root = DefaultRootWindow(display);
    const std::vector<unsigned int> locks = lockCombinations();
    QStringList taken;
    X11ErrorTrap trap(display);
    for (const KeyName& name : readerKeys) {
        const KeyCode code = XKeysymToKeycode(display, name.symbol);
        // Key code 0 is AnyKey to XGrabKey and would grab the whole keyboard, so a symbol without
        // a key is only listed as taken.
        if (code == 0) {
            taken << QString::fromLatin1(XKeysymToString(name.symbol));
            continue;
        }
        for (const unsigned int modifiers : readerModifiers) {
            // failed() is asked after every grab, which ties an error to its combination. One
            // failing lock state is enough to report the combination.
            bool keyTaken = false;
            for (const unsigned int lock : locks) {
                XGrabKey(display, code, modifiers | lock, root, False, GrabModeAsync,
                         GrabModeAsync);
                // A key another client holds (BadAccess) stays with that client.
                if (trap.failed()) {
                    keyTaken = true;
                } else {
                    // Recorded exactly as grabbed, so resign() can undo it even after the keyboard
                    // map has changed.
                    grabs_.push_back({code, modifiers | lock});
                }
            }
            if (keyTaken) {
                QString combination = QString::fromLatin1(XKeysymToString(name.symbol));
                if ((modifiers & ShiftMask) != 0) {
                    combination.prepend(QStringLiteral("Shift+"));
                }
                if ((modifiers & Mod1Mask) != 0) {
                    combination.prepend(QStringLiteral("Alt+"));
                }
                taken << combination;
            }
        }
    }
    if (!taken.isEmpty() && !reportedTakenKeys_) {
        reportedTakenKeys_ = true;
        qCWarning(readerKeysLog, "Reader keys held by another application stay with it: %s",
                  qUtf8Printable(taken.join(QStringLiteral(", "))));
    }
    if (watching_) {
        // The window typed into now: when it loses the focus, the user turned elsewhere.
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        watchFocus(focus);
        // dispatch() gives the keys up once _NET_ACTIVE_WINDOW differs from this.
        activeAtGrab_ = activeWindow();
    }
    return taken.isEmpty();
}

void X11ReaderKeyGrab::resign() {
    // Before the early return, so the focus watch ends even when no key was obtained.
    watchFocus(0);
    if (grabs_.empty()) {
        return;
    }
    Display* display = display_.get();
    const Window root = DefaultRootWindow(display);
    {
        X11ErrorTrap trap(display);
        for (const Grab& grabbed : grabs_) {
            XUngrabKey(display, static_cast<int>(grabbed.keycode), grabbed.modifiers, root);
        }
        trap.failed();
    }
    grabs_.clear();
    // A key still down is forgotten, so its first press after the next grab is not taken for a
    // repeat.
    pressed_.clear();
}

// Turns the root window's property events and raw events on or off. Event masks belong to each
// client, so other programs' selections are untouched.
void X11ReaderKeyGrab::watch(bool on) {
    if (watching_ == on) {
        return;
    }
    watching_ = on;
    Display* display = display_.get();
    const Window root = DefaultRootWindow(display);
    X11ErrorTrap trap(display);
    XSelectInput(display, root, on ? PropertyChangeMask : NoEventMask);
    if (inputOpcode_ >= 0) {
        std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
        if (on) {
            XISetMask(bits.data(), XI_RawKeyPress);
            XISetMask(bits.data(), XI_RawKeyRelease);
            XISetMask(bits.data(), XI_RawButtonPress);
        }
        XIEventMask mask{};
        mask.deviceid = XIAllMasterDevices;
        mask.mask_len = static_cast<int>(bits.size());
        mask.mask = bits.data();
        XISelectEvents(display, root, &mask, 1);
    }
    trap.failed();
    held_.fill(false);
    if (on) {
        // Modifiers already down (the shortcut's Control and Alt) count from the start.
        std::array<char, 32> keys{};
        XQueryKeymap(display, keys.data());
        for (std::size_t code = 0; code < held_.size(); ++code) {
            // The keymap has one bit per key code: code 37 is bit 5 of byte 4. Only modifiers are
            // taken over; an ordinary key already down counts from its next press.
            held_[code] = (keys[code / 8] & (1 << (code % 8))) != 0 && modifierBits_[code] != 0;
        }
    }
}

void X11ReaderKeyGrab::watchFocus(unsigned long window) {
    Display* display = display_.get();
    if (watchedFocus_ == window) {
        return;
    }
    X11ErrorTrap trap(display);
    if (watchedFocus_ != 0) {
        XSelectInput(display, watchedFocus_, NoEventMask);
    }
    // 0 is no focus and 1 follows the pointer (PointerRoot): nothing to watch.
    watchedFocus_ = window > PointerRoot ? window : 0;
    if (watchedFocus_ != 0) {
        XSelectInput(display, watchedFocus_, FocusChangeMask);
    }
    // The window may be gone already; then there is nothing to watch.
    if (trap.failed()) {
        watchedFocus_ = 0;
    }
}

// Reads _NET_ACTIVE_WINDOW from the root; 0 when the property is missing or not a single 32-bit
// value.
unsigned long X11ReaderKeyGrab::activeWindow() const {
    Display* display = display_.get();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    unsigned long window = 0;
    X11ErrorTrap trap(display);
    if (XGetWindowProperty(display, DefaultRootWindow(display), activeWindowAtom_, 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (format == 32 && count == 1) {
            // Xlib hands out format 32 data as an array of long, 8 bytes each on 64-bit Linux,
            // hence unsigned long rather than a 32-bit type.
            window = *reinterpret_cast<unsigned long*>(data);
        }
        XFree(data);
    }
    trap.failed();
    return window;
}

// Finds the first reader window whose area contains the point, in the order readerWindows() lists
// them, or 0. The trap covers windows destroyed in the meantime.
std::uintptr_t X11ReaderKeyGrab::readerWindowAt(int rootX, int rootY) const {
    if (!readerWindows) {
        return 0;
    }
    Display* display = display_.get();
    const Window root = DefaultRootWindow(display);
    X11ErrorTrap trap(display);
    for (const std::uintptr_t id : readerWindows()) {
        const auto window = static_cast<Window>(id);
        XWindowAttributes attributes{};
        if (window == 0 || XGetWindowAttributes(display, window, &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            continue;
        }
        int x = 0;
        int y = 0;
        Window child = 0;
        // The point is turned into window coordinates: in a window 300 wide, x from 0 to 299 is
        // inside.
        if (XTranslateCoordinates(display, root, window, rootX, rootY, &x, &y, &child) != 0 &&
            x >= 0 && y >= 0 && x < attributes.width && y < attributes.height) {
            trap.failed();
            return id;
        }
    }
    trap.failed();
    return 0;
}

void X11ReaderKeyGrab::readEvents() {
    Display* display = display_.get();
    // XPending flushes requests and reads what the socket holds, so the loop ends only once
    // nothing is left; a single notification may stand for several events.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        dispatch(event);
    }
}

// Key presses go to onKeyPress; the other events decide whether the reader keeps its keys. Losing
// the focus, another active window or a changed keyboard lead to resign(), raw input to rawKey()
// and rawButton().
void X11ReaderKeyGrab::dispatch(XEvent& event) {
    Display* display = display_.get();
    switch (event.type) {
    case KeyRelease:
        pressed_.erase(event.xkey.keycode);
        return;
    case KeyPress: {
        if (grabs_.empty()) {
            return;
        }
        const XKeyEvent& key = event.xkey;
        const bool repeat = !pressed_.insert(key.keycode).second;
        // Group 0, level 0 gives the unshifted symbol, so Shift does not change which key is
        // recognized.
        const KeySym symbol = XkbKeycodeToKeysym(display, static_cast<KeyCode>(key.keycode), 0, 0);
        const std::optional<ReaderKey> readerKeyPressed = readerKey(symbol);
        if (!readerKeyPressed || !onKeyPress) {
            return;
        }
        ReaderKeyPress press;
        press.key = *readerKeyPressed;
        press.alt = (key.state & Mod1Mask) != 0;
        press.shift = (key.state & ShiftMask) != 0;
        press.control = (key.state & ControlMask) != 0;
        press.super = (key.state & Mod4Mask) != 0;
        press.isAutoRepeat = repeat;
        // A copy is called, so the callback may replace onKeyPress while it runs.
        auto callback = onKeyPress;
        callback(press);
        return;
    }
    case FocusOut:
        // Focus changes caused by grabs (ours included, when a grabbed key goes down) and
        // moves within the window are not the user turning elsewhere.
        if (watching_ && event.xfocus.window == watchedFocus_ &&
            (event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed) &&
            event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer) {
            resign();
        }
        return;
    case PropertyNotify:
        // The property may be rewritten with the same window, so its value is compared, not just
        // the event noted.
        if (watching_ && event.xproperty.atom == activeWindowAtom_ && isGrabbed() &&
            activeWindow() != activeAtGrab_) {
            resign();
        }
        return;
    case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request != MappingPointer) {
            // Noted before resign() empties grabs_. The keys are then taken again under the codes
            // of the new map, but only if they were held.
            const bool wasGrabbed = isGrabbed();
            resign();
            readKeyboardMap();
            if (wasGrabbed) {
                takeKeys();
            }
        }
        return;
    case GenericEvent: {
        if (!watching_ || event.xcookie.extension != inputOpcode_) {
            return;
        }
        const int type = event.xcookie.evtype;
        if (type != XI_RawKeyPress && type != XI_RawKeyRelease && type != XI_RawButtonPress) {
            return;
        }
        // This is a key code for keys and a button number for buttons. It is copied out, so the
        // event data is released before the handlers run.
        unsigned int detail = 0;
        bool repeat = false;
        {
            x11::X11EventData data(display, event);
            const auto* raw = static_cast<const XIRawEvent*>(data.data());
            if (raw == nullptr || raw->detail <= 0) {
                return;
            }
            detail = static_cast<unsigned int>(raw->detail);
            repeat = (raw->flags & XIKeyRepeat) != 0;
        }
        if (type == XI_RawButtonPress) {
            rawButton(detail);
        } else if (detail < held_.size()) {
            rawKey(detail, type == XI_RawKeyPress, repeat);
        }
        return;
    }
    default:
        return;
    }
}

// Gives the keys back when another key is pressed. Modifiers alone, repeats and releases only
// update held_; Space with Alt passes, while Space with Control or a letter leads to resign().
void X11ReaderKeyGrab::rawKey(unsigned int keycode, bool pressed, bool repeat) {
    const bool wasHeld = held_[keycode];
    held_[keycode] = pressed;
    if (!pressed || repeat || wasHeld || modifierBits_[keycode] != 0 || !isGrabbed()) {
        return;
    }
    // Combined from held_, because a raw event carries no modifier state of its own.
    std::uint8_t modifiers = 0;
    for (std::size_t code = 0; code < held_.size(); ++code) {
        if (held_[code]) {
            modifiers |= modifierBits_[code];
        }
    }
    if (readerKeycodes_.contains(keycode) && (modifiers & foreignModifiers) == 0) {
        return;
    }
    // A key the reader does not take went to the application: the user is typing there.
    resign();
}

// A press in a reader window takes the keys, one elsewhere gives them up. The callback hears of
// both, with 0 for elsewhere, after the keys have changed hands.
void X11ReaderKeyGrab::rawButton(unsigned int button) {
    // Buttons 4 to 7 are the wheel's turns, not presses.
    if (button >= 4 && button <= 7) {
        return;
    }
    Display* display = display_.get();
    Window rootReturn = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    // Raw button events carry no root position, so the pointer is asked where it is now.
    if (XQueryPointer(display, DefaultRootWindow(display), &rootReturn, &child, &rootX, &rootY, &x,
                      &y, &mask) == 0) {
        return;
    }
    const std::uintptr_t window = readerWindowAt(rootX, rootY);
    if (window != 0) {
        takeKeys();
    } else {
        resign();
    }
    if (onPointerPress) {
        auto callback = onPointerPress;
        callback(window);
    }
}

} // namespace skerra
