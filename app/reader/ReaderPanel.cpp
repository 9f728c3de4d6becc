// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/ReaderPanel.h"

#include "skerra/app/model/ReadingModel.h"
#include "skerra/app/reader/ReaderPlacement.h"
#include "skerra/app/reader/ReaderView.h"
#include "skerra/app/reader/SettingsPopover.h"
#include "x11/X11Desktop.h"
#include "x11/X11ReaderKeyGrab.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainterPath>
#include <QRegion>
#include <QWheelEvent>

namespace skerra {

namespace {

// Shows the reader in a top-level window near a given point and turns keys and wheel movement into
// calls on the model. Keys arrive from the grab object or, in a focused tool window, from Qt's key
// events, and both ways end in handleKeyPress. present() sizes, places and shows the panel before
// it grabs the keys, and hideEvent() releases them however the panel came to be hidden.
// Transparency is judged again at each present and resize.
Qt::WindowFlags panelFlags(ReaderPanel::Window window) {
    const Qt::WindowFlags tool = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (window == ReaderPanel::Window::focusedTool) {
        return tool;
    }
    // Bypassing the window manager keeps the panel from ever being activated or decorated,
    // on every desktop, above the application and on every workspace.
    return tool | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint;
}

std::optional<ReaderKey> readerKey(int key) {
    switch (key) {
    case Qt::Key_Space:
        return ReaderKey::space;
    case Qt::Key_Escape:
        return ReaderKey::escape;
    case Qt::Key_Left:
        return ReaderKey::left;
    case Qt::Key_Right:
        return ReaderKey::right;
    case Qt::Key_Down:
        return ReaderKey::down;
    case Qt::Key_Up:
        return ReaderKey::up;
    default:
        return std::nullopt;
    }
}

} // namespace

ReaderPanel::ReaderPanel(ReadingModel& model, Scheduler& scheduler,
                         std::unique_ptr<ReaderKeyGrab> keys, Window kind)
    : QWidget(nullptr, panelFlags(kind))
    , model_(model)
    , keys_(std::move(keys))
    , window_(kind) {
    const bool focused = window_ == Window::focusedTool;
    setAttribute(Qt::WA_ShowWithoutActivating, !focused);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(focused ? Qt::StrongFocus : Qt::NoFocus);
    setWindowTitle(tr("Skerra Reader"));
    setAccessibleName(tr("Skerra Reader"));
    view_ = new ReaderView(model_, scheduler, this);
    connect(view_, &ReaderView::dismissRequested, this, &ReaderPanel::dismiss);
    // Each word is a new image sent to the X server.
    X11Desktop::widenSendBuffer();
    setFixedSize(view_->size());
    if (keys_) {
        keys_->onKeyPress = [this](const ReaderKeyPress& press) {
            handleKeyPress(press);
        };
        keys_->readerWindows = [this] {
            std::vector<std::uintptr_t> windows{static_cast<std::uintptr_t>(winId())};
            if (view_->popover().isVisible()) {
                windows.push_back(static_cast<std::uintptr_t>(view_->popover().winId()));
            }
            return windows;
        };
        // The settings close on a press outside the reader, as a popup would, without holding
        // the pointer or the keyboard to see it. Presses on the panel are the panel's own (its
        // settings button opens and closes them).
        keys_->onPointerPress = [this](std::uintptr_t window) {
            if (window == 0) {
                view_->closeSettings();
            }
        };
    }
    connect(&model_, &ReadingModel::issueChanged, this, [this] { setFixedSize(view_->size()); });
}

ReaderPanel::~ReaderPanel() = default;

std::unique_ptr<ReaderKeyGrab> ReaderPanel::desktopKeyGrab() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    return X11ReaderKeyGrab::open();
}

bool ReaderPanel::keysGrabbed() const {
    return keys_ && keys_->isGrabbed();
}

void ReaderPanel::present(QPointF near) {
    const ReaderPlacement::Desktop desktop = ReaderPlacement::desktop();
    const Rect frame =
        ReaderPlacement::frame(Point{near.x(), near.y()}, model_.issue(), desktop.screens,
                               desktop.mainScreen, model_.diagnosis().has_value());
    const QRect geometry =
        QRectF(frame.minX(), frame.minY(), frame.width(), frame.height()).toRect();
    setFixedSize(geometry.size());
    view_->setFixedSize(geometry.size());
    move(geometry.topLeft());
    refreshTransparency();
    show();
    raise();
    if (placeOnDesktop) {
        placeOnDesktop(windowTitle(), geometry.topLeft());
    }
    if (window_ == Window::focusedTool) {
        activateWindow();
        setFocus(Qt::ActiveWindowFocusReason);
    }
    repaint();
    // Presenting lends the reader the keys again, even when it was still shown and the user
    // had turned to another window.
    if (keys_) {
        keys_->grab();
    }
    model_.setPresented(true);
}

