// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopTestSupport.h"
#include "DesktopX11.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/app/reader/ReaderPanel.h"
#include "skerra/app/reader/ReaderView.h"
#include "skerra/app/reader/SettingsPopover.h"
#include "skerra/app/reader/SourceHighlight.h"
#include "skerra/app/reader/WordCanvas.h"
#include "skerra/app/timing/BootScheduler.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <QAbstractButton>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace skerra {
namespace {

using namespace std::chrono_literals;
using testing::pump;
using testing::run;
using testing::waitUntil;

using testing::DesktopX11::inputFocus;

// Drives the reader panel with real X input while a separate GTK application sits below it, and
// checks who ends up with the focus, the keys and the clicks. Input goes out through xdotool, and
// effects are read back from the model, the panel, the X server or an accessibility probe. Because
// input arrives asynchronously, an expected change is awaited with waitUntil, while something that
// must not happen gets a fixed pump before it is checked. The fixture window and the report and
// probe paths come from environment variables, and tests skip when one they check for is unset.
void xdotool(const QStringList& arguments) {
    run(QStringLiteral("xdotool"), arguments);
}

// The test desktop's GTK application (tests/desktop/reader.sh starts it and gives it the
// focus) and the reader shown over it.
class ReaderDesktopTest : public ::testing::Test {
protected:
    // A skip here also skips the test body. The window id is read as a decimal number, and text
    // that is not one would give 0.
    void SetUp() override {
        const QByteArray fixture = qgetenv("SKERRA_FIXTURE_WINDOW");
        if (fixture.isEmpty()) {
            GTEST_SKIP() << "SKERRA_FIXTURE_WINDOW is not set (run tests/desktop/reader.sh)";
        }
        fixtureWindow = fixture.toULong();
        // Two sentences, so a jump from the first has a place to land: words 0 to 5 are "The" to
        // "boats", and word 6 is "Then".
        model.load(u"The harbour pilot counts the boats. Then she rests.", "GTK fixture", false);
    }

    // GoogleTest also calls this after a failed ASSERT or a skip in SetUp, so the panel may still
    // be on screen or may never have been shown.
    void TearDown() override {
        if (panel.isVisible()) {
            panel.dismiss();
        }
    }

    QPoint centreOf(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    void focusFixture() {
        // With --sync xdotool returns only once the focus has moved, so a following inputFocus()
        // reads the new state.
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                 QString::number(fixtureWindow)});
    }

    void click(QPoint at) {
        // Move and press are chained in one xdotool call, so the pointer is in place before the
        // button goes down.
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }

    // A widget's bounds from the fixture's report; empty without the report.
    QRect fixtureRect(const QString& widget) {
        // An unset variable gives an empty file name, which fails to open and so ends in the empty
        // rectangle.
        QFile report(qEnvironmentVariable("SKERRA_FIXTURE_REPORT"));
        if (!report.open(QIODevice::ReadOnly)) {
            return {};
        }
        // Bounds are stored as [[x, y], [width, height]]: [[10, 20], [300, 40]] becomes QRect(10,
        // 20, 300, 40). A missing key or element turns into 0 instead of an error, so an unknown
        // widget gives a 0 by 0 rectangle, which callers detect with isEmpty().
        const QJsonArray bounds = QJsonDocument::fromJson(report.readAll())
                                      .object()
                                      .value(QStringLiteral("widgets"))
                                      .toObject()
                                      .value(widget)
                                      .toObject()
                                      .value(QStringLiteral("bounds"))
                                      .toArray();
        const QJsonArray origin = bounds.at(0).toArray();
        const QJsonArray size = bounds.at(1).toArray();
        return QRect(origin.at(0).toInt(), origin.at(1).toInt(), size.at(0).toInt(),
                     size.at(1).toInt());
    }

    // The text of the field at `area` as the accessibility bus reports it.
    QString entryText(const QRect& area) {
        // The probe takes a screen point as "x,y"; for QRect(10, 20, 300, 40) that is "159,39".
        // Output that is not a JSON object reads as empty text, the same as an empty field.
        const QJsonObject reading =
            QJsonDocument::fromJson(
                run(qEnvironmentVariable("SKERRA_ATSPI_PROBE"),
                    {QStringLiteral("--at"),
                     QStringLiteral("%1,%2").arg(area.center().x()).arg(area.center().y())}))
                .object();
        return reading.value(QStringLiteral("text")).toString();
    }

    // Looks the button up by its accessible name and returns the first match. Callers assert on
    // the result, since null means no button has that name at the moment.
    QAbstractButton* button(const QString& name) {
        for (QAbstractButton* candidate : panel.findChildren<QAbstractButton*>()) {
            if (candidate->accessibleName() == name) {
                return candidate;
            }
        }
        return nullptr;
    }

