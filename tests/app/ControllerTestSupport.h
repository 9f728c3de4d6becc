// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ManualScheduler.h"
#include "TemporaryFolder.h"
#include "skerra/app/controller/Controller.h"
#include "skerra/app/shortcut/ShortcutStatus.h"
#include "skerra/capture/LogSink.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace skerra::testing {

using namespace std::chrono_literals;

// A capture service answered by the test, synchronously, as the main thread would see it.
class FakeCapture final : public CaptureClient {
public:
    // Entries stay in the list after they are answered, in call order, so the first capture of a
    // test is index 0 throughout. Pointer and textCursor both false marks a captureOnce() call.
    struct Request {
        bool pointer;
        CaptureRequest request;
        std::shared_ptr<CancellationToken> token;
        Completion done;
        bool textCursor = false;
    };

    // The QObject argument is dropped here and in the two methods below, so an answer reaches its
    // callback without regard to that object.
    void capturePointer(Point point, Uuid requestID, std::shared_ptr<CancellationToken> token,
                        QObject*, Completion done) override {
        requests.push_back(
            {true, CaptureRequest{point, 3s, requestID, std::nullopt, CaptureScope::automatic()},
             std::move(token), std::move(done)});
    }
    void captureTextCursor(Uuid requestID, std::shared_ptr<CancellationToken> token, QObject*,
                           Completion done) override {
        requests.push_back({false, CaptureRequest{{}, 3s, requestID, std::nullopt, {}},
                            std::move(token), std::move(done), true});
    }
    void captureOnce(CaptureRequest request, std::shared_ptr<CancellationToken> token, QObject*,
                     Completion done) override {
        requests.push_back({false, request, std::move(token), std::move(done)});
    }

    // The callback runs inside this call, so whatever it does synchronously can be checked on the
    // next line. A bad index fails the test but returns only from this helper, not from the test
    // body.
    void answer(std::size_t index, CaptureAnswer answer) {
        ASSERT_LT(index, requests.size());
        requests[index].done(std::move(answer));
    }
    // Needs at least one request. The reference is good only until the next capture, because
    // push_back may move the entries.
    Request& last() { return requests.back(); }

    std::vector<Request> requests;
};

class FakeReader final : public ReaderSurface {
public:
    explicit FakeReader(ReadingModel& model)
        : model_(model) {}
    bool isVisible() const override { return visible; }
    // The visible flag is set before the model is told, so a listener on the model's signal
    // already finds isVisible() true.
    void present(Point near) override {
        presentedAt.push_back(near);
        visible = true;
        model_.setPresented(true);
    }
    // Leaves the model's presented state alone; escape() is the path that changes both.
    void hide() override { visible = false; }
    // The panel's own Escape.
    void escape() {
        // Model first, then the panel, then the callback, so onDismiss runs when the reader is
        // already hidden on both sides.
        model_.setPresented(false);
        hide();
        if (onDismiss) {
            onDismiss();
        }
    }

    bool visible = false;
    std::vector<Point> presentedAt;
    ReaderActions actions;

private:
    ReadingModel& model_;
};

class FakeOutline final : public SourceOutline {
public:
    void show(const Rect& rect) override { shown.push_back(rect); }
    std::vector<Rect> shown;
};

class FakeTick final : public TickPlayer {
public:
    void prepare() override { ++prepared; }
    void play(ReadingTick) override { ++played; }
    void playAt(ReadingTick, std::chrono::steady_clock::time_point) override { ++playedAhead; }
    void withdraw() override { ++withdrawn; }
    void stop() override { ++stopped; }
    int prepared = 0;
    int played = 0;
    int playedAhead = 0;
    int withdrawn = 0;
    int stopped = 0;
};

class FakeDesktop final : public Desktop {
public:
    Point pointerLocation() const override { return pointer; }
    // Accessibility coordinates are shifted in the fake, so tests see which space is used.
    Point accessibilityPoint(Point p) const override { return {p.x + 1000, p.y + 1000}; }
    // The reverse of the shift above, for origins only: {1010, 1020, 200, 40} becomes {10, 20,
    // 200, 40}.
    Rect desktopRect(const Rect& r) const override {
        return {r.origin.x - 1000, r.origin.y - 1000, r.size.width, r.size.height};
    }
    // Only process 42 has a name, and it is the one passage() reports.
    QString applicationName(std::int32_t processID) const override {
        return processID == 42 ? QStringLiteral("gedit") : QString();
    }
    std::optional<QString> clipboardText() const override { return clipboard; }
    void setClipboardText(const QString& text) override { clipboard = text; }
    bool open(const QUrl& url) override {
        opened.push_back(url);
        return true;
    }
    void enableAccessibility() override { ++accessibilityRequests; }
    void showAlert(const QString& message, const QString&) override {
        events.push_back("alert: " + message.toStdString());
    }
    void quit() override { ++quits; }

