// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/ReaderKeys.h"

namespace skerra::ReaderKeys {

// Maps a key press to a reader command and keeps no state of its own. Presses with Control or
// Super give no command, and Alt turns the word steps into sentence steps.
std::optional<Command> command(const ReaderKeyPress& press, bool isLooping) {
    if (press.control || press.super) {
        return std::nullopt;
    }
    switch (press.key) {
    case ReaderKey::space:
        // A held space would otherwise flip playback again at each repeat; held arrows do repeat.
        if (press.isAutoRepeat || isLooping) {
            return std::nullopt;
        }
        return Command::togglePlayback;
    case ReaderKey::escape:
        return Command::dismiss;
    case ReaderKey::left:
        return press.alt ? Command::previousSentence : Command::previousWord;
    case ReaderKey::right:
        return press.alt ? Command::nextSentence : Command::nextWord;
    case ReaderKey::down:
        return Command::slower;
    case ReaderKey::up:
        return Command::faster;
    }
    return std::nullopt;
}

} // namespace skerra::ReaderKeys
