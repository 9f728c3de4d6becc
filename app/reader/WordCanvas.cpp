// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/WordCanvas.h"

#include "WordCanvasAccessible.h"
#include "skerra/app/reader/FocalWordLayout.h"
#include "skerra/app/reader/ReaderPalette.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace skerra {

namespace {

void installAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(&WordCanvasAccessible::create);
        return true;
    }();
    (void)installed;
}

} // namespace

WordCanvas::WordCanvas(QWidget* parent)
    : QWidget(parent) {
    installAccessibleFactory();
    setAccessibleName(QString::fromLatin1(WordCanvasAccessible::name));
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void WordCanvas::setWord(const QString& word) {
    if (word == word_) {
        return;
    }
    const QString previous = word_;
    const QRect before = drawn_;
    word_ = word;
    layOut();
    update(QRegion(before).united(drawn_));
    if (QAccessible::isActive()) {
        // One event a word: the text the canvas exposes is the word, and a reader that
        // follows it learns the new one from the text change.
        QAccessibleTextUpdateEvent textEvent(this, 0, previous, word_);
        QAccessible::updateAccessibility(&textEvent);
    }
}

void WordCanvas::setDark(bool dark) {
    if (dark != dark_) {
        dark_ = dark;
        update();
    }
}

void WordCanvas::resizeEvent(QResizeEvent* event) {
    layOut();
    QWidget::resizeEvent(event);
}

void WordCanvas::layOut() {
    layout_ = FocalWordLayout::compute(word_, size());
    drawn_ = layout_.drawnArea(size()).toAlignedRect();
}

void WordCanvas::paintEvent(QPaintEvent*) {
    const FocalWordLayout& layout = layout_;
    if (layout.isEmpty()) {
        return;
    }
    const ReaderPalette palette = ReaderPalette::forScheme(dark_);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The word is laid out at the nominal size and scaled as a whole, which keeps its
    // unhinted advances, and with them the focal letter's centre, exact.
    painter.translate(layout.originX, layout.baseline);
    painter.scale(layout.scale, layout.scale);

    // One layout drawn twice, each time through a clip: the focal cluster's box in the
    // accent colour, everything else in the text colour. Colouring by clip leaves the
    // shaping of the word, and so the joins between its letters, untouched.
    const double focalLeft = layout.focalLeft / layout.scale;
    const double focalRight = (layout.focalLeft + layout.focalWidth) / layout.scale;
    const double fullWidth = layout.fullWidth / layout.scale;
    const QRectF everything(-fullWidth, -FocalWordLayout::nominalSize * 4, fullWidth * 3,
                            FocalWordLayout::nominalSize * 8);
    QPainterPath focalBox;
    focalBox.addRect(
        QRectF(focalLeft, everything.top(), focalRight - focalLeft, everything.height()));
    QPainterPath rest;
    rest.addRect(everything);
    rest = rest.subtracted(focalBox);

    painter.save();
    painter.setClipPath(rest);
    painter.setPen(palette.text);
    layout.text->draw(&painter, QPointF(0, 0));
    painter.restore();
    painter.setClipPath(focalBox);
    painter.setPen(palette.accent);
    layout.text->draw(&painter, QPointF(0, 0));
}

} // namespace skerra
