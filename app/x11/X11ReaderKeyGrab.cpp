#include "X11ReaderKeyGrab.h"

#include "skerra/x11/X11ErrorTrap.h"
#include "skerra/x11/X11ModifierMap.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <array>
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

std::unique_ptr<X11ReaderKeyGrab> X11ReaderKeyGrab::open(const char* displayName) {
    x11::DisplayHandle display = x11::openDisplay(displayName);
    if (!display) {
        return nullptr;
    }
    return std::unique_ptr<X11ReaderKeyGrab>(new X11ReaderKeyGrab(std::move(display)));
}

X11ReaderKeyGrab::X11ReaderKeyGrab(x11::DisplayHandle display)
    : display_(std::move(display)) {
    // Held keys repeat as presses without releases in between, so repeats can be told apart.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_.get(), True, &supported);
    notifier_ =
        std::make_unique<QSocketNotifier>(ConnectionNumber(display_.get()), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
}

X11ReaderKeyGrab::~X11ReaderKeyGrab() {
    release();
}

std::vector<unsigned int> X11ReaderKeyGrab::lockCombinations() const {
    const x11::X11ModifierMap map(display_.get());
    const std::array<unsigned int, 3> locks{LockMask, map.maskOf(display_.get(), XK_Num_Lock),
                                            map.maskOf(display_.get(), XK_Scroll_Lock)};
    std::vector<unsigned int> combinations{0};
    for (const unsigned int lock : locks) {
        if (lock == 0) {
            continue;
        }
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
    if (isGrabbed()) {
        return true;
    }
    Display* display = display_.get();
    const Window root = DefaultRootWindow(display);
    const std::array<unsigned int, 4> held{0, Mod1Mask, ShiftMask, Mod1Mask | ShiftMask};
    const std::vector<unsigned int> locks = lockCombinations();
    bool complete = true;
    X11ErrorTrap trap(display);
    for (const KeyName& name : readerKeys) {
        const KeyCode code = XKeysymToKeycode(display, name.symbol);
        if (code == 0) {
            complete = false;
            continue;
        }
        for (const unsigned int modifiers : held) {
            for (const unsigned int lock : locks) {
                XGrabKey(display, code, modifiers | lock, root, False, GrabModeAsync,
                         GrabModeAsync);
                // A key another client holds (BadAccess) stays with that client.
                if (trap.failed()) {
                    complete = false;
                } else {
                    grabs_.push_back({code, modifiers | lock});
                }
            }
        }
    }
    if (!complete) {
        qCWarning(readerKeysLog, "Some reader keys are taken by another application");
    }
    readEvents();
    return complete;
}

void X11ReaderKeyGrab::release() {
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
    }
    grabs_.clear();
    pressed_.clear();
    readEvents();
}

void X11ReaderKeyGrab::readEvents() {
    Display* display = display_.get();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyRelease) {
            pressed_.erase(event.xkey.keycode);
            continue;
        }
        if (event.type != KeyPress || grabs_.empty()) {
            continue;
        }
        const XKeyEvent& key = event.xkey;
        const bool repeat = !pressed_.insert(key.keycode).second;
        const KeySym symbol = XkbKeycodeToKeysym(display, static_cast<KeyCode>(key.keycode), 0, 0);
        const std::optional<ReaderKey> readerKeyPressed = readerKey(symbol);
        if (!readerKeyPressed || !onKeyPress) {
            continue;
        }
        ReaderKeyPress press;
        press.key = *readerKeyPressed;
        press.alt = (key.state & Mod1Mask) != 0;
        press.shift = (key.state & ShiftMask) != 0;
        press.control = (key.state & ControlMask) != 0;
        press.super = (key.state & Mod4Mask) != 0;
        press.isAutoRepeat = repeat;
        onKeyPress(press);
    }
}

} // namespace skerra
