// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/WordCanvas.h"

#include "skerra/app/reader/FocalWordLayout.h"
#include "skerra/app/reader/ReaderPalette.h"
#include "skerra/core/FocalPoint.h"
#include "skerra/core/Graphemes.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace skerra {
namespace {

// The reader's word area in a 480-point panel.
constexpr int canvasWidth = 452;
constexpr int canvasHeight = 90;

QImage render(WordCanvas& canvas) {
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    canvas.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The alpha-weighted mean x of the pixels drawn in `colour`'s hue (the accent is the only
// colour with much more red than blue), or nothing when there are none.
std::optional<double> accentCentroid(const QImage& image) {
    double sum = 0;
    double weight = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgba(qUnpremultiply(image.pixel(x, y)));
            if (pixel.alpha() > 0 && pixel.red() - pixel.blue() > 60) {
                sum += (x + 0.5) * pixel.alpha();
                weight += pixel.alpha();
            }
        }
    }
    return weight > 0 ? std::optional<double>(sum / weight) : std::nullopt;
}

// The horizontal extent of everything drawn.
std::pair<int, int> inkExtent(const QImage& image) {
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
        }
    }
    return {left, right};
}

// The focal letter as the word's own grapheme rule picks it.
QString expectedFocal(const QString& word) {
    const std::u16string text = word.toStdU16String();
    const auto bounds = Graphemes::boundaries(text);
    const auto i = static_cast<std::size_t>(FocalPoint::index(text));
    return word.mid(static_cast<qsizetype>(bounds[i]),
                    static_cast<qsizetype>(bounds[i + 1] - bounds[i]));
}

struct WordCase {
    std::string name;
    QString word;
    bool shrinks;
};

class WordCanvasTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordCanvasTest, FocalLetterCentreSitsOnTheMidline) {
    const WordCase& c = GetParam();
    WordCanvas canvas;
    canvas.resize(canvasWidth, canvasHeight);
    canvas.setWord(c.word);
    const QImage image = render(canvas);
    const FocalWordLayout layout = FocalWordLayout::compute(c.word, canvas.size());
    ASSERT_EQ(layout.focal, expectedFocal(c.word));

