// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace skerra::TickSynthesis {

inline constexpr int sampleRate = 48000;
inline constexpr int frameCount = 480;
// The root-mean-square level of every click before the output volume.
inline constexpr double level = 0.042;
// The pitch factors of the ordinary click and of the lower sentence-end click.
inline constexpr double wordPitch = 1.0;
inline constexpr double endingPitch = 0.85;

// A 10 ms mono click at `sampleRate`: a 1800 Hz tone with a fifth as strong 4200 Hz partial,
// both times `pitch`, under a 0.5 ms linear attack and an exponential decay that reaches zero
// at the last sample, normalised to an RMS of `level`.
std::vector<float> click(double pitch);

} // namespace skerra::TickSynthesis
