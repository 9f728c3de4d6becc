// SPDX-License-Identifier: GPL-3.0-or-later
#include "Logging.h"

// QtInfoMsg is the lowest level enabled by default, so debug messages need a logging rule.
Q_LOGGING_CATEGORY(lcCapture, "skerra.capture", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAccessibility, "skerra.accessibility", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShortcut, "skerra.shortcut", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDiagnostics, "skerra.diagnostics", QtInfoMsg)
