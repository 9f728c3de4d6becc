// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace skerra {

// The keys the reader answers while it is shown.
enum class ReaderKey { space, escape, left, right, down, up };

// One press of a reader key with the modifiers held. Lock modifiers never count.
struct ReaderKeyPress {
    ReaderKey key = ReaderKey::space;
    bool alt = false;
    bool shift = false;
    bool control = false;
    bool super = false;
    // The key was already down: a press repeated by the keyboard.
    bool isAutoRepeat = false;
    friend bool operator==(const ReaderKeyPress&, const ReaderKeyPress&) = default;
};

// What the reader does for a key.
namespace ReaderKeys {

enum class Command {
    togglePlayback,
    dismiss,
    previousWord,
    previousSentence,
    nextWord,
    nextSentence,
    slower,
    faster,
};

// The command for a press, or nothing when the press is not the reader's: any press with
// Control or Super, a repeated Space, and Space while the passage loops.
std::optional<Command> command(const ReaderKeyPress& press, bool isLooping);

// The change of speed per arrow press, in words per minute.
inline constexpr int speedStep = 25;

} // namespace ReaderKeys

} // namespace skerra
