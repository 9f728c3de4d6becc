// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

namespace skerra {

class WordCanvas;

// The word canvas as assistive technologies see it: a static text named "Current word"
// whose value and text are the word on screen.
class WordCanvasAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    static constexpr const char* name = "Current word";

    explicit WordCanvasAccessible(WordCanvas* canvas);

    // The factory Qt asks for the interface of a WordCanvas; installed once per process.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    const QString& word() const;
};

} // namespace skerra
