// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace skerra {

// The toolkit a program draws its windows with, as far as its accessibility goes: GTK
// publishes its text whatever the desktop's switch said at start, Qt and Chromium read the
// switch only as they start, and Chromium's pages need a launch option besides.
enum class ApplicationToolkit {
    unknown, // the process could not be looked at
    none,    // none of the toolkits below: a plain X11 client with no accessibility support
    gtk,
    qt,
    chromium, // Chromium, the browsers built on it and Electron applications
    gecko,
};

// What the desktop knows of the application under a point where a capture found nothing
// to read: its process, whether it is on the accessibility bus and publishes anything
// there, and what it is built with.
struct ApplicationFacts {
    std::int32_t processID = 0;
    // The name the application gives itself on the accessibility bus, else its program's.
    std::string name;
    ApplicationToolkit toolkit = ApplicationToolkit::unknown;
    // Whether the accessibility bus could be asked at all.
    bool busAnswers = true;
    // Whether the process has an application on the accessibility bus.
    bool onBus = false;
    // On the bus, but with no window, or windows with nothing inside.
    bool publishesNothing = false;
    // Started with the launch option that makes a Chromium-based program publish its pages.
    bool webAccessibilityForced = false;
    // Whether the process started before the desktop's accessibility switch went on; absent
    // when that is not known (the switch was already on when Skerra first saw it, and the
    // process is older than that).
    std::optional<bool> startedBeforeSwitch;

    friend bool operator==(const ApplicationFacts&, const ApplicationFacts&) = default;
};

} // namespace skerra
