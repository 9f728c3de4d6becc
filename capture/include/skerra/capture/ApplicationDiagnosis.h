// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/ApplicationFacts.h"
#include "skerra/capture/CaptureError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skerra {

// Why an application shows Skerra no text, in terms of what its user can do about it.
struct ApplicationDiagnosis {
    enum class Kind {
        // Qt or Chromium started before the desktop's accessibility switch was on: a restart
        // is enough.
        restartOnce,
        // Built on Chromium and started without the launch option its pages need.
        makeReadable,
        // No accessibility support at all: nothing Skerra or the user can switch on.
        publishesNoText,
        // The desktop's accessibility service cannot be reached.
        noAccessibility,
    };

    Kind kind = Kind::publishesNoText;
    std::int32_t processID = 0;
    // The application as its user knows it; may be empty.
    std::string name;

    friend bool operator==(const ApplicationDiagnosis&, const ApplicationDiagnosis&) = default;
};

namespace ApplicationDiagnoses {

// The diagnosis of a capture that failed with `error` over the application `facts` describe;
// absent where nothing more is known than the error itself (then the error's own notice
// stands). Only `unavailable` and `permission` are diagnosed: the other errors already say
// what was found.
std::optional<ApplicationDiagnosis> diagnose(CaptureError error,
                                             const std::optional<ApplicationFacts>& facts);

// "restartOnce", "makeReadable", "publishesNoText", "noAccessibility".
std::string_view name(ApplicationDiagnosis::Kind kind);

} // namespace ApplicationDiagnoses

} // namespace skerra
