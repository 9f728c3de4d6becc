// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/reader/FocalWordLayout.h"

#include <QRect>
#include <QString>
#include <QWidget>

namespace skerra {

// Draws the current word around its focal letter (see FocalWordLayout): the focal letter
// in the accent colour (semibold, except in scripts whose letters join), the rest regular in
// the text colour, no background of its own. To assistive technologies it is a static text named
// "Current word" whose text is the word on screen.
class WordCanvas final : public QWidget {
    Q_OBJECT
public:
    explicit WordCanvas(QWidget* parent = nullptr);

    const QString& word() const { return word_; }
    bool isDark() const { return dark_; }
    // Both redraw; a new word is announced to assistive technologies.
    void setWord(const QString& word);
    void setDark(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QString word_;
    bool dark_ = false;
    // The word laid out on the canvas as it is, and the part of the canvas it is drawn on: a
    // new word repaints only what the two words cover, a few kilobytes of image instead of
    // the whole canvas's.
    FocalWordLayout layout_;
    QRect drawn_;
};

} // namespace skerra
