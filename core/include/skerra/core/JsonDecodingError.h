// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace skerra {

// Raised while decoding a JSON record whose shape is wrong; `what()` names the reason and
// the place ("children[2].bounds: expected an array of two numbers"). Decoders catch it at
// their public boundary and hand the message back as a value.
class JsonDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace skerra
