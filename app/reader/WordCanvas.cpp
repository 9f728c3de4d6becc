#include "skerra/app/reader/WordCanvas.h"

#include "WordCanvasAccessible.h"
#include "skerra/app/reader/FocalWordLayout.h"
#include "skerra/app/reader/ReaderPalette.h"

#include <QAccessible>
#include <QPainter>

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
    word_ = word;
    update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent textEvent(this, 0, previous, word_);
        QAccessible::updateAccessibility(&textEvent);
        QAccessibleValueChangeEvent valueEvent(this, word_);
        QAccessible::updateAccessibility(&valueEvent);
    }
}

void WordCanvas::setDark(bool dark) {
    if (dark != dark_) {
        dark_ = dark;
        update();
    }
}

void WordCanvas::paintEvent(QPaintEvent*) {
    const FocalWordLayout layout = FocalWordLayout::compute(word_, size());
    if (layout.isEmpty()) {
        return;
    }
    const ReaderPalette palette = ReaderPalette::forScheme(dark_);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The fonts are laid out at the nominal size and scaled as a whole, which keeps their
    // unhinted advances, and with them the focal letter's centre, exact.
    painter.translate(layout.originX, layout.baseline);
    painter.scale(layout.scale, layout.scale);
    const double focalX = layout.prefixWidth / layout.scale;
    const double suffixX = (layout.prefixWidth + layout.focalWidth) / layout.scale;

    painter.setFont(FocalWordLayout::nominalFont(QFont::Normal));
    painter.setPen(palette.text);
    painter.drawText(QPointF(0, 0), layout.prefix);
    painter.drawText(QPointF(suffixX, 0), layout.suffix);
    painter.setFont(FocalWordLayout::nominalFont(QFont::DemiBold));
    painter.setPen(palette.accent);
    painter.drawText(QPointF(focalX, 0), layout.focal);
}

} // namespace skerra
