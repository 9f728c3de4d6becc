// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/EyeContext.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace skerra::EyeContext {

namespace {

// Coordinates beyond this are no screen's.
constexpr double coordinateLimit = 1 << 20;

QString garbage(const QString& key) {
    return QCoreApplication::translate("EyeContext", "the compositor extension sent no usable '%1'")
        .arg(key);
}

// GNOME Shell's extension types its numbers; KWin's script sends every number as a double.
std::optional<double> numeric(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

std::optional<double> number(const QVariantMap& values, const QString& key) {
    const auto number = numeric(values.value(key));
    // NaN needs its own test: it compares false with the limit and would pass. The limit also
    // keeps every accepted value within the range of int, which integer() relies on for its cast.
    if (!number || !std::isfinite(*number) || std::abs(*number) > coordinateLimit) {
        return std::nullopt;
    }
    return number;
}

std::optional<int> integer(const QVariantMap& values, const QString& key) {
    const auto value = number(values, key);
    // A double is fine as long as it is whole: 12.0 becomes 12, while 12.5 is rejected rather than
    // rounded.
    if (!value || std::trunc(*value) != *value) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<Rect> rect(const QVariantMap& values, const QString& name) {
    const auto x = integer(values, name + QStringLiteral("-x"));
    const auto y = integer(values, name + QStringLiteral("-y"));
    const auto width = integer(values, name + QStringLiteral("-width"));
    const auto height = integer(values, name + QStringLiteral("-height"));
    // The position may be negative, but an empty or inverted size makes the whole rectangle
    // unusable.
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0) {
        return std::nullopt;
    }
    return Rect{static_cast<double>(*x), static_cast<double>(*y), static_cast<double>(*width),
                static_cast<double>(*height)};
}

} // namespace

// Reads the pointer, scale and layout first, which are required, and then the window, which may be
// absent. The first unusable value ends decoding with its key named in error, so error must point
// to a string; it is left untouched on success.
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
    if (!scale || *scale <= 0 || *scale > 16) {
        *error = garbage(QStringLiteral("scale"));
        return std::nullopt;
    }
    context.scale = *scale;
    const QVariant logical = values.value(QStringLiteral("logical-layout"));
    // toBool() would turn a missing value into false without a word, so the type itself is
    // required to be a boolean.
    if (logical.typeId() != QMetaType::Bool) {
        *error = garbage(QStringLiteral("logical-layout"));
        return std::nullopt;
    }
    context.logicalLayout = logical.toBool();
    // No window-id means there is no window to describe, which is a valid answer: the context is
    // returned with its window unset. Once the key is there, all the window's other values are
    // required.
    if (!values.contains(QStringLiteral("window-id"))) {
        return context;
    }
    const QVariant idValue = values.value(QStringLiteral("window-id"));
    const auto id = numeric(idValue);
    const auto pid = integer(values, QStringLiteral("pid"));
    const QVariant wayland = values.value(QStringLiteral("wayland"));
    const auto frame = rect(values, QStringLiteral("frame"));
    const auto buffer = rect(values, QStringLiteral("buffer"));
    // An unsigned 64-bit number is taken as it is, since going through a double could change it.
    // Other types must be whole and from 0 to 2^53, because beyond that a double no longer tells
    // neighbours apart: 2^53 + 1 would arrive as 2^53.
    const bool usableId = idValue.typeId() == QMetaType::ULongLong ||
                          (id && *id >= 0 && *id <= 0x1p53 && std::trunc(*id) == *id);
    // Picks the first unusable key in this order. An empty result proves that pid, frame and
    // buffer hold values, which the dereferences below depend on.
    const QString bad = !usableId                             ? QStringLiteral("window-id")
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
        CompositorWindow{idValue.typeId() == QMetaType::ULongLong ? idValue.toULongLong()
                                                                  : static_cast<std::uint64_t>(*id),
                         std::max(0, *pid),
                         wayland.toBool() ? ClientKind::wayland : ClientKind::x11, *frame, *buffer};
    return context;
}

} // namespace skerra::EyeContext
