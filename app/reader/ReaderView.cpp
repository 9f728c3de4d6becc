// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/ReaderView.h"

#include "reader/widgets/DragHandle.h"
#include "reader/widgets/ReaderFonts.h"
#include "reader/widgets/SymbolButton.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/app/reader/NoticeText.h"
#include "skerra/app/reader/ReaderPlacement.h"
#include "skerra/app/reader/SettingsPopover.h"
#include "skerra/app/reader/WordCanvas.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

namespace skerra {

namespace {

constexpr double hoveredStrip = 0.9;
constexpr double restingStrip = 0.16;
constexpr int fadeMilliseconds = 160;
constexpr auto copyConfirmation = std::chrono::seconds(1);
// A press on the settings button this soon after the popover closed is the press that
// closed it.
constexpr qint64 reopenGuardMilliseconds = 250;
constexpr int wordBandHeight = 90;
constexpr int wordInset = 14;
constexpr double errorSymbolSize = 14;

// The button is created without a parent; adding it to a layout that belongs to a widget gives it
// one, and with it an owner.
SymbolButton* symbolButton(Symbol symbol, const QString& name, const QString& toolTip) {
    auto* button = new SymbolButton(symbol, name, toolTip);
    button->setGlyphSize(11);
    button->setFixedHeight(20);
    return button;
}

SymbolButton* closeButton() {
    auto* button = symbolButton(Symbol::xmark, ReaderView::tr("Close reader"),
                                ReaderView::tr("Close · Escape"));
    button->setFixedSize(20, 20);
    return button;
}

} // namespace

// The children are built before any signal is connected or any refresh runs, because those slots
// use them without checking for null. The refresh calls at the end read the model's present state,
// since its signals report only later changes.
ReaderView::ReaderView(ReadingModel& model, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , scheduler_(scheduler)
    , palette_(ReaderPalette::forScheme(ReaderPalette::desktopIsDark())) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(tr("Skerra Reader"));

    canvas_ = new WordCanvas(this);
    // The view tells a click on the word from a drag of the panel, so the word's presses are
    // the view's.
    canvas_->setAttribute(Qt::WA_TransparentForMouseEvents);
    buildStrip();
    buildNotices();
    popover_ = new SettingsPopover(model_, this);
    // The model's flag decides whether the settings are open, and this slot makes the popover
    // follow it. The visibility checks keep it from showing or hiding a popover that is already in
    // the wanted state.
    connect(&model_, &ReadingModel::controlsExpandedChanged, this, [this] {
        if (!model_.controlsExpanded()) {
            // toggleSettings measures its guard interval from this moment.
            popoverClosed_.start();
        }
        refreshControls();
        if (model_.controlsExpanded() && !popover_->isVisible()) {
            popover_->showAbove(settings_);
        } else if (!model_.controlsExpanded() && popover_->isVisible()) {
            popover_->hide();
        }
    });
    connect(&model_, &ReadingModel::isHoveredChanged, this, &ReaderView::refreshControls);
    connect(&model_, &ReadingModel::isPlayingChanged, this, &ReaderView::refreshPlayback);
    connect(&model_, &ReadingModel::isFinishedChanged, this, &ReaderView::refreshPlayback);
    connect(&model_, &ReadingModel::wordChanged, this, &ReaderView::refreshWord);
    connect(&model_, &ReadingModel::documentChanged, this, &ReaderView::refreshWord);
    connect(&model_, &ReadingModel::issueChanged, this, &ReaderView::refreshIssue);
    connect(&model_, &ReadingModel::scopeLabelChanged, this,
            [this] { scopeLabel_->setText(model_.scopeLabel()); });
    // Both signals only affect how the card is painted. qOverload<> picks the update() that takes
    // no arguments.
    for (auto signal : {&ReadingModel::translucentBackgroundEnabledChanged,
                        &ReadingModel::backgroundOpacityChanged}) {
        connect(&model_, signal, this, qOverload<>(&QWidget::update));
    }
    scopeLabel_->setText(model_.scopeLabel());
    applyPalette();
    refreshPlayback();
    refreshWord();
    refreshIssue();
    // Set directly, so the strip starts at its target instead of fading to it as refreshControls
    // would do.
    stripEffect_->setOpacity(stripTargetOpacity());
}

ReaderView::~ReaderView() = default;

void ReaderView::buildStrip() {
    strip_ = new QWidget(this);
    strip_->setFont(ReaderFonts::system(11, QFont::Medium));
    auto* row = new QHBoxLayout(strip_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    dragHandle_ = new DragHandle;
    previous_ =
        symbolButton(Symbol::chevronLeft, tr("Previous word"), tr("Previous word · Left arrow"));
    playPause_ = symbolButton(Symbol::play, tr("Play"), tr("Play or pause · Space"));
    // A fixed width keeps the buttons beside it in place when the symbol changes between play,
    // pause and restart.
    playPause_->setFixedWidth(18);
    next_ = symbolButton(Symbol::chevronRight, tr("Next word"), tr("Next word · Right arrow"));
    scopeLabel_ = new QLabel;
    scopeLabel_->setFont(ReaderFonts::system(10));
    scopeLabel_->setToolTip(
        tr("Scroll up to include the next paragraph, down to remove the last added one."));
    copy_ = symbolButton(Symbol::copy, tr("Copy text read so far"), tr("Copy text read so far"));
    settings_ = symbolButton(Symbol::sliders, tr("Speed and context"), tr("Speed and context"));
    close_ = closeButton();

    row->addWidget(dragHandle_);
    row->addWidget(previous_);
    row->addWidget(playPause_);
    row->addWidget(next_);
    // The stretch takes the spare width, so the playback buttons stay at the left and the rest at
    // the right.
    row->addStretch(1);
    row->addWidget(scopeLabel_);
    row->addWidget(copy_);
    row->addWidget(settings_);
    row->addWidget(close_);

    connect(previous_, &QAbstractButton::clicked, this, [this] { model_.moveWord(-1); });
    connect(playPause_, &QAbstractButton::clicked, this, &ReaderView::togglePlayback);
    connect(next_, &QAbstractButton::clicked, this, [this] { model_.moveWord(1); });
    connect(copy_, &QAbstractButton::clicked, this, &ReaderView::copy);
    connect(settings_, &QAbstractButton::clicked, this, &ReaderView::toggleSettings);
    // The view does not hide itself: it passes the request on, and ReaderPanel::dismiss updates
    // the model and hides the window.
    connect(close_, &QAbstractButton::clicked, this, &ReaderView::dismissRequested);

    // One effect on the container fades the buttons and label together. The strip owns the effect,
    // and the animation drives its opacity property.
    stripEffect_ = new QGraphicsOpacityEffect(strip_);
    strip_->setGraphicsEffect(stripEffect_);
    stripFade_ = new QPropertyAnimation(stripEffect_, "opacity", this);
    stripFade_->setDuration(fadeMilliseconds);
    stripFade_->setEasingCurve(QEasingCurve::OutCubic);
}

void ReaderView::buildNotices() {
    // The permission notice and every notice that names the application and its step.
    guideNotice_ = new QWidget(this);
    auto* stack = new QVBoxLayout(guideNotice_);
    // Tight enough for the three lines of text on the 128-point card.
    stack->setContentsMargins(18, 12, 18, 12);
    stack->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    guideTitle_ = new QLabel;
    guideTitle_->setFont(ReaderFonts::system(14, QFont::DemiBold));
    guideClose_ = closeButton();
    titleRow->addWidget(guideTitle_, 1);
    titleRow->addWidget(guideClose_);
    stack->addLayout(titleRow);
    guideText_ = new QLabel;
    guideText_->setFont(ReaderFonts::system(11));
    guideText_->setWordWrap(true);
    stack->addWidget(guideText_);
    guideButton_ = new QPushButton;
    guideButton_->setFont(ReaderFonts::system(11));
    guideButton_->setFocusPolicy(Qt::NoFocus);
    stack->addWidget(guideButton_, 0, Qt::AlignLeft);
    // The action is read at the time of the click, so this one connection serves whichever notice
    // refreshIssue showed last.
    connect(guideButton_, &QPushButton::clicked, this, [this] {
        switch (guideAction_) {
        case NoticeText::Action::enableAccess:
            emit enableAccessRequested();
            return;
        case NoticeText::Action::makeReadable:
            emit makeReadableRequested();
            return;
        case NoticeText::Action::none:
            return;
        }
    });

    errorNotice_ = new QWidget(this);
    auto* errorRow = new QHBoxLayout(errorNotice_);
    // Room on the left for the viewfinder symbol, drawn with the card.
    errorRow->setContentsMargins(16 + static_cast<int>(errorSymbolSize) + 8, 0, 16, 0);
    errorRow->setSpacing(8);
    errorTitle_ = new QLabel;
    errorTitle_->setFont(ReaderFonts::system(12));
    errorClose_ = closeButton();
    errorRow->addWidget(errorTitle_);
    errorRow->addStretch(1);
    errorRow->addWidget(errorClose_);

    for (SymbolButton* button : {guideClose_, errorClose_}) {
        connect(button, &QAbstractButton::clicked, this, &ReaderView::dismissRequested);
    }
}

// Reduced transparency overrides the user's setting. ReaderPanel turns it on when no compositing
// manager runs, and the card is then fully opaque.
double ReaderView::backgroundOpacity() const {
    if (reduceTransparency_ || !model_.translucentBackgroundEnabled()) {
        return 1;
    }
    return model_.backgroundOpacity();
}

// Open settings keep the strip bright even after the pointer has left the reader, as it does on
// the way to the popover.
double ReaderView::stripTargetOpacity() const {
    return model_.isHovered() || model_.controlsExpanded() ? hoveredStrip : restingStrip;
}

void ReaderView::setReduceTransparency(bool reduce) {
    reduceTransparency_ = reduce;
    popover_->setReduceTransparency(reduce);
    update();
}

void ReaderView::setPointerReading(bool available) {
    popover_->setPointerReading(available);
}

void ReaderView::togglePlayback() {
    if (model_.isPlaying()) {
        model_.pause();
    } else {
        model_.play();
    }
}

// The view only asks for the copy; the receiver of copyRequested carries it out.
void ReaderView::copy() {
    emit copyRequested();
    copied_ = true;
    copy_->setSymbol(Symbol::checkmark);
    // The earliest pending confirmation timer clears the mark.
    if (!copiedTimer_.isActive()) {
        // A second press does not extend the mark: with presses at 0 s and 0.8 s, it clears at 1
        // s.
        copiedTimer_ = scheduler_.scheduleAfter(copyConfirmation, this, [this] {
            copied_ = false;
            copy_->setSymbol(Symbol::copy);
        });
    }
}

// Returns whether there was anything to close. ReaderPanel::handleKeyPress relies on this: on
// true, Escape ends there, and on false it dismisses the reader.
bool ReaderView::closeSettings() {
    if (!model_.controlsExpanded() && !popover_->isVisible()) {
        return false;
    }
    model_.setControlsExpanded(false);
    // Needed for a popover that is still visible while the model already counts the settings as
    // closed.
    popover_->hide();
    return true;
}

void ReaderView::toggleSettings() {
    // A click 120 ms after the settings closed is ignored, so they stay closed; one at 300 ms
    // opens them again. Until the first closing the timer is invalid, so the first click opens
    // them without any wait.
    if (!model_.controlsExpanded() && popoverClosed_.isValid() &&
        popoverClosed_.elapsed() < reopenGuardMilliseconds) {
        return;
    }
    model_.setControlsExpanded(!model_.controlsExpanded());
}

void ReaderView::refreshControls() {
    const double target = stripTargetOpacity();
    if (qFuzzyCompare(stripEffect_->opacity(), target)) {
        return;
    }
    stripFade_->stop();
    // Starting from the opacity now on screen avoids a jump when a fade is reversed: if the
    // pointer leaves at 0.5, the strip fades from 0.5 to 0.16.
    stripFade_->setStartValue(stripEffect_->opacity());
    stripFade_->setEndValue(target);
    stripFade_->start();
}

void ReaderView::refreshPlayback() {
    const bool playing = model_.isPlaying();
    // Being finished takes priority over playing when the symbol is chosen.
    playPause_->setSymbol(model_.isFinished() ? Symbol::restart
                          : playing           ? Symbol::pause
                                              : Symbol::play);
    playPause_->setAccessibleName(playing ? tr("Pause") : tr("Play"));
}

void ReaderView::refreshWord() {
    // An issue empties the canvas, so the last word does not remain behind a notice.
    canvas_->setWord(model_.issue() ? QString() : model_.word());
}

// Shows one of three faces: the word with its strip, the guide notice, or the one-line error. The
// view connected to issueChanged before ReaderPanel did, so this runs first and the panel's slot
// then copies the size set here.
void ReaderView::refreshIssue() {
    const std::optional<CaptureError> issue = model_.issue();
    const Size size = ReaderPlacement::panelSize(issue, model_.diagnosis().has_value());
    setFixedSize(static_cast<int>(size.width), static_cast<int>(size.height));
    canvas_->setVisible(!issue);
    strip_->setVisible(!issue);
    const std::optional<NoticeText> guide =
        issue ? NoticeText::forIssue(*issue, model_.diagnosis()) : std::nullopt;
    guideNotice_->setVisible(guide.has_value());
    errorNotice_->setVisible(issue && !guide);
    if (guide) {
        guideTitle_->setText(guide->title);
        guideText_->setText(guide->body);
        guideButton_->setText(guide->button);
        // A notice without a step has no use for the button, so it is hidden rather than left
        // blank.
        guideButton_->setVisible(guide->action != NoticeText::Action::none);
        guideAction_ = guide->action;
    } else if (issue) {
        // Permission errors and diagnosed issues do not get here, because NoticeText::forIssue
        // returns a guide for them. The default covers the remaining errors.
        switch (*issue) {
        case CaptureError::tooLarge:
            errorTitle_->setText(tr("Point at a smaller text block"));
            break;
        case CaptureError::protectedField:
            errorTitle_->setText(tr("Protected text field"));
            break;
        default:
            errorTitle_->setText(tr("No readable text here"));
            break;
        }
    }
    refreshWord();
    // Called directly because Qt sends no resize event when the size is unchanged, and delays it
    // while the widget is hidden.
    layoutChildren();
    update();
}

void ReaderView::applyPalette() {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, palette_.text);
    colours.setColor(QPalette::ButtonText, palette_.text);
    colours.setColor(QPalette::Text, palette_.text);
    colours.setColor(QPalette::Highlight, palette_.accent);
    // This sends a PaletteChange event back to changeEvent, so `palette_` must already hold the
    // new colours; otherwise the two would keep calling each other.
    setPalette(colours);
    for (SymbolButton* button :
         {previous_, playPause_, next_, copy_, settings_, close_, guideClose_, errorClose_}) {
        button->setColour(palette_.text);
    }
    // A copy with only the text colour changed, set on the labels that should look quieter than
    // the rest.
    QPalette secondary = colours;
    secondary.setColor(QPalette::WindowText, palette_.secondary);
    scopeLabel_->setPalette(secondary);
    guideText_->setPalette(secondary);
    dragHandle_->setColour(palette_.secondary);
    // Dark mode is derived from the card's own lightness, so the word matches the background it is
    // drawn on.
    canvas_->setDark(palette_.card.lightnessF() < 0.5F);
    popover_->setReaderPalette(palette_);
    update();
}

// On the 480 by 112 reading card the word gets 452 points between its insets, and the strip runs
// from y = 88 to 108, leaving 4 points below. The notices fill the whole card, and their
// visibility decides which one is seen.
void ReaderView::layoutChildren() {
    canvas_->setGeometry(wordInset, 0, width() - 2 * wordInset, wordBandHeight);
    strip_->setGeometry(10, height() - 4 - 20, width() - 20, 20);
    guideNotice_->setGeometry(rect());
    errorNotice_->setGeometry(rect());
}

void ReaderView::resizeEvent(QResizeEvent*) {
    layoutChildren();
}

void ReaderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), radius, radius);
    QColor background = palette_.card;
    background.setAlphaF(static_cast<float>(backgroundOpacity()));
    // Source mode replaces the old pixels with transparent ones, whereas painting transparency in
    // SourceOver mode would leave them as they were. The corners outside the rounded card
    // therefore stay clear.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillPath(card, background);
    // The border's 1-point line lies inside the card's shape.
    QPainterPath border;
    // A pen is centred on its path, so a 1-point line on a path inset by 0.5 covers 0 to 1 from
    // the edge. The radius shrinks by the same 0.5 to keep the corners parallel to the card's.
    border.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5,
                          radius - 0.5);
    painter.setPen(QPen(palette_.border, 1));
    painter.drawPath(border);
    if (errorNotice_->isVisible()) {
        // On the 56-point error card the symbol spans x = 16 to 30 and y = 21 to 35. The text
        // starts at 16 + 14 + 8 = 38, the margin set in buildNotices.
        const QRectF box(16, (height() - errorSymbolSize) / 2, errorSymbolSize, errorSymbolSize);
        Symbols::paint(painter, Symbol::viewfinder, box, palette_.secondary);
    }
}

