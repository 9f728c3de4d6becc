// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/CaptureFixture.h"

#include <cstddef>

namespace skerra {

namespace FixtureCost {

// What storing the fixture draws from a trace's character budget: the characters of its
// source, of every text in its inline tree, of its blocks' texts and of its context inputs.
std::size_t characters(const CaptureFixture& fixture);

} // namespace FixtureCost

} // namespace skerra
