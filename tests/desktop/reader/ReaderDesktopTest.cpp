#include "DesktopTestSupport.h"
#include "DesktopX11.h"
#include "skerra/app/timing/BootScheduler.h"
#include "skerra/app/reader/ReaderPanel.h"
#include "skerra/app/reader/ReaderView.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/app/reader/SourceHighlight.h"
#include "skerra/app/reader/WordCanvas.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <QAbstractButton>
#include <QGuiApplication>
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

void xdotool(const QStringList& arguments) {
    run(QStringLiteral("xdotool"), arguments);
}

// The test desktop's GTK application (tests/desktop/reader.sh starts it and gives it the
// focus) and the reader shown over it.
class ReaderDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QByteArray fixture = qgetenv("SKERRA_FIXTURE_WINDOW");
        if (fixture.isEmpty()) {
            GTEST_SKIP() << "SKERRA_FIXTURE_WINDOW is not set (run tests/desktop/reader.sh)";
        }
        fixtureWindow = fixture.toULong();
        model.load(u"The harbour pilot counts the boats. Then she rests.", "GTK fixture", false);
    }

    void TearDown() override {
        if (panel.isVisible()) {
            panel.dismiss();
        }
    }

    QPoint centreOf(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    QAbstractButton* button(const QString& name) {
        for (QAbstractButton* candidate : panel.findChildren<QAbstractButton*>()) {
            if (candidate->accessibleName() == name) {
                return candidate;
            }
        }
        return nullptr;
    }

    unsigned long fixtureWindow = 0;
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
    pump(300ms);
    EXPECT_EQ(inputFocus(), focus);

    // Space through the key grab starts playback; Right moves, Control+Right is the
    // application's.
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    EXPECT_TRUE(waitUntil([&] { return model.isPlaying(); }));
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    EXPECT_TRUE(waitUntil([&] { return !model.isPlaying(); }));
    const std::int64_t index = model.index();
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Right")});
    pump(300ms);
    EXPECT_EQ(model.index(), index);
    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    EXPECT_TRUE(waitUntil([&] { return model.index() == index + 1; }));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+Right")});
    EXPECT_TRUE(waitUntil([&] { return model.word() == QStringLiteral("Then"); }));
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
    EXPECT_FALSE(model.isPresented());
    EXPECT_FALSE(panel.keysGrabbed());
    EXPECT_EQ(inputFocus(), focus);
}

TEST_F(ReaderDesktopTest, WordOnScreenIsReadableThroughTheAccessibilityBus) {
    const QByteArray probe = qgetenv("SKERRA_ATSPI_PROBE");
    if (probe.isEmpty()) {
        GTEST_SKIP() << "SKERRA_ATSPI_PROBE is not set";
    }
    model.moveWord(1);
    panel.present(QPointF(400, 200));
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }));
    QJsonObject found;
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
    EXPECT_EQ(testing::DesktopX11::windowUnderPointer(), fixtureWindow);
    EXPECT_TRUE(waitUntil([&] { return !highlight.visibleOutline().has_value(); }, 2s));
}

} // namespace
} // namespace skerra
