// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/SettingsPopover.h"

#include "reader/widgets/ReaderFonts.h"
#include "reader/widgets/SymbolButton.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/core/Utf16.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace skerra {

namespace {

// Builds the reader's small settings window and keeps it in step with the reading model. User
// input goes one way, from a control's signal through a lambda into a model setter. The model's
// change signals come back through refresh(), which rewrites the controls from the model, so the
// model holds the settings and the controls only mirror them. While refresh() runs, refreshing_
// mutes the sliders, check boxes and combo box, which would otherwise send their own updates back.
// The owner supplies the palette and two availability flags, then calls showAbove() to size, place
// and show the window; hiding it is reported to the model.
constexpr int popoverWidth = 320;
constexpr int speedStep = 5;
constexpr int minimumSpeed = 60;
constexpr int maximumSpeed = 900;

QLabel* label(const QString& text, double size, QFont::Weight weight = QFont::Normal) {
    auto* result = new QLabel(text);
    result->setFont(ReaderFonts::system(size, weight));
    return result;
}

// Lays out one line with the left group and right group pushed apart by a stretch. The widgets
// arrive without a parent; the layout is already installed on the container, so addWidget hands
// them to it, and the container in turn gets its owner when the caller adds it to a layout.
QWidget* row(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right) {
    auto* container = new QWidget;
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* widget : left) {
        layout->addWidget(widget);
    }
    layout->addStretch(1);
    for (QWidget* widget : right) {
        layout->addWidget(widget);
    }
    return container;
}

QSlider* slider(int minimum, int maximum, int step, const QString& name) {
    auto* result = new QSlider(Qt::Horizontal);
    result->setRange(minimum, maximum);
    result->setSingleStep(step);
    // A page step is five single steps, so 25 for both the speed and the opacity slider.
    result->setPageStep(step * 5);
    result->setAccessibleName(name);
    return result;
}

QCheckBox* toggle(const QString& title, const QString& toolTip) {
    auto* result = new QCheckBox(title);
    result->setFont(ReaderFonts::system(12));
    result->setToolTip(toolTip);
    return result;
}

// The slider's value on its grid of steps from its minimum.
int snapped(const QSlider* slider, int value) {
    // Dragging can stop between steps, since singleStep only governs the arrow keys. With minimum
    // 60 and step 5, 63 gives 3 / 5 = 0.6, rounds to 1 and returns 65, while 62 gives 0.4 and
    // returns 60.
    const int step = slider->singleStep();
    const double steps = std::round((value - slider->minimum()) / static_cast<double>(step));
    return slider->minimum() + static_cast<int>(steps) * step;
}

} // namespace

