// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopTestSupport.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/app/reader/FocalWordLayout.h"
#include "skerra/app/reader/ReaderPanel.h"
#include "skerra/app/reader/WordCanvas.h"
#include "skerra/app/timing/BootScheduler.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace skerra {
namespace {

using namespace std::chrono_literals;
using testing::pump;
using testing::waitUntil;

// What the X server shows of the word canvas.
QImage grab(WordCanvas& canvas) {
    const QPoint origin = canvas.mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, origin.x(), origin.y(), canvas.width(), canvas.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool differs(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) >
           90;
}

struct Ink {
    int left = 0;
    int right = -1;
    std::optional<double> accentCentre;
};

// The drawn pixels (those that differ from the empty canvas) and the mean x of those in the
// accent's hue, the only colour with much more red than blue.
Ink inkOf(const QImage& shot, const QImage& empty) {
    Ink ink;
    ink.left = shot.width();
    double sum = 0;
    int accent = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (!differs(pixel, empty.pixel(x, y))) {
                continue;
            }
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x + 1);
            if (qRed(pixel) - qBlue(pixel) > 60) {
                sum += x + 0.5;
                ++accent;
            }
        }
    }
    if (accent > 0) {
        ink.accentCentre = sum / accent;
    }
    return ink;
}

struct ScreenWord {
    std::string name;
    std::int64_t index;
    QString word;
    QString focal;
};

// The reader on the X server, reading Arabic and Hebrew: each word reads from the right with
// its focal letter's colour on the reader's midline, and the Arabic word keeps its letters
// joined exactly as the text engine draws the word in one piece.
class WordCanvasDesktopTest : public ::testing::TestWithParam<ScreenWord> {
protected:
    void SetUp() override {
        if (qgetenv("SKERRA_FIXTURE_WINDOW").isEmpty()) {
            GTEST_SKIP() << "run tests/desktop/reader.sh";
        }
        model.load(u"قرأت مرحبا بالعالم اليوم. קראתי שלומך היום בבוקר.", "test", false);
    }

    void TearDown() override {
        if (panel.isVisible()) {
            panel.dismiss();
        }
    }

    BootScheduler scheduler;
    MemoryPreferenceStore store;
    ReadingModel model{false, store, scheduler};
    ReaderPanel panel{model, scheduler, ReaderPanel::desktopKeyGrab()};
};

TEST_P(WordCanvasDesktopTest, RightToLeftWordReadsInOrderJoinedWithTheFocalLetterOnTheLine) {
    const ScreenWord& c = GetParam();
    model.moveWord(c.index);
    ASSERT_EQ(model.word(), c.word);
    panel.present(QPointF(700, 300));
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }));
    auto* canvas = panel.findChild<WordCanvas*>();
    ASSERT_NE(canvas, nullptr);
    pump(400ms);
    const QImage shot = grab(*canvas);
    const FocalWordLayout layout = FocalWordLayout::compute(c.word, canvas->size());
    ASSERT_EQ(layout.focal, c.focal);

    // The same place without the word, as the background the word is drawn on.
    canvas->setWord(QString());
    pump(300ms);
    const QImage empty = grab(*canvas);

    const Ink ink = inkOf(shot, empty);
    const double midline = canvas->width() / 2.0;
    ASSERT_LT(ink.left, ink.right);
    ASSERT_TRUE(ink.accentCentre);
    EXPECT_NEAR(*ink.accentCentre, midline, layout.focalWidth * 0.35);
    // The first letters stand right of the focal letter, the longer rest to its left.
    EXPECT_LT(ink.right - midline, midline - ink.left);

    // The word drawn in one piece by the text engine, on the same background.
    QImage whole = empty;
    {
        QPainter painter(&whole);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.translate(layout.originX, layout.baseline);
        painter.scale(layout.scale, layout.scale);
        painter.setFont(FocalWordLayout::nominalFont(QFont::Normal));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(0, 0), c.word);
    }
    if (layout.singleWeight) {
        int inked = 0;
        int mismatched = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const bool drawn = differs(shot.pixel(x, y), empty.pixel(x, y));
                const bool expected = differs(whole.pixel(x, y), empty.pixel(x, y));
                inked += (drawn || expected) ? 1 : 0;
                mismatched += drawn != expected ? 1 : 0;
            }
        }
        ASSERT_GT(inked, 0);
        EXPECT_LT(mismatched, inked / 25) << mismatched << " of " << inked << " pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, WordCanvasDesktopTest,
    ::testing::Values(ScreenWord{"Arabic", 1, QStringLiteral("مرحبا"), QStringLiteral("ر")},
                      ScreenWord{"ArabicLong", 2, QStringLiteral("بالعالم"), QStringLiteral("ل")},
                      ScreenWord{"Hebrew", 5, QStringLiteral("שלומך"), QStringLiteral("ל")}),
    [](const ::testing::TestParamInfo<ScreenWord>& param) { return param.param.name; });

} // namespace
} // namespace skerra
