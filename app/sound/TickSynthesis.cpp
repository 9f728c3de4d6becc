// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/sound/TickSynthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace skerra::TickSynthesis {

// Builds the click in two passes, because the gain is known only once the whole waveform has been
// summed.
std::vector<float> click(double pitch) {
    std::vector<double> samples(frameCount);
    double sumOfSquares = 0;
    for (int i = 0; i < frameCount; ++i) {
        const double t = i / static_cast<double>(sampleRate);
        const double x = i / static_cast<double>(frameCount - 1);
        // A ramp over the first 0.5 ms keeps the click from starting with a jump.
        const double attack = std::min(t / 0.0005, 1.0);
        // The factor 1 - x brings the last sample to exactly zero, which the exponential alone
        // would not.
        const double envelope = (1 - x) * std::exp(-6 * x) * attack;
        const double tone = std::sin(2 * std::numbers::pi * 1800 * pitch * t) +
                            0.2 * std::sin(2 * std::numbers::pi * 4200 * pitch * t);
        const double sample = tone * envelope;
        samples[static_cast<std::size_t>(i)] = sample;
        sumOfSquares += sample * sample;
    }
    const double rms = std::sqrt(sumOfSquares / frameCount);
    // Scales the root mean square to level; a silent waveform gets gain 0 instead of a division by
    // zero.
    const double gain = rms > 0 ? level / rms : 0;
    std::vector<float> result(frameCount);
    std::transform(samples.begin(), samples.end(), result.begin(),
                   [gain](double sample) { return static_cast<float>(sample * gain); });
    return result;
}

} // namespace skerra::TickSynthesis
