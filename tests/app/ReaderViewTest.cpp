// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/ReaderView.h"

#include "ManualScheduler.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/app/reader/SettingsPopover.h"
#include "skerra/app/reader/WordCanvas.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace skerra {
namespace {

using namespace std::chrono_literals;

class ReaderViewTest : public ::testing::Test {
protected:
    // The child whose accessible name is `name`.
    template <typename T>
    T* named(QWidget& parent, const QString& name) {
        // findChildren searches the whole tree, hidden widgets included, so a match does not prove
        // that the widget is shown. The first match wins; where several widgets may share a name,
        // a test must loop and check visibility itself.
        for (T* child : parent.findChildren<T*>()) {
            if (child->accessibleName() == name) {
                return child;
            }
        }
        return nullptr;
    }

    // Returns the whole text of the first label that starts with `prefix`, so callers can also
    // check what follows it. Hidden labels count too. An empty result means that no label matched,
    // as long as the prefix is not empty.
    QString labelText(QWidget& parent, const QString& prefix) {
        for (QLabel* label : parent.findChildren<QLabel*>()) {
            if (label->text().startsWith(prefix)) {
                return label->text();
            }
        }
        return {};
    }

    // The declaration order matters: members are built from the top down and destroyed from the
    // bottom up. The scheduler and store therefore exist before the model that is given them, and
    // the view is gone before its model.
    ManualScheduler scheduler;
    MemoryPreferenceStore store;
    ReadingModel model{false, store, scheduler};
    ReaderView view{model, scheduler};
};

TEST_F(ReaderViewTest, StripButtonsDriveTheModelAndCarryTheirNames) {
    model.load(u"Alpha beta gamma.", "Notes", false);
    EXPECT_EQ(view.canvas().word(), QStringLiteral("Alpha"));
    named<QAbstractButton>(view, QStringLiteral("Next word"))->click();
    EXPECT_EQ(view.canvas().word(), QStringLiteral("beta"));
    // The pointer is kept because the button changes its name with the state: once reading runs it
    // is called "Pause", and a second lookup for "Play" would miss it.
    QAbstractButton* play = named<QAbstractButton>(view, QStringLiteral("Play"));
    ASSERT_NE(play, nullptr);
    play->click();
    EXPECT_TRUE(model.isPlaying());
    EXPECT_EQ(play->accessibleName(), QStringLiteral("Pause"));
    named<QAbstractButton>(view, QStringLiteral("Previous word"))->click();
    EXPECT_EQ(view.canvas().word(), QStringLiteral("Alpha"));
    // The play button and a click on the word work while a passage loops, unlike Space.
    model.setLooping(true);
    // The button toggles, so ending up in the playing state also shows that reading had stopped at
    // some point after the first click.
    play->click();
    EXPECT_TRUE(model.isPlaying());
    for (const QString& name :
         QStringList{QStringLiteral("Move reader"), QStringLiteral("Copy text read so far"),
                     QStringLiteral("Speed and context"), QStringLiteral("Close reader")}) {
        EXPECT_NE(named<QAbstractButton>(view, name), nullptr) << name.toStdString();
    }
}

// Presses, moves and releases the left button over the view, at points in its coordinates.
void mouse(QWidget& view, QEvent::Type type, QPoint at) {
    // Qt reports the buttons still held after the event, so a release carries none. A move is the
    // reverse: it names no button of its own but lists the left one as held.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // The global position is computed from where the window is now. Once a drag has moved the
    // window, the same local point lies elsewhere on the screen.
    QMouseEvent event(type, QPointF(at), QPointF(view.mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    // The event goes straight to the view without hit testing, even for a point over the word, and
    // it is handled before sendEvent returns, so callers can check the result at once.
    QApplication::sendEvent(&view, &event);
}

TEST_F(ReaderViewTest, ClickOnTheWordTogglesAndADragMovesThePanelOnly) {
    model.load(u"Alpha beta gamma.", "Notes", false);
    view.show();
    const QPoint word = view.canvas().geometry().center();
    mouse(view, QEvent::MouseButtonPress, word);
    mouse(view, QEvent::MouseButtonRelease, word);
    EXPECT_TRUE(model.isPlaying());

    // Jitter within the drag distance is still a click.
    const int distance = QApplication::startDragDistance();
    // With a drag distance of 10 the pointer moves 9 pixels, one short of a drag. Reading was
    // running, so the click shows itself by pausing.
    mouse(view, QEvent::MouseButtonPress, word);
    mouse(view, QEvent::MouseMove, word + QPoint(distance - 1, 0));
    mouse(view, QEvent::MouseButtonRelease, word + QPoint(distance - 1, 0));
    EXPECT_FALSE(model.isPlaying());

    // A drag from the word, or from the bare card, moves the window and changes nothing else.
    for (const QPoint start : {word, QPoint(4, view.height() / 2)}) {
        SCOPED_TRACE(start.x());
        const QPoint before = view.pos();
        mouse(view, QEvent::MouseButtonPress, start);
        mouse(view, QEvent::MouseMove, start + QPoint(distance + 30, 12));
        mouse(view, QEvent::MouseButtonRelease, start + QPoint(distance + 30, 12));
        // The window moves by the full offset: with a drag distance of 10 that is (40, 12). The
        // distance needed to start the drag is not subtracted, and the release adds nothing.
        EXPECT_EQ(view.pos(), before + QPoint(distance + 30, 12));
        // Reading was paused before the drag, so a drag mistaken for a click would have started
        // it.
        EXPECT_FALSE(model.isPlaying());
    }
    // A click on the card beside the word does nothing.
    mouse(view, QEvent::MouseButtonPress, QPoint(4, view.height() / 2));
    mouse(view, QEvent::MouseButtonRelease, QPoint(4, view.height() / 2));
    EXPECT_FALSE(model.isPlaying());
}

TEST_F(ReaderViewTest, EmptyReaderShowsNoWordAndTheInitialScope) {
    EXPECT_TRUE(view.canvas().word().isEmpty());
    // Comparing the whole text also rules out anything added after the scope's name.
    EXPECT_EQ(labelText(view, QStringLiteral("Paragraph")), QStringLiteral("Paragraph"));
    EXPECT_EQ(view.size(), QSize(480, 112));
}

TEST_F(ReaderViewTest, StripBrightensWhileHoveredOrExpanded) {
    EXPECT_DOUBLE_EQ(view.stripTargetOpacity(), 0.16);
    model.setHovered(true);
    EXPECT_DOUBLE_EQ(view.stripTargetOpacity(), 0.9);
    // Hovering is cleared first, so the second 0.9 can come from the expanded controls alone.
    model.setHovered(false);
    model.setControlsExpanded(true);
    EXPECT_DOUBLE_EQ(view.stripTargetOpacity(), 0.9);
    model.setControlsExpanded(false);
}

TEST_F(ReaderViewTest, OnlyTheBackgroundIsTranslucentAndOnlyWhereItCanBeShown) {
    model.setTranslucentBackgroundEnabled(true);
    model.changeBackgroundOpacity(0.6);
    // Set explicitly so that the result does not depend on the view's initial value.
    view.setReduceTransparency(false);
    EXPECT_DOUBLE_EQ(view.backgroundOpacity(), 0.6);
    model.setTranslucentBackgroundEnabled(false);
    // Either switch alone forces an opaque background, although the model was last given 0.6.
    EXPECT_DOUBLE_EQ(view.backgroundOpacity(), 1.0);
    model.setTranslucentBackgroundEnabled(true);
    view.setReduceTransparency(true);
    EXPECT_DOUBLE_EQ(view.backgroundOpacity(), 1.0);
}

TEST_F(ReaderViewTest, ErrorNoticesHaveTheirTitlesAndSizes) {
    model.setIssue(CaptureError::protectedField);
    EXPECT_EQ(view.size(), QSize(300, 56));
    EXPECT_FALSE(labelText(view, QStringLiteral("Protected text field")).isEmpty());
    model.setIssue(CaptureError::tooLarge);
    EXPECT_FALSE(labelText(view, QStringLiteral("Point at a smaller text block")).isEmpty());
    model.setIssue(CaptureError::positionUnavailable);
    EXPECT_FALSE(labelText(view, QStringLiteral("No readable text here")).isEmpty());
    model.setIssue(CaptureError::permission);
    EXPECT_EQ(view.size(), QSize(360, 128));
    EXPECT_FALSE(labelText(view, QStringLiteral("Allow text access")).isEmpty());
    // The notice says what a user of Qt and Chromium applications must do, and all of it
    // fits on the card.
    view.show();
    const QString text = labelText(view, QStringLiteral("Allow Accessibility access"));
    EXPECT_TRUE(text.contains(QStringLiteral("Restart Qt and Chromium apps once")))
        << text.toStdString();
    for (QWidget* child : view.findChildren<QWidget*>()) {
        // isVisibleTo skips children hidden inside the view. Children that are windows of their
        // own are left out because they need not lie within the card.
        if (child->isVisibleTo(&view) && !child->isWindow()) {
            const QRect area(child->mapTo(&view, QPoint(0, 0)), child->size());
            EXPECT_TRUE(view.rect().contains(area)) << child->metaObject()->className();
        }
    }
    for (QLabel* label : view.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&view) && label->wordWrap()) {
            // A wrapped label cuts off text that does not fit without any error, so the height its
            // text needs at the current width is compared with the height it got.
            EXPECT_LE(label->heightForWidth(label->width()), label->height())
                << label->text().toStdString();
        }
    }
    int dismissals = 0;
    QObject::connect(&view, &ReaderView::dismissRequested, [&] { ++dismissals; });
    // More than one button may carry this name, so just the visible ones are clicked. A count of 1
    // then means that a single close button was on show and that it asked for dismissal once.
    for (QAbstractButton* close : view.findChildren<QAbstractButton*>()) {
        if (close->accessibleName() == QStringLiteral("Close reader") &&
            close->isVisibleTo(&view)) {
            close->click();
        }
    }
    EXPECT_EQ(dismissals, 1);
}

TEST_F(ReaderViewTest, DiagnosedNoticesNameTheApplicationAndItsStepAndFitTheCard) {
    using Kind = ApplicationDiagnosis::Kind;
    // A null `button` means that the notice must show no push button at all.
    const struct {
        CaptureError error;
        Kind kind;
        const char* title;
        const char* step;
        const char* button;
    } rows[] = {
        {CaptureError::unavailable, Kind::restartOnce, "Restart Writing Desk 2 once",
         "start it again", nullptr},
        {CaptureError::unavailable, Kind::makeReadable, "Make Writing Desk 2 readable",
         "add the option to its menu entry", "Make readable"},
        {CaptureError::unavailable, Kind::publishesNoText, "Writing Desk 2 publishes no text",
         "Read clipboard", nullptr},
        {CaptureError::permission, Kind::noAccessibility, "Allow text access",
         "restart Writing Desk 2 once", "Enable Accessibility"},
    };
    int makeReadable = 0;
    int enableAccess = 0;
    QObject::connect(&view, &ReaderView::makeReadableRequested, [&] { ++makeReadable; });
    QObject::connect(&view, &ReaderView::enableAccessRequested, [&] { ++enableAccess; });
    view.show();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        model.setIssue(row.error, ApplicationDiagnosis{row.kind, 77, "Writing Desk 2"});
        EXPECT_EQ(view.size(), QSize(400, 156));
        EXPECT_FALSE(labelText(view, QString::fromUtf8(row.title)).isEmpty());
        // The step is said in the body, beside the application's name.
        bool stepShown = false;
        for (QLabel* label : view.findChildren<QLabel*>()) {
            // Step and application name must occur in the same visible label. The title alone
            // would not do, since it does not contain the step.
            stepShown = stepShown || (label->isVisibleTo(&view) &&
                                      label->text().contains(QString::fromUtf8(row.step)) &&
                                      label->text().contains(QStringLiteral("Writing Desk 2")));
        }
        EXPECT_TRUE(stepShown);
        // labelText also looks at hidden labels, so the general title must be gone and not merely
        // covered.
        EXPECT_TRUE(labelText(view, QStringLiteral("No readable text here")).isEmpty());
        for (QWidget* child : view.findChildren<QWidget*>()) {
            if (child->isVisibleTo(&view) && !child->isWindow()) {
                const QRect area(child->mapTo(&view, QPoint(0, 0)), child->size());
                EXPECT_TRUE(view.rect().contains(area)) << child->metaObject()->className();
            }
        }
        for (QLabel* label : view.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&view) && label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height())
                    << label->text().toStdString();
            }
        }
        QPushButton* button = nullptr;
        for (QPushButton* candidate : view.findChildren<QPushButton*>()) {
            if (candidate->isVisibleTo(&view)) {
                button = candidate;
            }
        }
        if (row.button == nullptr) {
            EXPECT_EQ(button, nullptr);
        } else {
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), QString::fromUtf8(row.button));
            button->click();
        }
    }
    // Each of the two buttons appears in one row. Had both been wired to the same signal, the
    // counts would be 2 and 0.
    EXPECT_EQ(makeReadable, 1);
    EXPECT_EQ(enableAccess, 1);
    // A failure the capture could say nothing more about keeps its one-line notice.
    model.setIssue(CaptureError::unavailable);
    // Setting an issue without a diagnosis must drop the previous one, taking the card from 400 by
    // 156 back to the small size.
    EXPECT_EQ(view.size(), QSize(300, 56));
    EXPECT_FALSE(labelText(view, QStringLiteral("No readable text here")).isEmpty());
}

