// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace skerra {

// What `skerra` was asked to do.
struct CommandLine {
    // The D-Bus method to call on the running instance, or none to start the application.
    std::optional<QString> remoteMethod;
    // --make-readable (true) or --undo-make-readable (false): the menu entries that start
    // Chromium-based browsers and Electron applications readable, written or removed here.
    std::optional<bool> makeReadable;
    // Text for standard output (--help, --version) and the exit status; set when the
    // program should end at once.
    std::optional<QString> output;
    std::optional<QString> error;

    static CommandLine parse(const QStringList& arguments);
};

} // namespace skerra
