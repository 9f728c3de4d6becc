// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"
#include "skerra/core/InlineTextNode.h"

#include <optional>
#include <string>
#include <string_view>

// Reads paragraphs that an application exposes as a small tree of static-text runs and links
// rather than one text value, joining the runs with the separator their geometry calls for.
namespace skerra::InlineParagraph {

// The text of a paragraph, group or heading made only of inline text (static texts, links
// and groups of them), its runs joined in tree order, NUL cells turned into spaces and
// trimmed. Absent when the subtree holds anything else or anything incomplete, when a group
// holds a single run, when the runs do not form one block on screen (except under a
// paragraph), when `point` is given and lies in no run, or when the text is blank or longer
// than the paragraph maximum.
std::optional<std::u16string> text(const InlineTextNode& root, std::optional<Point> point);

// The line under `point` laid out as several touching sibling static texts of `container`
// (a web area or a group): a synthetic group node holding those siblings in order, its
// bounds their union. Absent when the point is not on exactly one suitable piece or no
// neighbour joins it.
std::optional<InlineTextNode> siblingLine(const InlineTextNode& container, Point point);

// Whether `left` and `right` are short static-text pieces of one visual line that touch.
bool adjacent(const InlineTextNode& left, const InlineTextNode& right);

// What goes between the texts of two consecutive runs: "" when either already has white
// space (or a NUL) at the seam, when either is empty or has no area, or when they touch on
// one line; " " when a gap separates them on one line; a line feed when `next` sits on a
// later line.
std::u16string_view separator(const InlineTextNode& previous, const InlineTextNode& next);

} // namespace skerra::InlineParagraph
