// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"
#include "skerra/capture/ax/AccessibilityApi.h"
#include "skerra/core/TextRange.h"

#include <cstdint>

namespace skerra::atspi {

// Long texts of a text area read in windows rather than whole in every capture. A text is
// read whole the first time, as every text is; one longer than `longTextLength` is remembered
// for its object, and the next captures read it in windows (see ToolkitTextWindow) until the
// whole text is read again. Only text areas of toolkits whose offsets are plain code points
// and whose geometry needs nothing of the text before a character.
namespace TextWindows {

inline constexpr std::int64_t longTextLength = 65536;
// How far the first window reaches on either side of the offset it is read around, in
// toolkit characters: at least as far as a capture widens it.
inline constexpr std::int64_t windowReach = 16384;

// Whether the node's text is read in windows in this capture.
bool readsInWindows(AtspiNode& node);
// The toolkit's count of the text's characters, asked once a capture.
Read<std::int64_t> characterCount(AtspiNode& node);
// Forgets that the node's text is long: it is read whole again.
void forgetLong(AtspiNode& node);
// Whether the node is a text area whose text, not read yet, may be one to read in windows;
// asks nothing.
bool mayBeLong(AtspiNode& node);
// Whether a toolkit offset, asked before the text is read, is answered from a window: the
// text is read in windows, or the offset lies past `longTextLength` (so the text is long). An
// offset of 0, which an editor component's view gives everywhere (see FlatBoxPlacement), is
// looked into with the whole text.
bool isWindowedOffset(AtspiNode& node, std::int64_t offset);
// The index of a toolkit offset in the window read around it.
Read<std::int64_t> indexAt(AtspiNode& node, std::int64_t offset);
// Learns from a text read whole whether the node's text is one to read in windows.
void learn(AtspiNode& node, const ToolkitText& whole);
// Reads the first window around a toolkit offset, unless there is one; false when the
// application did not answer.
bool open(AtspiNode& node, std::int64_t offset);
// Reads the window on until it reaches `index` or the text's end; false when the application
// did not answer.
bool readTo(AtspiNode& node, std::int64_t index);

// "AXNumberOfCharacters": for a text read in windows the toolkit's count of characters (which
// counts a character outside the BMP once); else the whole text's length.
ax::ValueAnswer numberOfCharacters(AtspiNode& node);
// "AXStringForRange": the part of the range the text holds, from the window when the text is
// read in windows (nothing before the window's start).
ax::ValueAnswer stringForRange(AtspiNode& node, TextRange range);

} // namespace TextWindows

} // namespace skerra::atspi
