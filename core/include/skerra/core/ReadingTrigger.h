// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace skerra {

// Turns presses and releases of the reading shortcut into reading actions, in toggle mode
// (a press reads or dismisses) or hold-to-read mode (a press reads, looping, and the
// release dismisses unless the reader was pinned meanwhile).
struct ReadingTrigger {
    enum class Mode { toggle, hold };

    // read(looping), none or dismiss.
    class Action {
    public:
        enum class Kind { read, none, dismiss };

        static constexpr Action read(bool looping) { return Action(Kind::read, looping); }
        static constexpr Action none() { return Action(Kind::none, false); }
        static constexpr Action dismiss() { return Action(Kind::dismiss, false); }

        constexpr Kind kind() const { return kind_; }
        // Whether a read loops the passage; false for the other kinds.
        constexpr bool looping() const { return looping_; }

        friend bool operator==(const Action&, const Action&) = default;

    private:
        constexpr Action(Kind kind, bool looping)
            : kind_(kind)
            , looping_(looping) {}

        Kind kind_;
        bool looping_;
    };

    // The mode of the press being held, from the press until its release or a reset.
    std::optional<Mode> heldMode;
    bool pinned = false;

    bool releaseWouldDismiss() const { return heldMode == Mode::hold && !pinned; }

    Action press(Mode mode, bool readerVisible, bool capturePending);
    // Ends the held press: dismiss in hold mode unless pinned.
    Action release();
    // Keeps a hold-mode reading on screen after the release; nothing outside hold mode.
    void pin();
    void reset();

    friend bool operator==(const ReadingTrigger&, const ReadingTrigger&) = default;
};

} // namespace skerra
