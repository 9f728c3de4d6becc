// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/LogSink.h"

namespace skerra {

// The capture library's log lines in the application's Qt log categories
// ("skerra.accessibility", "skerra.diagnostics"). Safe from any thread.
class QtLogSink final : public LogSink {
public:
    void write(Level level, std::string_view category, std::string_view message) override;
};

} // namespace skerra
