#pragma once

#include "skerra/app/reader/ReaderKeyGrab.h"
#include "skerra/x11/X11Display.h"

#include <QObject>
#include <memory>
#include <set>
#include <vector>

class QSocketNotifier;

namespace skerra {

// The reader's keys grabbed passively on the X11 root window: the focused application keeps
// the focus, and each press of a grabbed key comes here instead. Every key is grabbed alone
// and with Alt, Shift or both, under every combination of the lock modifiers (Caps Lock, Num
// Lock, Scroll Lock as the modifier map has them), on a display connection of its own.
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
    std::vector<unsigned int> lockCombinations() const;
    void readEvents();

    x11::DisplayHandle display_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<Grab> grabs_;
    // Keys down since their first press: a second press without a release is a repeat.
    std::set<unsigned int> pressed_;
};

} // namespace skerra
