// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReaderAdapters.h"

#include <QPointF>
#include <utility>

namespace skerra {

ReaderPanelSurface::ReaderPanelSurface(std::unique_ptr<ReaderPanel> panel)
    : panel_(std::move(panel)) {
    // The panel's own dismissals (Escape, its close buttons) end in the controller's
    // clean-up, installed here later.
    QObject::connect(panel_.get(), &ReaderPanel::dismissed, [this] {
        if (onDismiss) {
            onDismiss();
        }
    });
}

void ReaderPanelSurface::present(Point near) {
    panel_->present(QPointF(near.x, near.y));
}

} // namespace skerra
