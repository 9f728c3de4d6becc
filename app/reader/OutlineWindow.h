// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace skerra {

// A click-through floating window that draws a thin orange rounded frame along its edges
// and nothing inside: clicks and the pointer pass to the application below.
class OutlineWindow final : public QWidget {
    Q_OBJECT
public:
    OutlineWindow();

    // Keeps only the frame's pixels when no compositing manager can show the window's
    // transparent inside.
    void updateMask();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace skerra