// Keeps a reference to the model, which must outlive the popover: hideEvent() and the handlers use
// it. Each control gets its range or items before its signal is connected, so setting it up writes
// nothing to the model.
SettingsPopover::SettingsPopover(ReadingModel& model, QWidget* parent)
    // A popup would hold the keyboard and the pointer while open, and with them the shortcut
    // and the reader's keys: the popover is a plain window beside the panel instead, never
    // focused, closed by the panel on Escape and on a press outside it.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint)
    , model_(model)
    , palette_(ReaderPalette::light()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground, false);
    setFixedWidth(popoverWidth);
    setAccessibleName(tr("Speed and context"));

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(18, 18, 18, 18);
    stack->setSpacing(16);
    // Ties the window's size to the layout's size hint, so the height follows as refresh() shows
    // and hides rows.
    stack->setSizeConstraint(QLayout::SetFixedSize);

    speed_ = new QLabel;
    speed_->setFont(ReaderFonts::tabular(12));
    stack->addWidget(row({label(tr("Reading pace"), 13, QFont::DemiBold)}, {speed_}));

    speedSlider_ = slider(minimumSpeed, maximumSpeed, speedStep, tr("Reading speed"));
    stack->addWidget(speedSlider_);
    connect(speedSlider_, &QSlider::valueChanged, this, [this](int value) {
        if (!refreshing_) {
            model_.changeSpeed(snapped(speedSlider_, value));
        }
    });

    pushToRead_ = toggle(tr("Hold shortcut to read"),
                         tr("Read while the shortcut is held: Control–Alt alone, or "
                            "Control–Alt–Space. Release to close."));
    stack->addWidget(pushToRead_);
    connect(pushToRead_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) {
            model_.setPushToReadEnabled(on);
        }
    });

    holdKeys_ = new QComboBox;
    holdKeys_->setFont(ReaderFonts::system(12));
    // The item data is the value passed to setModifierOnlyEnabled. refresh() selects by position,
    // 0 for false and 1 for true, so the order of these two items must match it. The first addItem
    // also moves the current index from -1 to 0, which goes unheard because the signal is
    // connected later.
    holdKeys_->addItem(tr("Control–Alt–Space"), false);
    holdKeys_->addItem(tr("Control–Alt"), true);
    holdKeys_->setAccessibleName(tr("Hold keys"));
    const QString holdKeysTip =
        tr("Control–Alt alone reads after a brief hold; Control–Alt–Space works too.");
    holdKeys_->setToolTip(holdKeysTip);
    holdKeysRow_ = row({label(tr("Hold keys"), 12)}, {holdKeys_});
    holdKeysRow_->setToolTip(holdKeysTip);
    stack->addWidget(holdKeysRow_);
    connect(holdKeys_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the combo box has no current item, and there is then no data to
        // read.
        if (!refreshing_ && index >= 0) {
            model_.setModifierOnlyEnabled(holdKeys_->itemData(index).toBool());
        }
    });

    wordTick_ = toggle(tr("Word tick"), tr("Play a quiet click as each word changes."));
    stack->addWidget(wordTick_);
    connect(wordTick_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) {
            model_.setWordTickEnabled(on);
        }
    });

    translucent_ = toggle(tr("Translucent background"),
                          tr("Let the source show through the background. The word "
                             "stays opaque."));
    stack->addWidget(translucent_);
    connect(translucent_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) {
            model_.setTranslucentBackgroundEnabled(on);
        }
    });

    transparencyNote_ =
        label(tr("Without a compositing window manager the background stays solid."), 11);
    transparencyNote_->setWordWrap(true);
    // Labels in secondary_ get the muted text colour from setReaderPalette(); they have to be
    // listed before the constructor calls it to be coloured from the start.
    secondary_.append(transparencyNote_);
    stack->addWidget(transparencyNote_);

    opacityGroup_ = new QWidget;
    auto* opacityLayout = new QVBoxLayout(opacityGroup_);
    opacityLayout->setContentsMargins(0, 0, 0, 0);
    opacityLayout->setSpacing(6);
    opacity_ = new QLabel;
    opacity_->setFont(ReaderFonts::tabular(11));
    opacityLayout->addWidget(row({label(tr("Background opacity"), 11)}, {opacity_}));
    // The slider works in whole percent while the model takes a fraction: a drag to 62 snaps to 60
    // and is sent as 0.6.
    opacitySlider_ = slider(35, 95, 5, tr("Background opacity"));
    opacityLayout->addWidget(opacitySlider_);
    stack->addWidget(opacityGroup_);
    connect(opacitySlider_, &QSlider::valueChanged, this, [this](int value) {
        if (!refreshing_) {
            model_.changeBackgroundOpacity(snapped(opacitySlider_, value) / 100.0);
        }
    });

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    stack->addWidget(divider);

    scopeTitle_ = label({}, 12, QFont::DemiBold);
    shrink_ =
        new SymbolButton(Symbol::minus, tr("Shrink reading scope"), tr("Shrink reading scope"));
    expand_ =
        new SymbolButton(Symbol::plus, tr("Expand reading scope"), tr("Expand reading scope"));
    scopeRow_ = row({scopeTitle_}, {shrink_, expand_});
    stack->addWidget(scopeRow_);
    connect(shrink_, &QAbstractButton::clicked, this, [this] {
        // refresh() disables the row during a change as well, but this test asks the model at the
        // moment of the click and does not depend on a refresh having run.
        if (!model_.scopeIsChanging()) {
            model_.requestScopeChange(-1);
        }
    });
    connect(expand_, &QAbstractButton::clicked, this, [this] {
        if (!model_.scopeIsChanging()) {
            model_.requestScopeChange(1);
        }
    });

    auto* scrollHint = label(tr("Scroll over the reader to add or remove paragraphs."), 10);
    secondary_.append(scrollHint);
    stack->addWidget(scrollHint);

    passage_ = new QTextEdit;
    passage_->setReadOnly(true);
    passage_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    passage_->setFont(ReaderFonts::system(13));
    passage_->setFixedHeight(140);
    passage_->setFrameShape(QFrame::NoFrame);
    passage_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    passage_->setAccessibleName(tr("Passage"));
    stack->addWidget(passage_);

    scopeMessage_ = label({}, 11);
    scopeMessage_->setWordWrap(true);
    secondary_.append(scopeMessage_);
    stack->addWidget(scopeMessage_);

    auto* previous = new QPushButton(tr("Previous sentence"));
    auto* next = new QPushButton(tr("Next sentence"));
    for (QPushButton* button : {previous, next}) {
        button->setFlat(true);
        button->setFont(ReaderFonts::system(11));
        button->setFocusPolicy(Qt::NoFocus);
    }
    stack->addWidget(row({previous}, {next}));
    connect(previous, &QPushButton::clicked, this, [this] { model_.previousSentence(); });
    connect(next, &QPushButton::clicked, this, [this] { model_.nextSentence(); });

    sourceName_ = label({}, 10);
    position_ = label({}, 10);
    position_->setFont(ReaderFonts::tabular(10));
    secondary_.append(sourceName_);
    secondary_.append(position_);
    stack->addWidget(row({sourceName_}, {position_}));

    auto* keyHint = label(tr("← / → word    Alt+← / Alt+→ sentence    ↑ / ↓ pace"), 10);
    secondary_.append(keyHint);
    stack->addWidget(keyHint);

    // The braced list needs a single pointer type, so only signals with the same signature can be
    // added here.
    for (auto signal :
         {&ReadingModel::wordsPerMinuteChanged, &ReadingModel::pushToReadEnabledChanged,
          &ReadingModel::modifierOnlyEnabledChanged, &ReadingModel::wordTickEnabledChanged,
          &ReadingModel::translucentBackgroundEnabledChanged,
          &ReadingModel::backgroundOpacityChanged, &ReadingModel::scopeIsChangingChanged,
          &ReadingModel::scopeLabelChanged, &ReadingModel::documentChanged,
          &ReadingModel::scopeMessageChanged, &ReadingModel::sourceNameChanged}) {
        connect(&model_, signal, this, &SettingsPopover::refresh);
    }
    // A change of index affects only the word counter, so it takes the short path and spares the
    // copy and comparison of the whole source text that refresh() makes.
    connect(&model_, &ReadingModel::indexChanged, this, &SettingsPopover::refreshPosition);
    // Needs shrink_, expand_ and the secondary_ list, so it comes after the widgets are built.
    setReaderPalette(palette_);
    refresh();
}