    unsigned long fixtureWindow = 0;
    // Declaration order matters: the scheduler and the store are built before the model and panel
    // that receive them, and are destroyed after them.
    BootScheduler scheduler;
    MemoryPreferenceStore store;
    ReadingModel model{false, store, scheduler};
    ReaderPanel panel{model, scheduler, ReaderPanel::desktopKeyGrab()};
};

TEST_F(ReaderDesktopTest, ApplicationKeepsTheFocusWhileTheReaderTakesItsKeysAndClicks) {
    xdotool(
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(fixtureWindow)});
    const unsigned long focus = inputFocus();
    // The application's own window, not "none" (0) or "wherever the pointer is" (1).
    ASSERT_GT(focus, 1UL);

    panel.present(QPointF(400, 200));
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible() && panel.keysGrabbed(); }));
    // Leaves time for a late focus change to show; checked at once, the next line could pass too
    // early.
    pump(300ms);
    EXPECT_EQ(inputFocus(), focus);

    // Space through the key grab starts playback; Right moves, Control+Right is the
    // application's.
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    EXPECT_TRUE(waitUntil([&] { return model.isPlaying(); }));
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    EXPECT_TRUE(waitUntil([&] { return !model.isPlaying(); }));
    // Read only after playback has stopped, so the step expected from Right is not mixed up with
    // words that playback advanced.
    const std::int64_t index = model.index();
    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    EXPECT_TRUE(waitUntil([&] { return model.index() == index + 1; }));
    // Alt+Right jumps to the next sentence. Whichever word of the first sentence the reader stands
    // on, it lands on "Then", word 6.
    xdotool({QStringLiteral("key"), QStringLiteral("alt+Right")});
    EXPECT_TRUE(waitUntil([&] { return model.word() == QStringLiteral("Then"); }));
    EXPECT_TRUE(panel.keysGrabbed());
    EXPECT_EQ(inputFocus(), focus);

    // A click on the play button works and leaves the focus where it was.
    QAbstractButton* play = button(QStringLiteral("Play"));
    ASSERT_NE(play, nullptr);
    const QPoint target = centreOf(play);
    xdotool({QStringLiteral("mousemove"), QString::number(target.x()), QString::number(target.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return model.isPlaying(); }));
    EXPECT_EQ(inputFocus(), focus);

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !panel.isVisible(); }));
    // Checked without a further wait: once the panel is seen hidden, the model and the key grab
    // must have been released as well.
    EXPECT_FALSE(model.isPresented());
    EXPECT_FALSE(panel.keysGrabbed());
    EXPECT_EQ(inputFocus(), focus);
}

TEST_F(ReaderDesktopTest, KeysGoBackAfterAClickElsewhereAndComeBackWithAClickInTheReader) {
    focusFixture();
    panel.present(QPointF(700, 400));
    ASSERT_TRUE(waitUntil([&] { return panel.keysGrabbed(); }));
    click(QPoint(20, 20)); // on the application, far from the panel
    EXPECT_TRUE(waitUntil([&] { return !panel.keysGrabbed(); }));
    // Space is the application's again, and the reader stays on screen.
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    // Playback must not start, and there is no event to wait for, so a Space that went astray gets
    // 300 ms to take effect.
    pump(300ms);
    EXPECT_FALSE(model.isPlaying());
    EXPECT_TRUE(panel.isVisible());

    // A click on the bare card takes the keys again, and nothing else.
    click(panel.mapToGlobal(QPoint(5, panel.height() / 2)));
    EXPECT_TRUE(waitUntil([&] { return panel.keysGrabbed(); }));
    EXPECT_FALSE(model.isPlaying());
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    EXPECT_TRUE(waitUntil([&] { return model.isPlaying(); }));
}

