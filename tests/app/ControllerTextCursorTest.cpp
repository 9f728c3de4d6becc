// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerTestSupport.h"

namespace skerra::testing {
namespace {

using Events = std::vector<std::string>;

// A hot key whose grabs are counted and whose holder is known.
class CountingMonitor final : public ShortcutMonitor {
public:
    ShortcutStatus grabHotKey() override {
        ++grabs;
        grabbed = status == ShortcutStatus::ok;
        return status;
    }
    void releaseHotKey() override { grabbed = false; }
    ShortcutStatus watchModifiers() override { return ShortcutStatus::notHandled; }
    void stopWatchingModifiers() override {}
    void stroke() {
        ASSERT_TRUE(grabbed);
        onHotKey(true);
        onHotKey(false);
    }
    ShortcutStatus status = ShortcutStatus::ok;
    int grabs = 0;
    bool grabbed = false;
};

class ControllerTextCursorTest : public ControllerHarness {
protected:
    ControllerTextCursorTest() {
        reader->escape(); // the welcome sample goes
        desktop.events.clear();
    }
    // The controller gives the hot key back when it ends, before the hot key goes.
    ~ControllerTextCursorTest() override { app.reset(); }

    // Starts the controller again with the second hot key, as on an X11 desktop.
    void restartWithEnterKey() {
        app.reset();
        textCursorShortcut = &enter;
        start();
        reader->escape();
        desktop.events.clear();
    }

    CountingMonitor enter;
};

TEST_F(ControllerTextCursorTest, CommandReadsAtTheTextCursorBelowThePassageAndTogglesLikeRead) {
    app->readAtTextCursorFromCommand();
    ASSERT_EQ(capture.requests.size(), 1U);
    EXPECT_TRUE(capture.last().textCursor);
    EXPECT_FALSE(capture.last().pointer);
    EXPECT_TRUE(app->isCapturing());
    // A second stroke while the capture runs starts no other.
    app->readAtTextCursorFromCommand();
    EXPECT_EQ(capture.requests.size(), 1U);

    capture.answer(0, passage(u"The caret's paragraph."));
    EXPECT_EQ(QString::fromStdU16String(source()), "The caret's paragraph.");
    ASSERT_EQ(reader->presentedAt.size(), 2U); // the sample, then the passage
    // Not at the pointer (300, 200) but under the passage, in desktop coordinates.
    EXPECT_EQ(reader->presentedAt.back(), (Point{10, 60}));
    EXPECT_EQ(outline.shown.back(), (Rect{10, 20, 200, 40}));
    scheduler.advanceBy(350ms);
    EXPECT_TRUE(model().isPlaying());

    app->readAtTextCursorFromCommand(); // shown: the stroke dismisses
    EXPECT_FALSE(reader->isVisible());
    EXPECT_EQ(capture.requests.size(), 1U);
}

TEST_F(ControllerTextCursorTest, FailuresShowTheirNoticeAtThePointerAndStaleAnswersNothing) {
    app->readAtTextCursorFromCommand();
    capture.answer(0, CaptureError::protectedField);
    EXPECT_EQ(model().issue(), CaptureError::protectedField);
    EXPECT_EQ(reader->presentedAt.back(), (Point{300, 200}));

    // Without bounds to go by, a passage also goes to the pointer.
    reader->escape();
    app->readAtTextCursorFromCommand();
    capture.answer(1, captured(u"Somewhere.", Rect::null(), 42, "paragraph", 1));
    EXPECT_EQ(reader->presentedAt.back(), (Point{300, 200}));

    // An answer that arrives after a dismissal shows nothing.
    reader->escape();
    app->readAtTextCursorFromCommand();
    reader->escape();
    const std::size_t presented = reader->presentedAt.size();
    capture.answer(2, passage(u"Too late."));
    EXPECT_FALSE(reader->isVisible());
    EXPECT_EQ(reader->presentedAt.size(), presented);
}

TEST_F(ControllerTextCursorTest, MenuEntryReadsEvenWhileTheReaderIsShown) {
    app->showSample();
    menuItem(QStringLiteral("Read at text cursor"))->trigger();
    ASSERT_EQ(capture.requests.size(), 1U);
    EXPECT_TRUE(capture.last().textCursor);
    EXPECT_FALSE(reader->isVisible());
}

TEST_F(ControllerTextCursorTest, EnterShortcutIsOffUntilChosenAndThenReadsAtTheTextCursor) {
    restartWithEnterKey();
    EXPECT_EQ(enter.grabs, 0);
    QAction* item = menuItem(QStringLiteral("Control–Alt–Enter reads at text cursor"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());

    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(store.value("textCursorShortcut"), nlohmann::json(true));
    enter.stroke();
    ASSERT_EQ(capture.requests.size(), 1U);
    EXPECT_TRUE(capture.last().textCursor);

    // Stored on, it is taken again at the next start; turned off, it is given back.
    restartWithEnterKey();
    EXPECT_TRUE(enter.grabbed);
    menuItem(QStringLiteral("Control–Alt–Enter reads at text cursor"))->trigger();
    EXPECT_FALSE(enter.grabbed);
    EXPECT_EQ(store.value("textCursorShortcut"), nlohmann::json(false));
}

TEST_F(ControllerTextCursorTest, EnterShortcutThatCannotBeTakenIsAlerted) {
    store.setValue("textCursorShortcut", true);
    enter.status = ShortcutStatus::hotKeyExists;
    app.reset();
    desktop.events.clear();
    textCursorShortcut = &enter;
    start();
    EXPECT_EQ(desktop.events,
              (Events{"alert: A reading shortcut is unavailable", "presented: Sample"}));
}

TEST_F(ControllerTextCursorTest, WithoutPointerReadingNoKeyIsTakenAndTheSampleNamesTheCommand) {
    app.reset();
    desktop.events.clear();
    monitor.grabStatus = ShortcutStatus::notHandled; // what a Wayland session would answer
    pointerReading = false;
    start();
    // Nothing was asked of the window system, so nothing is alerted.
    EXPECT_EQ(desktop.events, (Events{"presented: Sample"}));
    EXPECT_TRUE(QString::fromStdU16String(source()).contains(u"run skerra --read-focus"));
    EXPECT_FALSE(menuItem(QStringLiteral("Read under pointer in 2 seconds"))->isEnabled());
    EXPECT_TRUE(menuItem(QStringLiteral("Read at text cursor"))->isEnabled());
    EXPECT_EQ(menuItem(QStringLiteral("Control–Alt–Enter reads at text cursor")), nullptr);
    // No way of holding a shortcut that is not there, and no tooltip naming it.
    EXPECT_FALSE(menuItem(QStringLiteral("Push to read"))->isVisible());
    EXPECT_FALSE(menuItem(QStringLiteral("Hold Control–Alt only"))->isVisible());
    EXPECT_FALSE(app->trayToolTip().contains(QStringLiteral("Control")));

    // `skerra --read` still puts away a reader on screen, and reads nothing where it cannot.
    app->readFromCommand();
    EXPECT_FALSE(reader->isVisible());
    app->readFromCommand();
    EXPECT_FALSE(reader->isVisible());
    EXPECT_TRUE(capture.requests.empty());

    app->readAtTextCursorFromCommand();
    ASSERT_EQ(capture.requests.size(), 1U);
    EXPECT_TRUE(capture.last().textCursor);
}

} // namespace
} // namespace skerra::testing
