// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/reader/ReaderKeyGrab.h"
#include "skerra/app/reader/ReaderKeys.h"
#include "skerra/app/reader/ReaderScrollRule.h"
#include "skerra/app/timing/Scheduler.h"

#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <memory>

namespace skerra {

class ReaderView;
class ReadingModel;

// The small floating window that shows the reader: frameless, above other windows, never
// taking the keyboard focus, so the application the user reads from stays focused. Presenting
// it lends it its keys (Space, Escape, arrows, Alt+arrows) through `ReaderKeyGrab` until the
// user turns to another window, and scrolling over it adds or removes context. It hosts the
// ReaderView. Created once and reused; main thread only.
class ReaderPanel final : public QWidget {
    Q_OBJECT
public:
    // How the panel gets its keys. `overlay`: never focused, placed by Skerra beside the
    // pointer, keys through the key grab (X11). `focusedTool`: an ordinary always-on-top tool
    // window that the compositor places and activates, taking its keys through the focus
    // while shown (a Wayland session, where neither placing nor grabbing is possible).
    enum class Window { overlay, focusedTool };

    // `keys` takes the reader's keys from the desktop while the panel is shown; null for none
    // (the panel then answers only the mouse, or its own keys as a focused tool window).
    ReaderPanel(ReadingModel& model, Scheduler& scheduler, std::unique_ptr<ReaderKeyGrab> keys,
                Window window = Window::overlay);
    ~ReaderPanel() override;

    // The key grab for the application's display: the X11 grab on X11, else null.
    static std::unique_ptr<ReaderKeyGrab> desktopKeyGrab();

    // Sizes the panel for what the model shows, places it near `near` (desktop coordinates,
    // the pointer) on the screen under it, shows it without activating it, and tells the
    // model it is presented; the reader's keys are taken (again).
    void present(QPointF near);
    // Hides the reader: the model is told first, then the panel hides, then `dismissed`.
    void dismiss();

    // Applies a reader key press (from the key grab) to the model.
    void handleKeyPress(const ReaderKeyPress& press);

    ReaderView& view() { return *view_; }
    // Where the window system does not let the panel place itself (Wayland), whoever can:
    // called with the panel's title and top-left corner each time it is presented.
    std::function<void(const QString& title, QPoint topLeft)> placeOnDesktop;
    bool keysGrabbed() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

signals:
    // The panel hid itself (Escape, the close buttons) or was dismissed.
    void dismissed();

private:
    void refreshTransparency();

    ReadingModel& model_;
    std::unique_ptr<ReaderKeyGrab> keys_;
    Window window_;
    ReaderScrollRule scroll_;
    ReaderView* view_;
};

} // namespace skerra
