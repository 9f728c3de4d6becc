// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

namespace skerra {

// The grip at the start of the reader's control strip: six dots; dragging it moves the
// reader panel. To assistive technologies it is a button named "Move reader".
class DragHandle final : public QAbstractButton {
    Q_OBJECT
public:
    explicit DragHandle(QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor colour_;
};

} // namespace skerra