    Point pointer{300, 200};
    std::optional<QString> clipboard;
    std::vector<QUrl> opened;
    int accessibilityRequests = 0;
    int quits = 0;
    // Alerts and the harness's presentations share this one list, so a test can check their order
    // against each other.
    std::vector<std::string> events;
};

class FakeMonitor final : public ShortcutMonitor {
public:
    ShortcutStatus grabHotKey() override { return grabStatus; }
    void releaseHotKey() override {}
    ShortcutStatus watchModifiers() override {
        watching = true;
        return ShortcutStatus::ok;
    }
    void stopWatchingModifiers() override { watching = false; }
    // Unlike a real key, press() and release() do not look at grabStatus, so they call the handler
    // even when the grab was refused.
    void press() { onHotKey(true); }
    void release() { onHotKey(false); }
    ShortcutStatus grabStatus = ShortcutStatus::ok;
    bool watching = false;
};

// A started controller on virtual time with every service faked; the welcome sample is on
// screen when a test begins.
class ControllerHarness : public ::testing::Test {
protected:
    // Toggle mode unless `hold`; the chord is never watched.
    explicit ControllerHarness(bool hold = false) {
        // Stored before start(), so that the controller finds these settings when it comes up.
        store.setValue("pushToRead", hold);
        store.setValue("modifierOnly", false);
        store.setValue("wordTickEnabled", true);
        start();
    }

    // Reads the fields below as they stand now. To change one, a test calls app.reset(), sets the
    // field and calls start() again; the store is kept, so settings carry over to the new
    // controller.
    void start() {
        // Without a reset beforehand, the new controller would be built while the old one still
        // exists, both holding the same fakes.
        app = std::make_unique<Controller>(Controller::Services{
            store, scheduler, capture, diagnostics, monitor, outline, tick, desktop,
            [this](ReadingModel& model, ReaderActions actions) {
                auto panel = std::make_unique<FakeReader>(model);
                panel->actions = std::move(actions);
                // Ownership goes to the caller with the return; the harness keeps a bare pointer
                // so tests can reach the panel.
                reader = panel.get();
                return panel;
            },
            std::nullopt, false, pointerReading, textCursorShortcut, shortcutReleases});
        // Connected before app->start(), or the welcome sample's presentation would be missed.
        // With the model as context, the connection ends with that model.
        QObject::connect(&app->model(), &ReadingModel::isPresentedChanged, &app->model(), [this] {
            // The signal also comes when the reader goes away; only an appearance is logged.
            if (app->model().isPresented()) {
                desktop.events.push_back("presented: " + app->model().sourceName().toStdString());
            }
        });
        app->start();
    }

    ReadingModel& model() { return app->model(); }

    // The tray menu's entry with this title, or null.
    QAction* menuItem(const QString& title) {
        // Looks at the top level of the menu only and compares the whole title, dashes included.
        for (QAction* item : app->menu()->actions()) {
            if (item->text() == title) {
                return item;
            }
        }
        return nullptr;
    }

    // The bounds are in accessibility coordinates, so the outline on the desktop is expected at
    // {10, 20, 200, 40}.
    static CapturedText passage(std::u16string text, std::int64_t blocks = 1,
                                std::string method = "paragraph") {
        return captured(std::move(text), Rect{1010, 1020, 200, 40}, 42, std::move(method), blocks);
    }

    // Presses and releases the shortcut and answers its capture with `text`.
    void readPassage(std::u16string text, std::int64_t blocks = 1,
                     std::string method = "paragraph") {
        // The press must have led to a pointer capture by the time last() is called, since last()
        // needs an entry.
        monitor.press();
        monitor.release();
        ASSERT_TRUE(capture.last().pointer);
        capture.answer(capture.requests.size() - 1, passage(std::move(text), blocks, method));
    }

    std::u16string source() { return model().document().source(); }
    std::string message() {
        // No message and an empty message both come back as an empty string.
        return model().scopeMessage() ? model().scopeMessage()->toStdString() : std::string();
    }

    TemporaryFolder folder;
    NullLogSink log;
    // Initialised from folder and log, so both must stay declared above it.
    CaptureDiagnostics diagnostics{folder.path() / "CaptureLogs", log};
    MemoryPreferenceStore store;
    ManualScheduler scheduler;
    FakeCapture capture;
    FakeMonitor monitor;
    FakeOutline outline;
    FakeTick tick;
    FakeDesktop desktop;
    // Not owned. It dangles after app.reset() until start() has the panel made again.
    FakeReader* reader = nullptr;
    // What start() hands the controller besides the fakes above.
    bool pointerReading = true;
    // A monitor that belongs to a derived fixture is destroyed before app is, so such a fixture
    // must reset app in its own destructor.
    ShortcutMonitor* textCursorShortcut = nullptr;
    bool shortcutReleases = true;
    // Declared last and therefore destroyed first, while the services it was given still exist.
    std::unique_ptr<Controller> app;
};

} // namespace skerra::testing
