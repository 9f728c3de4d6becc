// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/reader/ReaderPalette.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTextEdit;

namespace skerra {

class ReadingModel;
class SymbolButton;

// The reader's settings: the speed, the reading switches, the background opacity, the scope
// and context controls, the whole passage, the position and the key hints, each bound to
// the reading model. A window above the settings button that never takes the focus or
// holds the pointer; the reader closes it on Escape and on a press outside it, and closing
// it closes the controls.
class SettingsPopover final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPopover(ReadingModel& model, QWidget* parent = nullptr);

    // Shows the popover above `anchor`, centred on it and kept on its screen.
    void showAbove(const QWidget* anchor);
    // Without translucency the opacity controls give way to a note saying why.
    void setReduceTransparency(bool reduce);
    // Without pointer reading there is no shortcut to hold: its switches are hidden.
    void setPointerReading(bool available);
    void setReaderPalette(const ReaderPalette& palette);

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    // The word count only: what changes with every word read.
    void refreshPosition();

    ReadingModel& model_;
    ReaderPalette palette_;
    bool reduceTransparency_ = false;
    bool pointerReading_ = true;
    bool refreshing_ = false;

    QLabel* speed_;
    QSlider* speedSlider_;
    QCheckBox* pushToRead_;
    QWidget* holdKeysRow_;
    QComboBox* holdKeys_;
    QCheckBox* wordTick_;
    QCheckBox* translucent_;
    QLabel* transparencyNote_;
    QWidget* opacityGroup_;
    QLabel* opacity_;
    QSlider* opacitySlider_;
    QWidget* scopeRow_;
    QLabel* scopeTitle_;
    SymbolButton* shrink_;
    SymbolButton* expand_;
    QTextEdit* passage_;
    // The source last given to `passage_`, which its plain text does not give back exactly.
    QString passageSource_;
    QLabel* scopeMessage_;
    QLabel* sourceName_;
    QLabel* position_;
    QList<QWidget*> secondary_;
};

} // namespace skerra
