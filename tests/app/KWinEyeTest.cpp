// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/KWinEye.h"

#include <gtest/gtest.h>

namespace skerra {
namespace {

const QString scriptTemplate = QStringLiteral("const skerra = '@SKERRA_CONNECTION@';\n"
                                              "const skerraProcess = @SKERRA_PID@;\n");

TEST(KWinEye, FillsInTheConnectionAndProcess) {
    const auto script = KWinEye::script(scriptTemplate, QStringLiteral(":1.42"), 4242);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->toStdString(), "const skerra = ':1.42';\nconst skerraProcess = 4242;\n");
}

// The script tells whatever name it holds: only a unique name, which no other connection can
// take, is filled in, and nothing that could end the script's string.
TEST(KWinEye, RefusesAnythingButAUniqueName) {
    const char* const names[] = {
        "org.skerra.Skerra", // a well-known name changes hands
        ":1",
        "",
        ":1.42'; callDBus('x'); '",
        ":1.42\n",
    };
    for (const char* name : names) {
        EXPECT_FALSE(KWinEye::script(scriptTemplate, QString::fromLatin1(name), 4242)) << name;
    }
    EXPECT_FALSE(KWinEye::script(scriptTemplate, QStringLiteral(":1.42"), 0));
}

} // namespace
} // namespace skerra
