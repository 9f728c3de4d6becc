// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace skerra::ax {

// Offered beside the accessibility port by a backend that reads some applications in their own
// way: what it did differently during the current capture, for the capture's notes and trace
// (the toolkit profile it chose for each application and each workaround that changed an
// answer). The port itself stays the platform's operations only.
class BackendNotes {
public:
    virtual ~BackendNotes() = default;
    // The notes since the capture began, in order; taken once.
    virtual std::vector<std::string> takeNotes() = 0;
};

} // namespace skerra::ax