    // The same letter drawn alone with its pen at x = 100: the difference of the two
    // centroids is where the canvas put the letter's pen, independent of the glyph's shape.
    QImage alone(400, canvasHeight, QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    {
        QPainter painter(&alone);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.translate(100, layout.baseline);
        painter.scale(layout.scale, layout.scale);
        painter.setFont(FocalWordLayout::nominalFont(QFont::DemiBold));
        painter.setPen(ReaderPalette::light().accent);
        painter.drawText(QPointF(0, 0), layout.focal);
    }
    const std::optional<double> drawn = accentCentroid(image);
    const std::optional<double> reference = accentCentroid(alone);
    ASSERT_TRUE(drawn && reference);
    const double pen = *drawn - (*reference - 100);
    const double advance = QFontMetricsF(FocalWordLayout::nominalFont(QFont::DemiBold))
                               .horizontalAdvance(expectedFocal(c.word)) *
                           layout.scale;
    EXPECT_NEAR(pen + advance / 2, canvasWidth / 2.0, 0.5);

    // Nothing is clipped; a shrunk word keeps 8 points free on its longer side, and no word
    // grows beyond the nominal size.
    const auto [left, right] = inkExtent(image);
    EXPECT_GT(left, 0);
    EXPECT_LT(right, canvasWidth);
    EXPECT_LE(layout.scale, 1.0);
    // A new word repaints only the area its layout says it is drawn on.
    const QRect drawnArea = layout.drawnArea(canvas.size()).toAlignedRect();
    EXPECT_GE(left, drawnArea.left());
    EXPECT_LE(right, drawnArea.right() + 1);
    if (c.shrinks) {
        EXPECT_LT(layout.scale, 1.0);
        const double leftRoom = layout.originX;
        const double rightRoom = canvasWidth - (layout.originX + layout.fullWidth);
        EXPECT_NEAR(std::min(leftRoom, rightRoom), FocalWordLayout::margin, 0.01);
        EXPECT_GE(left, FocalWordLayout::margin - 2);
        EXPECT_LE(right, canvasWidth - FocalWordLayout::margin + 2);
    } else {
        EXPECT_EQ(layout.scale, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, WordCanvasTest,
    ::testing::Values(
        WordCase{"OneLetter", QStringLiteral("a"), false},
        WordCase{"LeadingQuote", QStringLiteral("“Reading"), false},
        WordCase{"Hyphenated", QStringLiteral("re-read"), false},
        WordCase{"LongHyphenated", QStringLiteral("well-known"), true},
        WordCase{"Url", QStringLiteral("https://example.com/articles/2024/reading-at-one-point-x"),
                 true},
        WordCase{"Emoji", QStringLiteral("🎉party"), false},
        WordCase{"Cjk", QStringLiteral("読書する"), false},
        // Clusters are coloured whole: a base with its combining mark, a Devanagari
        // conjunct with its vowel sign.
        WordCase{"CombiningMarks", QStringLiteral("x\u0301y\u0301z\u0301"), false},
        WordCase{"Devanagari", QStringLiteral("हिन्दी"), false},
        WordCase{"Hebrew", QStringLiteral("שלום"), false}),
    [](const ::testing::TestParamInfo<WordCase>& param) { return param.param.name; });

struct RightToLeftCase {
    std::string name;
    QString word;
    QString focal; // one of the first letters in reading order
};

class WordCanvasRightToLeftTest : public ::testing::TestWithParam<RightToLeftCase> {};

// A right-to-left word reads from the right: its first letter stands right of the focal
// letter, the rest to the left, and the focal letter's colour sits on the midline. Arabic
// letters keep their joined forms: the word's ink is the ink of the word drawn in one piece.
TEST_P(WordCanvasRightToLeftTest, ReadsInOrderJoinedWithTheFocalLetterOnTheLine) {
    const RightToLeftCase& c = GetParam();
    WordCanvas canvas;
    canvas.resize(canvasWidth, canvasHeight);
    canvas.setWord(c.word);
    const QImage image = render(canvas);
    const FocalWordLayout layout = FocalWordLayout::compute(c.word, canvas.size());
    ASSERT_EQ(layout.focal, c.focal);
    EXPECT_TRUE(layout.rightToLeft);

    const auto [left, right] = inkExtent(image);
    const double centre = canvasWidth / 2.0;
    ASSERT_LT(left, right);
    // Fewer letters before the focal letter than after it.
    EXPECT_LT(right - centre, centre - left);
    const std::optional<double> accent = accentCentroid(image);
    ASSERT_TRUE(accent);
    EXPECT_NEAR(*accent, centre, layout.focalWidth * 0.35);

    if (layout.singleWeight) {
        QImage whole(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter painter(&whole);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            painter.translate(layout.originX, layout.baseline);
            painter.scale(layout.scale, layout.scale);
            painter.setFont(FocalWordLayout::nominalFont(QFont::Normal));
            painter.setPen(Qt::black);
            painter.drawText(QPointF(0, 0), c.word);
        }
        int differing = 0;
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int a = qAlpha(image.pixel(x, y));
                const int b = qAlpha(whole.pixel(x, y));
                inked += (a > 0 || b > 0) ? 1 : 0;
                differing += std::abs(a - b) > 64 ? 1 : 0;
            }
        }
        ASSERT_GT(inked, 0);
        EXPECT_LT(differing, inked / 50) << differing << " of " << inked;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, WordCanvasRightToLeftTest,
    ::testing::Values(RightToLeftCase{"Hebrew", QStringLiteral("שלומך"), QStringLiteral("ל")},
                      RightToLeftCase{"Arabic", QStringLiteral("مرحبا"), QStringLiteral("ر")},
                      RightToLeftCase{"ArabicWithQuestionMark", QStringLiteral("بالعالم؟"),
                                      QStringLiteral("ل")}),
    [](const ::testing::TestParamInfo<RightToLeftCase>& param) { return param.param.name; });

TEST(WordCanvasDrawingTest, EmptyWordDrawsNothing) {
    WordCanvas canvas;
    canvas.resize(canvasWidth, canvasHeight);
    const QImage image = render(canvas);
    EXPECT_EQ(inkExtent(image).second, -1);
}

TEST(WordCanvasDrawingTest, ShortWordIsNeverEnlarged) {
    EXPECT_EQ(FocalWordLayout::compute(QStringLiteral("it"), QSizeF(4000, 300)).scale, 1.0);
}

TEST(WordCanvasDrawingTest, DarkAppearanceDrawsTheSameWordInTheDarkAccent) {
    WordCanvas canvas;
    canvas.resize(canvasWidth, canvasHeight);
    canvas.setWord(QStringLiteral("paused"));
    canvas.setDark(true);
    const QImage image = render(canvas);
    const QColor accent = ReaderPalette::dark().accent;
    bool found = false;
    for (int y = 0; y < image.height() && !found; ++y) {
        for (int x = 0; x < image.width() && !found; ++x) {
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            found = pixel.alpha() == 255 && std::abs(pixel.red() - accent.red()) <= 2 &&
                    std::abs(pixel.green() - accent.green()) <= 2 &&
                    std::abs(pixel.blue() - accent.blue()) <= 2;
        }
    }
    EXPECT_TRUE(found);
}

// The region a widget is asked to paint.
class PaintedRegion : public QObject {
public:
    QRegion region;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return QObject::eventFilter(watched, event);
    }
};

// A new word repaints where the old one was and where it goes, and no more: the rest of the
// canvas stays as it was.
TEST(WordCanvasRepaintTest, ANewWordRepaintsTheOldWordsAndItsOwnArea) {
    WordCanvas canvas;
    canvas.resize(canvasWidth, canvasHeight);
    canvas.setWord(QStringLiteral("extraordinarily"));
    const auto [oldLeft, oldRight] = inkExtent(render(canvas));
    canvas.show();
    QApplication::processEvents();
    PaintedRegion painted;
    canvas.installEventFilter(&painted);

    canvas.setWord(QStringLiteral("a"));
    QApplication::processEvents();
    const auto [newLeft, newRight] = inkExtent(render(canvas));
    const QRect old(oldLeft, 0, oldRight - oldLeft, canvasHeight);
    const QRect drawn(newLeft, 0, newRight - newLeft, canvasHeight);
    EXPECT_TRUE(painted.region.contains(old));
    EXPECT_TRUE(painted.region.contains(drawn));

    painted.region = {};
    canvas.setWord(QStringLiteral("be"));
    QApplication::processEvents();
    EXPECT_FALSE(painted.region.isEmpty());
    EXPECT_LT(painted.region.boundingRect().width(), canvasWidth / 2);
}

TEST(WordCanvasAccessibilityTest, IsAStaticTextNamedCurrentWordWithTheWordAsText) {
    WordCanvas canvas;
    canvas.setWord(QStringLiteral("harbour"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&canvas);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Current word"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("harbour"));
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("harbour"));
    canvas.setWord(QStringLiteral("office"));
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("office"));
}

} // namespace
} // namespace skerra