void ReaderPanel::dismiss() {
    // The model hears of the dismissal first. Hiding a visible panel then runs hideEvent(), which
    // closes the settings and releases the keys, so listeners to dismissed() find that already
    // done.
    model_.setPresented(false);
    hide();
    emit dismissed();
}

void ReaderPanel::handleKeyPress(const ReaderKeyPress& press) {
    const std::optional<ReaderKeys::Command> command =
        ReaderKeys::command(press, model_.isLooping());
    if (!command) {
        return;
    }
    // Escape closes the open settings first, as it would close a popup.
    if (*command == ReaderKeys::Command::dismiss && view_->closeSettings()) {
        return;
    }
    switch (*command) {
    case ReaderKeys::Command::togglePlayback:
        if (model_.isPlaying()) {
            model_.pause();
        } else {
            model_.play();
        }
        break;
    case ReaderKeys::Command::dismiss:
        dismiss();
        break;
    case ReaderKeys::Command::previousWord:
        model_.moveWord(-1);
        break;
    case ReaderKeys::Command::previousSentence:
        model_.previousSentence();
        break;
    case ReaderKeys::Command::nextWord:
        model_.moveWord(1);
        break;
    case ReaderKeys::Command::nextSentence:
        model_.nextSentence();
        break;
    case ReaderKeys::Command::slower:
        model_.changeSpeed(model_.wordsPerMinute() - ReaderKeys::speedStep);
        break;
    case ReaderKeys::Command::faster:
        model_.changeSpeed(model_.wordsPerMinute() + ReaderKeys::speedStep);
        break;
    }
}

void ReaderPanel::wheelEvent(QWheelEvent* event) {
    // While a notice is shown the wheel changes no context, and the event is left unaccepted.
    if (model_.issue()) {
        event->ignore();
        return;
    }
    event->accept();
    ReaderScrollRule::Event scroll;
    // Qt counts milliseconds and the scroll rule seconds: 1500 becomes 1.5.
    scroll.timestamp = static_cast<double>(event->timestamp()) / 1000.0;
    scroll.momentum = event->phase() == Qt::ScrollMomentum;
    if (!event->pixelDelta().isNull()) {
        // Pixel deltas are measured against a larger threshold than lines, so the rule has to know
        // which unit it gets.
        scroll.precise = true;
        scroll.deltaY = event->pixelDelta().y();
    } else {
        // One notch of a wheel is 120 eighths of a degree and scrolls the desktop's number
        // of lines.
        scroll.deltaY = event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines();
    }
    if (const std::optional<int> steps = scroll_.step(scroll)) {
        model_.requestContextChange(*steps);
    }
}

void ReaderPanel::keyPressEvent(QKeyEvent* event) {
    const std::optional<ReaderKey> key = readerKey(event->key());
    // The other kind of window gets its reader keys through the grab, so here they go on to
    // QWidget like keys the reader doesn't use.
    if (window_ != Window::focusedTool || !key) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    ReaderKeyPress press;
    press.key = *key;
    press.alt = modifiers.testFlag(Qt::AltModifier);
    press.shift = modifiers.testFlag(Qt::ShiftModifier);
    press.control = modifiers.testFlag(Qt::ControlModifier);
    press.super = modifiers.testFlag(Qt::MetaModifier);
    press.isAutoRepeat = event->isAutoRepeat();
    handleKeyPress(press);
}

void ReaderPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The popover is a separate window and the grab reaches beyond this one, so both must end with
    // the panel, also when it is hidden without dismiss().
    view_->closeSettings();
    if (keys_) {
        keys_->release();
    }
}

void ReaderPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_->setGeometry(rect());
    refreshTransparency();
}

void ReaderPanel::refreshTransparency() {
    const bool compositing = X11Desktop::compositingManagerRunning();
    // The view then paints its card opaque, as there is nothing to blend it with the desktop.
    view_->setReduceTransparency(!compositing);
    if (compositing) {
        clearMask();
        return;
    }
    // Without a compositing manager the transparent corners would show as black: the window
    // takes the card's rounded shape instead.
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), ReaderView::radius, ReaderView::radius);
    setMask(QRegion(card.toFillPolygon().toPolygon()));
}

} // namespace skerra