// When set, the opacity slider gives way to the note about a solid background. The translucency
// check box stays usable and keeps showing the model's setting.
void SettingsPopover::setReduceTransparency(bool reduce) {
    reduceTransparency_ = reduce;
    refresh();
}

// Decides whether the hold-to-read check box is offered at all; the hold keys row also needs that
// setting switched on.
void SettingsPopover::setPointerReading(bool available) {
    pointerReading_ = available;
    refresh();
}

void SettingsPopover::setReaderPalette(const ReaderPalette& palette) {
    palette_ = palette;
    // The parameter hides QWidget::palette(), hence the explicit this.
    QPalette colours = this->palette();
    colours.setColor(QPalette::Window, palette.card);
    colours.setColor(QPalette::Base, palette.card);
    colours.setColor(QPalette::WindowText, palette.text);
    colours.setColor(QPalette::Text, palette.text);
    colours.setColor(QPalette::ButtonText, palette.text);
    colours.setColor(QPalette::Highlight, palette.accent);
    setPalette(colours);
    QPalette secondary = colours;
    secondary.setColor(QPalette::WindowText, palette.secondary);
    // These labels carry a palette of their own, so a new one on the popover does not replace
    // their text colour and they must be set again at each change.
    for (QWidget* widget : secondary_) {
        widget->setPalette(secondary);
    }
    for (SymbolButton* button : {shrink_, expand_}) {
        button->setColour(palette.text);
    }
    update();
}

