// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/ShellEyeContext.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace skerra::ShellEyeContext {

namespace {

// Coordinates beyond this are no screen's.
constexpr double coordinateLimit = 1 << 20;

QString garbage(const QString& key) {
    return QCoreApplication::translate("ShellEyeContext",
                                       "the compositor extension sent no usable '%1'")
        .arg(key);
}

// Takes only a value that arrived as a double; a missing key gives an invalid variant and fails
// the same test. Nothing is converted, so an integer is refused too.
std::optional<double> number(const QVariantMap& values, const QString& key) {
    const QVariant value = values.value(key);
    if (value.typeId() != QMetaType::Double) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // NaN compares false with everything and would pass the limit test alone, hence isfinite. The
    // limit itself, 1048576, is still accepted.
    if (!std::isfinite(number) || std::abs(number) > coordinateLimit) {
        return std::nullopt;
    }
    return number;
}

// The counterpart of number() for values sent as 32-bit integers, with the same limit; a double is
// refused even when it is whole.
std::optional<int> integer(const QVariantMap& values, const QString& key) {
    const QVariant value = values.value(key);
    if (value.typeId() != QMetaType::Int) {
        return std::nullopt;
    }
    const int number = value.toInt();
    if (std::abs(number) > static_cast<int>(coordinateLimit)) {
        return std::nullopt;
    }
    return number;
}

// Joins four keys into one rectangle: "frame" reads frame-x, frame-y, frame-width and
// frame-height. One bad part rejects the whole. The origin may be negative, as with x = -1920, but
// a width or height of 0 is refused.
std::optional<Rect> rect(const QVariantMap& values, const QString& name) {
    const auto x = integer(values, name + QStringLiteral("-x"));
    const auto y = integer(values, name + QStringLiteral("-y"));
    const auto width = integer(values, name + QStringLiteral("-width"));
    const auto height = integer(values, name + QStringLiteral("-height"));
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0) {
        return std::nullopt;
    }
    return Rect{static_cast<double>(*x), static_cast<double>(*y), static_cast<double>(*width),
                static_cast<double>(*height)};
}

} // namespace

// Checks the values in a fixed order and stops at the first unusable one, naming its key in
// *error. `error` must not be null; it is written only on failure.
std::optional<PointerContext> decode(const QVariantMap& values, QString* error) {
    PointerContext context;
    const auto x = number(values, QStringLiteral("x"));
    const auto y = number(values, QStringLiteral("y"));
    if (!x || !y) {
        *error = garbage(!x ? QStringLiteral("x") : QStringLiteral("y"));
        return std::nullopt;
    }
    context.pointer = {*x, *y};
    const auto scale = number(values, QStringLiteral("scale"));
    // The accepted range is above 0 up to and including 16.
    if (!scale || *scale <= 0 || *scale > 16) {
        *error = garbage(QStringLiteral("scale"));
        return std::nullopt;
    }
    context.scale = *scale;
    const QVariant logical = values.value(QStringLiteral("logical-layout"));
    // The type is tested first because toBool() would turn a missing value into false without a
    // sign.
    if (logical.typeId() != QMetaType::Bool) {
        *error = garbage(QStringLiteral("logical-layout"));
        return std::nullopt;
    }
    context.logicalLayout = logical.toBool();
    // The window is optional as a whole: without this key the result carries only pointer, scale
    // and layout. Once the key is there, the other window values are required as well.
    if (!values.contains(QStringLiteral("window-id"))) {
        return context;
    }
    const QVariant id = values.value(QStringLiteral("window-id"));
    const auto pid = integer(values, QStringLiteral("pid"));
    const QVariant wayland = values.value(QStringLiteral("wayland"));
    const auto frame = rect(values, QStringLiteral("frame"));
    const auto buffer = rect(values, QStringLiteral("buffer"));
    // Picks the first bad key in this order, so with both pid and buffer unusable the error names
    // pid. An empty result also proves that pid, frame and buffer hold values, which the
    // dereferences below rely on.
    const QString bad = id.typeId() != QMetaType::ULongLong   ? QStringLiteral("window-id")
                        : !pid                                ? QStringLiteral("pid")
                        : wayland.typeId() != QMetaType::Bool ? QStringLiteral("wayland")
                        : !frame                              ? QStringLiteral("frame")
                        : !buffer                             ? QStringLiteral("buffer")
                                                              : QString();
    if (!bad.isEmpty()) {
        *error = garbage(bad);
        return std::nullopt;
    }
    // A process the shell does not know is 0 (or -1 in older shells).
    context.window =
        CompositorWindow{id.toULongLong(), std::max(0, *pid),
                         wayland.toBool() ? ClientKind::wayland : ClientKind::x11, *frame, *buffer};
    return context;
}

} // namespace skerra::ShellEyeContext
