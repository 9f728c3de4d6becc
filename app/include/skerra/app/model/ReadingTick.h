// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace skerra {

// What a word tick announces: an ordinary word, or a word that ends a sentence.
enum class ReadingTick { word, ending };

} // namespace skerra