void SettingsPopover::refresh() {
    // setValue, setChecked and setCurrentIndex emit their signals at once, inside this call.
    // Unmuted, a model opacity of 0.62 would put the slider at 62, snap to 60 and overwrite the
    // model with 0.6. The flag is a plain bool, so the code down to its reset must not return
    // early or call refresh() again.
    refreshing_ = true;
    const int wordsPerMinute = model_.wordsPerMinute();
    speed_->setText(tr("%1 wpm").arg(wordsPerMinute));
    // The slider clamps to 60–900 while the label shows the model's number as it is: at 950 the
    // text reads 950 and the handle rests at 900.
    speedSlider_->setValue(wordsPerMinute);
    pushToRead_->setChecked(model_.pushToReadEnabled());
    pushToRead_->setVisible(pointerReading_);
    holdKeysRow_->setVisible(pointerReading_ && model_.pushToReadEnabled());
    holdKeys_->setCurrentIndex(model_.modifierOnlyEnabled() ? 1 : 0);
    wordTick_->setChecked(model_.wordTickEnabled());
    translucent_->setChecked(model_.translucentBackgroundEnabled());
    transparencyNote_->setVisible(reduceTransparency_);
    // Never visible together with the note above. With transparency available but the translucent
    // setting off, neither is shown.
    opacityGroup_->setVisible(!reduceTransparency_ && model_.translucentBackgroundEnabled());
    const double opacity = model_.backgroundOpacity();
    // Rounded half away from zero, as std::lround does.
    opacity_->setText(QString::number(std::lround(opacity * 100)) + QStringLiteral("%"));
    // Rounding matters because a fraction times 100 can fall just short: 0.57 * 100 is slightly
    // under 57, and a bare cast would give 56.
    opacitySlider_->setValue(static_cast<int>(std::lround(opacity * 100)));

    scopeTitle_->setText(model_.scopeIsChanging() ? tr("Reading context…") : model_.scopeLabel());
    scopeRow_->setEnabled(!model_.scopeIsChanging());

    const QString source = QString::fromStdU16String(model_.document().source());
    // Skipping an unchanged text also keeps the reader's selection and scroll position in the
    // passage, which setPlainText would reset.
    if (passageSource_ != source) {
        // Set again, the passage would tell an accessibility client of all its text as
        // removed and inserted.
        passageSource_ = source;
        passage_->setPlainText(source);
        // setPlainText builds new blocks without this spacing, so it is applied after each
        // replacement, to the whole document: 3 pixels of extra distance between lines.
        QTextCursor cursor(passage_->document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat spacing;
        spacing.setLineHeight(3, QTextBlockFormat::LineDistanceHeight);
        cursor.mergeBlockFormat(spacing);
    }
    scopeMessage_->setVisible(model_.scopeMessage().has_value());
    scopeMessage_->setText(model_.scopeMessage().value_or(QString()));

    sourceName_->setText(model_.sourceName());
    refreshPosition();
    refreshing_ = false;
    // A hidden popover is not resized here; showAbove() does that before it places the window.
    if (isVisible()) {
        adjustSize();
    }
}

void SettingsPopover::refreshPosition() {
    const auto count = static_cast<std::int64_t>(model_.document().tokens().size());
    // The index counts from zero, so index 4 of 120 shows as 5 / 120. The minimum keeps an index
    // at the end from showing 121 / 120 and gives 0 / 0 for a document without words.
    const std::int64_t shown = std::min(model_.index() + 1, count);
    position_->setText(tr("%1 / %2 words").arg(shown).arg(count));
}

// Centres the popover over the anchor's top edge with a gap of 6 pixels, then shifts it onto the
// anchor's screen. The anchor must not be null. Refreshing comes first because it decides which
// rows are visible, and adjustSize() next because the position depends on the final height.
void SettingsPopover::showAbove(const QWidget* anchor) {
    refresh();
    adjustSize();
    const QPoint top = anchor->mapToGlobal(QPoint(anchor->width() / 2, 0));
    // For an anchor 40 wide whose top left is at (500, 800) and a popover 500 high, the middle is
    // 520, the left edge 520 - 160 = 360 and the top 800 - 500 - 6 = 294.
    QRect frame(QPoint(top.x() - popoverWidth / 2, top.y() - height() - 6), size());
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // std::clamp requires its lower bound not to exceed the upper. The inner max ensures that
        // when the popover is larger than the available area, in which case its left or top edge
        // lines up with the area's.
        frame.moveLeft(std::clamp(frame.left(), available.left(),
                                  std::max(available.left(), available.right() - frame.width())));
        frame.moveTop(std::clamp(frame.top(), available.top(),
                                 std::max(available.top(), available.bottom() - frame.height())));
    }
    move(frame.topLeft());
    show();
}

void SettingsPopover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Sits in the hide event so that the model learns of the closing whichever caller hid the
    // window.
    model_.setControlsExpanded(false);
}

void SettingsPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette_.card);
    painter.setPen(palette_.border);
    // The half-pixel inset puts the one-pixel outline on pixel centres, inside the widget; drawn
    // on the bare rectangle, its right and bottom lines would fall outside and be cut off.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace skerra
