// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/reader/ReaderKeyGrab.h"
#include "skerra/x11/X11Display.h"

#include <QMetaObject>
#include <QObject>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class QSocketNotifier;
typedef union _XEvent XEvent;

namespace skerra {

// The reader's keys grabbed passively on the X11 root window: the focused application keeps
// the focus, and each press of a grabbed key comes here instead. Every key is grabbed alone
// and with Alt, Shift or both, under every combination of the lock modifiers (Caps Lock, Num
// Lock, Scroll Lock as the modifier map has them), on a display connection of its own.
//
// While grabbed it watches, without grabbing anything more: XInput 2 raw key and button
// presses on the root window (delivered whoever holds a grab), the root's _NET_ACTIVE_WINDOW
// and the focus of the window that had it when the keys were taken.
class X11ReaderKeyGrab final : public QObject, public ReaderKeyGrab {
    Q_OBJECT
public:
    // Connects to the display named by `displayName` (DISPLAY when null); null when there is
    // no X11 display.
    static std::unique_ptr<X11ReaderKeyGrab> open(const char* displayName = nullptr);
    ~X11ReaderKeyGrab() override;

    bool grab() override;
    void release() override;
    bool isGrabbed() const override { return !grabs_.empty(); }

private:
    struct Grab {
        unsigned int keycode;
        unsigned int modifiers;
    };

    explicit X11ReaderKeyGrab(x11::DisplayHandle display);
    void readKeyboardMap();
    std::vector<unsigned int> lockCombinations() const;
    bool takeKeys();
    // Gives the keys back but keeps watching, so that a press in the reader takes them again.
    void resign();
    void watch(bool on);
    void watchFocus(unsigned long window);
    void readEvents();
    void dispatch(XEvent& event);
    void rawKey(unsigned int keycode, bool pressed, bool repeat);
    void rawButton(unsigned int button);
    std::uintptr_t readerWindowAt(int rootX, int rootY) const;
    unsigned long activeWindow() const;

    x11::DisplayHandle display_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QMetaObject::Connection aboutToBlock_;
    std::vector<Grab> grabs_;
    // Keys down since their first press: a second press without a release is a repeat.
    std::set<unsigned int> pressed_;

    int inputOpcode_ = -1;
    bool watching_ = false;
    unsigned long watchedFocus_ = 0;
    unsigned long activeAtGrab_ = 0;
    unsigned long activeWindowAtom_ = 0;
    // The modifier bits each key code sets, and the keys held as the raw events tell.
    std::array<std::uint8_t, 256> modifierBits_{};
    std::array<bool, 256> held_{};
    std::set<unsigned int> readerKeycodes_;
    // Keys another client holds are reported once per run, not at every presentation.
    bool reportedTakenKeys_ = false;
};

} // namespace skerra
