// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/ApplicationDiagnosis.h"

#include <gtest/gtest.h>

namespace skerra {
namespace {

using Kind = ApplicationDiagnosis::Kind;
using Toolkit = ApplicationToolkit;

// An application as a capture that found nothing may see it.
ApplicationFacts facts(Toolkit toolkit, bool onBus, bool publishesNothing,
                       std::optional<bool> startedBeforeSwitch = std::nullopt) {
    ApplicationFacts result;
    // The loop in the test expects this same number and the name below in each diagnosis, so a
    // diagnosis has to carry the identity over from the facts it was given.
    result.processID = 42;
    result.name = "editor";
    result.toolkit = toolkit;
    result.onBus = onBus;
    result.publishesNothing = publishesNothing;
    // Three states matter here: true, false, and empty for an application whose start cannot be
    // placed before or after the switch.
    result.startedBeforeSwitch = startedBeforeSwitch;
    return result;
}

// The toolkit decides as much as the flags do. With the same facts, off the bus and started before
// the switch, Qt and GTK expect restartOnce, Chromium expects makeReadable and an application with
// no toolkit expects publishesNoText.
TEST(ApplicationDiagnosis, TableOfCases) {
    ApplicationFacts forcedChromium = facts(Toolkit::chromium, true, false);
    forcedChromium.webAccessibilityForced = true;
    ApplicationFacts unreachableBus = facts(Toolkit::gtk, false, false);
    // An unanswering bus outranks the toolkit: these facts expect noAccessibility under both
    // permission and unavailable, where a GTK application that is merely off the bus gets
    // publishesNoText or restartOnce.
    unreachableBus.busAnswers = false;

    const struct {
        const char* name;
        // The error is weighed before the facts. The Qt facts of the first row give restartOnce
        // under unavailable, yet the same facts under positionUnavailable expect no diagnosis.
        CaptureError error;
        // Empty when there was no window to look at; no row expects a diagnosis then, not even for
        // the permission error.
        std::optional<ApplicationFacts> facts;
        // Empty means that diagnose must return nothing, which is a checked result and not a
        // skipped row.
        std::optional<Kind> expected;
    } rows[] = {
        // Qt started before the switch: not on the bus, or on it with empty windows.
        {"Qt off the bus, started before the switch", CaptureError::unavailable,
         facts(Toolkit::qt, false, false, true), Kind::restartOnce},
        {"Qt on the bus with empty windows", CaptureError::unavailable,
         facts(Toolkit::qt, true, true, true), Kind::restartOnce},
        {"Qt, when the switch went on unknown", CaptureError::unavailable,
         facts(Toolkit::qt, false, false), Kind::restartOnce},
        {"Qt started after the switch and still silent", CaptureError::unavailable,
         facts(Toolkit::qt, false, false, false), Kind::publishesNoText},
        {"Qt publishing, nothing readable at the point", CaptureError::unavailable,
         facts(Toolkit::qt, true, false, true), std::nullopt},
        // Chromium-based without the launch option, on the bus or not, before or after.
        {"Chromium off the bus", CaptureError::unavailable,
         facts(Toolkit::chromium, false, false, true), Kind::makeReadable},
        {"Chromium with its window on the bus", CaptureError::unavailable,
         facts(Toolkit::chromium, true, false, false), Kind::makeReadable},
        {"Chromium with the option, publishing", CaptureError::unavailable, forcedChromium,
         std::nullopt},
        {"Chromium with the option, started before the switch", CaptureError::unavailable,
         [&] {
             // Works on a copy, so forcedChromium itself stays on the bus. With the option already
             // set, makeReadable would not help, and the early start leads to restartOnce.
             ApplicationFacts silent = forcedChromium;
             silent.onBus = false;
             silent.startedBeforeSwitch = true;
             return silent;
         }(),
         Kind::restartOnce},
        // No accessibility support at all.
        {"plain X11 client", CaptureError::unavailable, facts(Toolkit::none, false, false, true),
         Kind::publishesNoText},
        {"GTK kept off the bus", CaptureError::unavailable,
         facts(Toolkit::gtk, false, false, false), Kind::publishesNoText},
        {"GTK that met no bus as it started", CaptureError::unavailable,
         facts(Toolkit::gtk, false, false, true), Kind::restartOnce},
        {"GTK publishing", CaptureError::unavailable, facts(Toolkit::gtk, true, false),
         std::nullopt},
        {"a process that could not be looked at", CaptureError::unavailable,
         facts(Toolkit::unknown, false, false), std::nullopt},
        // The permission case names the application when there is a window.
        {"no accessibility bus", CaptureError::permission, unreachableBus, Kind::noAccessibility},
        {"no accessibility bus, no window", CaptureError::permission, std::nullopt, std::nullopt},
        {"the bus went away between the capture and the look", CaptureError::unavailable,
         unreachableBus, Kind::noAccessibility},
        // The other errors already say what was found.
        {"nothing under the point", CaptureError::unavailable, std::nullopt, std::nullopt},
        {"text, but no paragraph at the point", CaptureError::positionUnavailable,
         facts(Toolkit::qt, false, false, true), std::nullopt},
        {"a whole pane", CaptureError::tooLarge, facts(Toolkit::none, false, false), std::nullopt},
        {"a password field", CaptureError::protectedField, facts(Toolkit::gtk, true, false),
         std::nullopt},
    };
    for (const auto& row : rows) {
        // Adds the row's name to any failure below, which would otherwise point to the same line
        // for every row.
        SCOPED_TRACE(row.name);
        const std::optional<ApplicationDiagnosis> diagnosis =
            ApplicationDiagnoses::diagnose(row.error, row.facts);
        // Must come before the comparison of kinds: once both sides agree on having a value,
        // row.expected can be dereferenced whenever diagnosis is set. A mismatch ends the test, so
        // later rows are not run.
        ASSERT_EQ(diagnosis.has_value(), row.expected.has_value());
        if (diagnosis) {
            // Comparing names makes a failure print words instead of enum numbers, but it tells
            // two kinds apart only while their names differ.
            EXPECT_EQ(ApplicationDiagnoses::name(diagnosis->kind),
                      ApplicationDiagnoses::name(*row.expected));
            EXPECT_EQ(diagnosis->processID, 42);
            EXPECT_EQ(diagnosis->name, "editor");
        }
    }
}

} // namespace
} // namespace skerra
