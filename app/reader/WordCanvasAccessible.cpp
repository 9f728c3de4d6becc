// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordCanvasAccessible.h"

#include "skerra/app/reader/WordCanvas.h"

#include <algorithm>

namespace skerra {

// Exposes the canvas to assistive technologies as read-only text. Qt calls create() for an object,
// then interface_cast() to find the text interface, whose queries read the word from the canvas
// each time, so no copy can go stale.
WordCanvasAccessible::WordCanvasAccessible(WordCanvas* canvas)
    : QAccessibleWidget(canvas, QAccessible::StaticText, QString::fromLatin1(name)) {}

QAccessibleInterface* WordCanvasAccessible::create(const QString& className, QObject* object) {
    if (className == QLatin1String("skerra::WordCanvas") && object != nullptr &&
        object->isWidgetType()) {
        return new WordCanvasAccessible(static_cast<WordCanvas*>(object));
    }
    return nullptr;
}

const QString& WordCanvasAccessible::word() const {
    return static_cast<const WordCanvas*>(widget())->word();
}

// The text interface is a second base class, so its address differs from that of this object; the
// cast must adjust the pointer before it becomes void*.
void* WordCanvasAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString WordCanvasAccessible::text(QAccessible::Text kind) const {
    switch (kind) {
    case QAccessible::Name:
        return QString::fromLatin1(name);
    case QAccessible::Value:
        return word();
    default:
        return QAccessibleWidget::text(kind);
    }
}

void WordCanvasAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

// Offsets are clamped, start first because it bounds the end. For "reader", (2, 99) gives "ader"
// and (4, 1) gives an empty string; a negative end means the end of the word.
QString WordCanvasAccessible::text(int startOffset, int endOffset) const {
    const QString& current = word();
    const auto start = std::clamp<qsizetype>(startOffset, 0, current.size());
    const auto end =
        endOffset < 0 ? current.size() : std::clamp<qsizetype>(endOffset, start, current.size());
    return current.mid(start, end - start);
}

int WordCanvasAccessible::characterCount() const {
    return static_cast<int>(word().size());
}

QRect WordCanvasAccessible::characterRect(int) const {
    return {};
}

int WordCanvasAccessible::offsetAtPoint(const QPoint&) const {
    return -1;
}

QString WordCanvasAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

} // namespace skerra
