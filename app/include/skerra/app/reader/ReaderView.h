// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/reader/NoticeText.h"
#include "skerra/app/reader/ReaderPalette.h"
#include "skerra/app/timing/Scheduler.h"
#include "skerra/app/timing/TimerHandle.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;

namespace skerra {

class DragHandle;
class ReadingModel;
class SettingsPopover;
class SymbolButton;
class WordCanvas;

// The content of the reader panel: a rounded card showing the current word above a thin
// control strip, or a short notice when a capture failed. It reads the reading model and
// calls its operations; the strip brightens while the pointer is over the card or the
// settings are open. Main thread only.
class ReaderView final : public QWidget {
    Q_OBJECT
public:
    ReaderView(ReadingModel& model, Scheduler& scheduler, QWidget* parent = nullptr);
    ~ReaderView() override;

    // The card stays solid when the desktop cannot show translucent windows.
    void setReduceTransparency(bool reduce);
    // Whether reading under the pointer works in this session: without it the settings offer
    // no way of holding its shortcut.
    void setPointerReading(bool available);
    bool reduceTransparency() const { return reduceTransparency_; }
    // The background's opacity as drawn: 1, or the opacity preference while translucency is
    // on and can be shown.
    double backgroundOpacity() const;
    // The control strip's opacity once its fade is over: 0.9 while hovered or expanded,
    // else 0.16.
    double stripTargetOpacity() const;

    // Closes the settings popover; false when it was not open.
    bool closeSettings();

    WordCanvas& canvas() { return *canvas_; }
    SettingsPopover& popover() { return *popover_; }
    // The corner radius of the card.
    static constexpr double radius = 14;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

signals:
    // A close button was pressed: the panel hides the reader.
    void dismissRequested();
    // "Enable Accessibility" was pressed.
    void enableAccessRequested();
    // "Make readable" was pressed on the notice about a Chromium-based application.
    void makeReadableRequested();
    // The copy button was pressed: the text read so far goes to the clipboard.
    void copyRequested();

private:
    void buildStrip();
    void buildNotices();
    void togglePlayback();
    void copy();
    void toggleSettings();
    void refreshIssue();
    void refreshPlayback();
    void refreshControls();
    void refreshWord();
    void applyPalette();
    void layoutChildren();

    ReadingModel& model_;
    Scheduler& scheduler_;
    ReaderPalette palette_;
    bool reduceTransparency_ = false;
    bool copied_ = false;
    TimerHandle copiedTimer_;
    // A left-button press on the card: a click when released on the word without moving
    // past the desktop's drag distance, else a drag of the panel from anywhere on it.
    struct Press {
        QPointF at;   // global
        QPointF grab; // where in the panel
        bool onWord = false;
        bool dragging = false;
        bool systemMove = false;
    };
    std::optional<Press> press_;
    // When the popover last closed: a click on the settings button that closed it must not
    // open it again.
    QElapsedTimer popoverClosed_;

    WordCanvas* canvas_;
    QWidget* strip_;
    QGraphicsOpacityEffect* stripEffect_;
    QPropertyAnimation* stripFade_;
    DragHandle* dragHandle_;
    SymbolButton* previous_;
    SymbolButton* playPause_;
    SymbolButton* next_;
    QLabel* scopeLabel_;
    SymbolButton* copy_;
    SymbolButton* settings_;
    SymbolButton* close_;
    QWidget* guideNotice_;
    QLabel* guideTitle_;
    QLabel* guideText_;
    QPushButton* guideButton_;
    NoticeText::Action guideAction_ = NoticeText::Action::none;
    SymbolButton* guideClose_;
    QWidget* errorNotice_;
    QLabel* errorTitle_;
    SymbolButton* errorClose_;
    SettingsPopover* popover_;
};

} // namespace skerra
