// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/ApplicationDiagnosis.h"

namespace skerra::ApplicationDiagnoses {

namespace {

using Kind = ApplicationDiagnosis::Kind;

std::optional<Kind> kindFor(CaptureError error, const ApplicationFacts& facts) {
    if (error == CaptureError::permission || !facts.busAnswers) {
        return Kind::noAccessibility;
    }
    if (error != CaptureError::unavailable) {
        return std::nullopt;
    }
    // Chromium publishes its pages only when started with the option, whatever else is on:
    // whether or not its windows are on the bus, the step is the option (and a restart).
    if (facts.toolkit == ApplicationToolkit::chromium && !facts.webAccessibilityForced) {
        return Kind::makeReadable;
    }
    if (facts.onBus && !facts.publishesNothing) {
        return std::nullopt; // it publishes, just nothing readable here
    }
    switch (facts.toolkit) {
    case ApplicationToolkit::qt:
    case ApplicationToolkit::chromium:
        // Both read the switch only as they start. Where it is not known when the switch went
        // on, a restart is still the one step that can help.
        return facts.startedBeforeSwitch == false ? Kind::publishesNoText : Kind::restartOnce;
    case ApplicationToolkit::gtk:
    case ApplicationToolkit::gecko:
        // They publish whatever the switch said; only one that met no accessibility bus as it
        // started (the switch turned it on later) comes back with a restart.
        return facts.startedBeforeSwitch == true ? Kind::restartOnce : Kind::publishesNoText;
    case ApplicationToolkit::none:
        return Kind::publishesNoText;
    case ApplicationToolkit::unknown:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<ApplicationDiagnosis> diagnose(CaptureError error,
                                             const std::optional<ApplicationFacts>& facts) {
    if (!facts) {
        return std::nullopt;
    }
    const std::optional<Kind> kind = kindFor(error, *facts);
    if (!kind) {
        return std::nullopt;
    }
    return ApplicationDiagnosis{*kind, facts->processID, facts->name};
}

std::string_view name(ApplicationDiagnosis::Kind kind) {
    switch (kind) {
    case Kind::restartOnce:
        return "restartOnce";
    case Kind::makeReadable:
        return "makeReadable";
    case Kind::publishesNoText:
        return "publishesNoText";
    case Kind::noAccessibility:
        return "noAccessibility";
    }
    return "publishesNoText";
}

} // namespace skerra::ApplicationDiagnoses