TEST_F(ReaderViewTest, WithoutPointerReadingNoShortcutHoldIsOffered) {
    model.setPushToReadEnabled(true);
    SettingsPopover& popover = view.popover();
    // A control may be known by its accessible name or by its button text, so both are tried.
    // isVisibleTo gives the answer without the popover being open.
    const auto shown = [&](const QString& name) {
        for (QWidget* child : popover.findChildren<QWidget*>()) {
            const auto* box = qobject_cast<QAbstractButton*>(child);
            if ((child->accessibleName() == name || (box != nullptr && box->text() == name)) &&
                child->isVisibleTo(&popover)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(shown(QStringLiteral("Hold shortcut to read")));
    EXPECT_TRUE(shown(QStringLiteral("Hold keys")));
    view.setPointerReading(false);
    EXPECT_FALSE(shown(QStringLiteral("Hold shortcut to read")));
    EXPECT_FALSE(shown(QStringLiteral("Hold keys")));
    // An unrelated setting must stay, or a popover that hid everything would pass the two checks
    // above.
    EXPECT_TRUE(shown(QStringLiteral("Word tick")));
    view.setPointerReading(true);
    // The row returns without push-to-read being enabled again, so turning pointer reading off did
    // not lose that setting.
    EXPECT_TRUE(shown(QStringLiteral("Hold keys")));
}

TEST_F(ReaderViewTest, CopyConfirmationLastsOneSecondFromTheFirstCopy) {
    int copies = 0;
    QObject::connect(&view, &ReaderView::copyRequested, [&] { ++copies; });
    QAbstractButton* copy = named<QAbstractButton>(view, QStringLiteral("Copy text read so far"));
    ASSERT_NE(copy, nullptr);
    copy->click();
    scheduler.advanceBy(600ms);
    copy->click();
    EXPECT_EQ(copies, 2);
    // The earliest timer to expire clears the mark.
    scheduler.advanceBy(400ms);
    // The first copy's second ends here, at 600 + 400 ms. A timer still running for the second
    // copy would be due at 1600 ms and would be counted as pending.
    EXPECT_EQ(scheduler.pendingCount(), 0U);
}

TEST_F(ReaderViewTest, SettingsAreBoundToTheModel) {
    model.load(u"One two three four.", "Notes", false);
    SettingsPopover& popover = view.popover();
    QSlider* speed = named<QSlider>(popover, QStringLiteral("Reading speed"));
    ASSERT_NE(speed, nullptr);
    speed->setValue(503);
    // The slider takes any whole number, but the model ends up at a multiple of 5: 503 becomes
    // 505.
    EXPECT_EQ(model.wordsPerMinute(), 505);
    model.changeSpeed(300);
    // The other direction: a change in the model moves the slider as well as the label.
    EXPECT_EQ(speed->value(), 300);
    EXPECT_EQ(labelText(popover, QStringLiteral("300")), QStringLiteral("300 wpm"));

    EXPECT_EQ(labelText(popover, QStringLiteral("1 /")), QStringLiteral("1 / 4 words"));
    // A step past the end stops at the last word. The label counts from one, so index 3 of four
    // words reads "4 / 4".
    model.moveWord(10);
    EXPECT_EQ(labelText(popover, QStringLiteral("4 /")), QStringLiteral("4 / 4 words"));

    model.changeBackgroundOpacity(0.724);
    // 0.724 is 72.4 percent, shown as a whole number.
    EXPECT_EQ(labelText(popover, QStringLiteral("72")), QStringLiteral("72%"));

    int scopeChanges = 0;
    QObject::connect(&model, &ReadingModel::scopeChangeRequested, [&](int) { ++scopeChanges; });
    QAbstractButton* expand =
        named<QAbstractButton>(popover, QStringLiteral("Expand reading scope"));
    ASSERT_NE(expand, nullptr);
    expand->click();
    model.setScopeIsChanging(true);
    // While a scope change is under way a click must ask for nothing, so the count stays at the 1
    // from the first click.
    expand->click();
    EXPECT_EQ(scopeChanges, 1);
    EXPECT_FALSE(labelText(popover, QStringLiteral("Reading context")).isEmpty());
}

TEST_F(ReaderViewTest, WordsReadLeaveThePassageInTheSettingsAlone) {
    // A passage whose plain text the text field gives back changed (its non-breaking space).
    model.load(u"One\u00a0two three four.", "Notes", false);
    auto* passage = named<QTextEdit>(view.popover(), QStringLiteral("Passage"));
    ASSERT_NE(passage, nullptr);
    int changes = 0;
    // Connected after the first load, so filling the field for that passage is not counted.
    // toPlainText returns a non-breaking space as a plain one, so comparing the field's text with
    // the passage would find a difference every time and rewrite the field at each word.
    QObject::connect(passage->document(), &QTextDocument::contentsChange,
                     [&](int, int, int) { ++changes; });
    model.moveWord(1);
    model.moveWord(1);
    model.changeSpeed(400);
    EXPECT_EQ(changes, 0);
    // The non-breaking space separates words here: "One" and "two" count as two, which makes four
    // in all.
    EXPECT_EQ(labelText(view.popover(), QStringLiteral("3 /")), QStringLiteral("3 / 4 words"));

    model.load(u"Five six.", "Notes", false);
    // How many change signals one replacement sends is left open; it matters only that the new
    // passage reached the field.
    EXPECT_GT(changes, 0);
    EXPECT_EQ(passage->toPlainText(), QStringLiteral("Five six."));
}

TEST_F(ReaderViewTest, EmptyPassageCountsZeroOfZero) {
    // With words loaded the first position reads 1, so an empty passage needs its own case to show
    // 0 and not "1 / 0".
    EXPECT_EQ(labelText(view.popover(), QStringLiteral("0 /")), QStringLiteral("0 / 0 words"));
}

} // namespace
} // namespace skerra