TEST_F(ReaderDesktopTest, TypingInTheApplicationGivesTheKeysBackAndLosesNoKey) {
    const QRect entry = fixtureRect(QStringLiteral("entry"));
    if (entry.isEmpty()) {
        GTEST_SKIP() << "SKERRA_FIXTURE_REPORT is not set";
    }
    focusFixture();
    click(entry.center());
    // Puts the caret at the end, so the letters typed later are appended and can be compared with
    // the old text plus a suffix.
    xdotool({QStringLiteral("key"), QStringLiteral("End")});
    const QString before = entryText(entry);
    // Empty text could also mean that the probe gave no answer, so the entry has to start with
    // some content.
    ASSERT_FALSE(before.isEmpty());

    panel.present(QPointF(700, 400));
    ASSERT_TRUE(waitUntil([&] { return panel.keysGrabbed(); }));
    // Control+Right is the application's too: it gives the keys back like any typing.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Right")});
    EXPECT_TRUE(waitUntil([&] { return !panel.keysGrabbed(); }));
    // The panel is presented again without being dismissed first, and this has to take the keys
    // back.
    panel.present(QPointF(700, 400));
    ASSERT_TRUE(waitUntil([&] { return panel.keysGrabbed(); }));

    // The first letter goes to the entry, and so does the Space after it.
    xdotool({QStringLiteral("type"), QStringLiteral("q")});
    EXPECT_TRUE(waitUntil([&] { return !panel.keysGrabbed(); }));
    xdotool({QStringLiteral("key"), QStringLiteral("space"), QStringLiteral("Right")});
    pump(300ms);
    EXPECT_FALSE(model.isPlaying());
    // Still on the first word, so neither the Space nor the Right that followed the letter reached
    // the reader.
    EXPECT_EQ(model.index(), 0);
    // If the entry held "abc" it must now hold "abcq ". Every attempt starts the probe as a new
    // process, hence the longer limit.
    EXPECT_TRUE(waitUntil([&] { return entryText(entry) == before + QStringLiteral("q "); }, 10s))
        << entryText(entry).toStdString();
}

TEST_F(ReaderDesktopTest, AnotherWindowBecomingActiveGivesTheKeysBack) {
    // This window belongs to the test process itself, so the reader must give up the keys even
    // when the focus goes to a window of its own process.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another application"));
    other.setGeometry(900, 500, 200, 100);
    other.show();
    ASSERT_TRUE(waitUntil([&] { return other.isVisible(); }));
    pump(200ms);

    // The focus moves (a click-to-focus desktop without a window manager)...
    focusFixture();
    panel.present(QPointF(400, 300));
    ASSERT_TRUE(waitUntil([&] { return panel.keysGrabbed(); }));
    xdotool(
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(other.winId())});
    EXPECT_TRUE(waitUntil([&] { return !panel.keysGrabbed(); }));

    // ...or a window manager announces another active window.
    panel.present(QPointF(400, 300));
    ASSERT_TRUE(waitUntil([&] { return panel.keysGrabbed(); }));
    // The focus stays where it is here; the change of the root window's property has to be enough.
    testing::DesktopX11::announceActiveWindow(fixtureWindow);
    EXPECT_TRUE(waitUntil([&] { return !panel.keysGrabbed(); }));
    EXPECT_TRUE(panel.isVisible());
    // Properties of the root window outlive the test, so the announcement is replaced by "no
    // window" for whatever runs next.
    testing::DesktopX11::announceActiveWindow(0);
}

TEST_F(ReaderDesktopTest, AReaderKeyAnotherClientHoldsIsLoggedOncePerRun) {
    // A Qt message handler is a plain function pointer, so the lambda cannot capture and needs
    // static storage. Clearing it keeps a repeated run in the same process from seeing old
    // messages.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtWarningMsg) {
                warnings << message;
            }
        });
    {
        // Has to exist before the first present(), so that the combination is already held when
        // the reader asks for it. The end of the block gives it back.
        testing::DesktopX11::AltSpaceHolder windowManager;
        for (int presentation = 0; presentation < 3; ++presentation) {
            panel.present(QPointF(400, 300));
            ASSERT_TRUE(waitUntil([&] { return panel.keysGrabbed(); }));
            panel.dismiss();
        }
        // Space alone is still the reader's.
        panel.present(QPointF(400, 300));
        ASSERT_TRUE(waitUntil([&] { return panel.keysGrabbed(); }));
        xdotool({QStringLiteral("key"), QStringLiteral("space")});
        EXPECT_TRUE(waitUntil([&] { return model.isPlaying(); }));
    }
    // Restored before the checks, so messages go to the previous handler again.
    qInstallMessageHandler(previous);
    const QStringList taken = warnings.filter(QStringLiteral("Reader keys held"));
    // Four presentations met the held key, yet only one message may come out of them.
    ASSERT_EQ(taken.size(), 1) << warnings.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(taken.front().contains(QStringLiteral("Alt+space"))) << taken.front().toStdString();
    // Only the combination that is really held may be named, not the reader's other Alt keys.
    EXPECT_FALSE(taken.front().contains(QStringLiteral("Alt+Left")));
}