// Hover is kept in the model, whose change signal then starts the strip's fade through
// refreshControls.
void ReaderView::enterEvent(QEnterEvent*) {
    model_.setHovered(true);
}

void ReaderView::leaveEvent(QEvent*) {
    model_.setHovered(false);
}

void ReaderView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::ApplicationPaletteChange) {
        const ReaderPalette wanted = ReaderPalette::forScheme(ReaderPalette::desktopIsDark());
        // The card colour stands for the whole scheme. An unchanged one ends the loop started by
        // applyPalette's own setPalette call.
        if (wanted.card != palette_.card) {
            palette_ = wanted;
            applyPalette();
        }
    }
    QWidget::changeEvent(event);
}

void ReaderView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Keeps the press point, the pointer's offset inside the window and whether the word was hit.
    // With the window at (100, 200) and the pointer at (130, 210) the offset is (30, 10), so a
    // pointer at (150, 240) later puts the window at (120, 230).
    press_ = Press{event->globalPosition(), event->globalPosition() - QPointF(window()->pos()),
                   canvas_->geometry().contains(event->position().toPoint())};
}

void ReaderView::mouseMoveEvent(QMouseEvent* event) {
    if (!press_ || (event->buttons() & Qt::LeftButton) == 0 || press_->systemMove) {
        return;
    }
    if (!press_->dragging) {
        const QPointF moved = event->globalPosition() - press_->at;
        // Small movements still count as a click. With a drag distance of 10, a move of (4, 5)
        // adds up to 9 and is ignored, while (6, 5) gives 11 and starts the drag.
        if (moved.manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        // Stays set until the release, so dragging back to the starting point does not turn the
        // gesture into a click.
        press_->dragging = true;
        // The window manager moves the windows it manages itself (with its snapping and
        // keyboard moves); a panel that bypasses it is moved here.
        QWindow* handle = window()->windowHandle();
        if (!window()->windowFlags().testFlag(Qt::X11BypassWindowManagerHint) &&
            handle != nullptr && handle->startSystemMove()) {
            // From here the window manager follows the pointer, and later move events must not
            // move the window as well.
            press_->systemMove = true;
            return;
        }
    }
    // Also reached when startSystemMove declines, so the drag still works by moving the window
    // here.
    window()->move((event->globalPosition() - press_->grab).toPoint());
}

void ReaderView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Clears the stored press before acting on it, so each press is used for one release at most
    // and later moves find nothing to drag.
    const std::optional<Press> press = std::exchange(press_, std::nullopt);
    // A click is a press and a release on the word without a drag in between.
    if (press && !press->dragging && press->onWord &&
        canvas_->geometry().contains(event->position().toPoint())) {
        togglePlayback();
    }
}

} // namespace skerra
