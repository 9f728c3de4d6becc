// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/EyeContext.h"

#include <gtest/gtest.h>
#include <limits>

namespace skerra {
namespace {

// The smallest map these tests expect to decode. It has no window keys, so the result carries no
// window.
QVariantMap pointerOnly() {
    return {{QStringLiteral("x"), 412.5},
            {QStringLiteral("y"), 300.0},
            {QStringLiteral("scale"), 2.0},
            {QStringLiteral("logical-layout"), false}};
}

// The eight rectangle numbers all differ, so swapping any two fields would break the comparison.
// The buffer encloses the frame: it spans 175 to 847 across, the frame 201 to 821.
QVariantMap withWindow() {
    QVariantMap values = pointerOnly();
    // Stored as an unsigned 64-bit value, while the other window numbers are plain ints; the
    // doubles test has to convert both types.
    values.insert(QStringLiteral("window-id"), QVariant::fromValue<qulonglong>(17));
    values.insert(QStringLiteral("pid"), 4242);
    values.insert(QStringLiteral("wayland"), true);
    values.insert(QStringLiteral("frame-x"), 201);
    values.insert(QStringLiteral("frame-y"), 51);
    values.insert(QStringLiteral("frame-width"), 620);
    values.insert(QStringLiteral("frame-height"), 677);
    values.insert(QStringLiteral("buffer-x"), 175);
    values.insert(QStringLiteral("buffer-y"), 28);
    values.insert(QStringLiteral("buffer-width"), 672);
    values.insert(QStringLiteral("buffer-height"), 729);
    return values;
}

TEST(EyeContext, DecodesThePointerAndItsWindow) {
    QString error;
    const auto bare = EyeContext::decode(pointerOnly(), &error);
    ASSERT_TRUE(bare) << error.toStdString();
    EXPECT_EQ(bare->pointer, (Point{412.5, 300}));
    EXPECT_EQ(bare->scale, 2);
    EXPECT_FALSE(bare->logicalLayout);
    EXPECT_FALSE(bare->window);

    const auto full = EyeContext::decode(withWindow(), &error);
    ASSERT_TRUE(full) << error.toStdString();
    ASSERT_TRUE(full->window);
    EXPECT_EQ(*full->window,
              (CompositorWindow{
                  17, 4242, ClientKind::wayland, {201, 51, 620, 677}, {175, 28, 672, 729}}));

    // A pid of -1 is not an error: the window is still decoded, with process 0. The same map turns
    // wayland off to cover the X11 client kind.
    QVariantMap unknownProcess = withWindow();
    unknownProcess.insert(QStringLiteral("pid"), -1);
    unknownProcess.insert(QStringLiteral("wayland"), false);
    const auto xwayland = EyeContext::decode(unknownProcess, &error);
    ASSERT_TRUE(xwayland && xwayland->window);
    EXPECT_EQ(xwayland->window->processID, 0);
    EXPECT_EQ(xwayland->window->client, ClientKind::x11);
}

// KWin's script sends every number as a double: whole ones are taken.
TEST(EyeContext, TakesWholeNumbersSentAsDoubles) {
    QVariantMap values = withWindow();
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Only the integers are converted, 17 becoming 17.0. The booleans must stay booleans,
        // because a number in their place is refused, as the logical-layout case below shows.
        if (it.value().typeId() == QMetaType::Int || it.value().typeId() == QMetaType::ULongLong) {
            it.value() = it.value().toDouble();
        }
    }
    QString error;
    const auto context = EyeContext::decode(values, &error);
    ASSERT_TRUE(context && context->window) << error.toStdString();
    EXPECT_EQ(*context->window,
              (CompositorWindow{
                  17, 4242, ClientKind::wayland, {201, 51, 620, 677}, {175, 28, 672, 729}}));
}

// Whatever an eye answers that is not a context is refused with the key at fault.
TEST(EyeContext, RefusesGarbage) {
    struct Case {
        const char* key;
        QVariant value; // invalid: the key is left out
        // Chooses the map to spoil. Window keys need the full one: removing pid from the
        // pointer-only map would change nothing, and it would decode.
        bool windowed;
    };
    // NaN makes every ordered comparison false, so a range check that only asks whether a value is
    // too small or too large would let it pass.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The values cover a missing key, a wrong type, a number out of range and a fraction where a
    // whole number is needed. 1e12 is finite and still refused.
    const Case cases[] = {
        {"x", QVariant(), false},
        {"x", QVariant(QStringLiteral("412")), false},
        {"y", QVariant(nan), false},
        {"y", QVariant(1e12), false},
        {"scale", QVariant(0.0), false},
        {"scale", QVariant(-1.0), false},
        {"logical-layout", QVariant(1), false},
        {"window-id", QVariant(-1), true},
        {"window-id", QVariant(2.5), true},
        {"pid", QVariant(4242.5), true},
        {"pid", QVariant(), true},
        {"wayland", QVariant(QStringLiteral("yes")), true},
        {"frame-width", QVariant(0), true},
        {"frame-height", QVariant(), true},
        {"buffer-x", QVariant(3.5), true},
    };
    for (const Case& c : cases) {
        QVariantMap values = c.windowed ? withWindow() : pointerOnly();
        const QString key = QString::fromLatin1(c.key);
        // Inserting an invalid QVariant would leave the key in the map, which is a different case
        // from a missing key.
        if (c.value.isValid()) {
            values.insert(key, c.value);
        } else {
            values.remove(key);
        }
        // Fresh for each case, so a message left by an earlier one cannot satisfy the check below.
        QString error;
        EXPECT_FALSE(EyeContext::decode(values, &error)) << c.key;
        // For a rectangle the message need only name the group: a bad frame-width has to mention
        // "frame". Other keys must appear in full.
        const QString named = key.startsWith(QStringLiteral("frame-"))    ? QStringLiteral("frame")
                              : key.startsWith(QStringLiteral("buffer-")) ? QStringLiteral("buffer")
                                                                          : key;
        EXPECT_TRUE(error.contains(named)) << c.key << ": " << error.toStdString();
    }
}

} // namespace
} // namespace skerra
