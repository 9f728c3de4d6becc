// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace skerra {

// Where the capture library's log lines go. The application connects this to its own
// logging; the command-line tool writes to standard error or drops them.
class LogSink {
public:
    enum class Level { info, error };

    virtual ~LogSink() = default;
    // `category` is "accessibility" for the capture service and "diagnostics" for the log
    // store.
    virtual void write(Level level, std::string_view category, std::string_view message) = 0;
};

// Drops every line.
class NullLogSink final : public LogSink {
public:
    void write(Level, std::string_view, std::string_view) override {}
};

} // namespace skerra