TEST_F(ReaderDesktopTest, DraggingThePanelByItsWordMovesItWithoutTogglingPlayback) {
    panel.present(QPointF(400, 300));
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }));
    pump(200ms);
    const QPoint before = panel.pos();
    const QPoint word = centreOf(&panel.view().canvas());
    xdotool({QStringLiteral("mousemove"), QString::number(word.x()), QString::number(word.y()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
    // The steps are offsets from the press point, not from each other, so the pointer ends 80
    // right and 30 down, and the panel must have moved by exactly that much.
    for (const QPoint step : {QPoint(20, 10), QPoint(50, 20), QPoint(80, 30)}) {
        // A pause between moves lets the panel handle them one by one, like a drag by hand.
        pump(50ms);
        xdotool({QStringLiteral("mousemove"), QString::number(word.x() + step.x()),
                 QString::number(word.y() + step.y())});
    }
    pump(100ms);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return panel.pos() == before + QPoint(80, 30); }))
        << panel.pos().x() << "," << panel.pos().y();
    // A toggle caused by the release could arrive late, so it gets time to show up.
    pump(300ms);
    EXPECT_FALSE(model.isPlaying());

    // A click on the word still toggles.
    click(centreOf(&panel.view().canvas()));
    EXPECT_TRUE(waitUntil([&] { return model.isPlaying(); }));
}

TEST_F(ReaderDesktopTest, SettingsTakeNeitherKeysNorFocusAndCloseOnEscapeOrAClickOutside) {
    focusFixture();
    const unsigned long focus = inputFocus();
    panel.present(QPointF(500, 500));
    ASSERT_TRUE(waitUntil([&] { return panel.keysGrabbed(); }));
    QAbstractButton* settings = button(QStringLiteral("Speed and context"));
    ASSERT_NE(settings, nullptr);
    SettingsPopover& popover = panel.view().popover();

    click(centreOf(settings));
    ASSERT_TRUE(waitUntil([&] { return popover.isVisible(); }));
    pump(200ms);
    EXPECT_EQ(inputFocus(), focus);
    // The reader's keys work while the settings are open; Escape closes only them.
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    EXPECT_TRUE(waitUntil([&] { return model.isPlaying(); }));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !popover.isVisible(); }));
    pump(300ms);
    // One Escape must be used up by the settings; if it also reached the panel, the reader would
    // be gone by now.
    EXPECT_TRUE(panel.isVisible());

    // A click in the settings keeps them open; one outside the reader closes them.
    click(centreOf(settings));
    ASSERT_TRUE(waitUntil([&] { return popover.isVisible(); }));
    // Half the width across and 8 pixels below the top edge, which is inside the settings.
    click(popover.mapToGlobal(QPoint(popover.width() / 2, 8)));
    pump(300ms);
    EXPECT_TRUE(popover.isVisible());
    click(QPoint(20, 20));
    EXPECT_TRUE(waitUntil([&] { return !popover.isVisible(); }));
    // The model's flag has to follow when the settings are closed by a click elsewhere and not by
    // their button.
    EXPECT_FALSE(model.controlsExpanded());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(inputFocus(), focus);
}

TEST_F(ReaderDesktopTest, WordOnScreenIsReadableThroughTheAccessibilityBus) {
    const QByteArray probe = qgetenv("SKERRA_ATSPI_PROBE");
    if (probe.isEmpty()) {
        GTEST_SKIP() << "SKERRA_ATSPI_PROBE is not set";
    }
    // One step from "The" leads to "harbour", the word searched for below.
    model.moveWord(1);
    panel.present(QPointF(400, 200));
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }));
    QJsonObject found;
    // The result is not checked here: after a timeout the object is still empty, and the
    // comparisons below fail. The probe questions this very process, which works because run()
    // keeps handling events while the probe is running.
    waitUntil(
        [&] {
            found =
                QJsonDocument::fromJson(run(QString::fromLocal8Bit(probe),
                                            {QStringLiteral("--find"), QStringLiteral("harbour"),
                                             QStringLiteral("--pid"),
                                             QString::number(QCoreApplication::applicationPid())}))
                    .object();
            return !found.isEmpty();
        },
        20s);
    EXPECT_EQ(found.value(QStringLiteral("name")).toString(), QStringLiteral("Current word"));
    EXPECT_EQ(found.value(QStringLiteral("text")).toString(), QStringLiteral("harbour"));

    EXPECT_EQ(testing::DesktopX11::windowName(panel.winId()), "Skerra Reader");
}

TEST_F(ReaderDesktopTest, OutlinePassesClicksToTheApplicationBelow) {
    SourceHighlight highlight(scheduler);
    highlight.show(Rect{30, 30, 200, 60});
    ASSERT_TRUE(waitUntil([&] { return highlight.visibleOutline().has_value(); }));
    pump(100ms);
    // The window under a point on the outline is the application's, not the outline's.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("31"), QStringLiteral("31")});
    // Equality needs the fixture window to be a direct child of the root, since
    // windowUnderPointer() looks no deeper.
    EXPECT_EQ(testing::DesktopX11::windowUnderPointer(), fixtureWindow);
    // Nothing hides the outline here; it has to vanish by itself within two seconds.
    EXPECT_TRUE(waitUntil([&] { return !highlight.visibleOutline().has_value(); }, 2s));
}

} // namespace
} // namespace skerra
