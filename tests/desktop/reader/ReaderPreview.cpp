// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the reader over whatever is on the desktop, for screenshots and manual checks:
//   skerra-reader-preview --at X,Y --text TEXT [--word N] [--outline X,Y,W,H]
// Prints "ready" once the panel is on screen and runs until it is ended.
#include "skerra/app/timing/BootScheduler.h"
#include "skerra/app/reader/ReaderPanel.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/app/reader/SourceHighlight.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>
#include <iostream>

// Puts the reader on screen with a passage from the command line and keeps it there for a picture.
// The model gets its text, word and hover state before the panel is presented, so the first thing
// shown is already the requested state. The panel receives no key grab, unlike in the desktop
// tests. Timers in the event loop then renew the outline and report readiness.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("at"), QStringLiteral("Pointer position."), QStringLiteral("X,Y")});
    parser.addOption(
        {QStringLiteral("text"), QStringLiteral("Passage to show."), QStringLiteral("TEXT")});
    parser.addOption({QStringLiteral("word"), QStringLiteral("Word to show."), QStringLiteral("N"),
                      QStringLiteral("0")});
    parser.addOption({QStringLiteral("outline"), QStringLiteral("Source bounds to outline."),
                      QStringLiteral("X,Y,W,H")});
    parser.process(application);
    const QStringList at = parser.value(QStringLiteral("at")).split(QLatin1Char(','));
    // A missing --at splits into one empty part, so it fails the same check as a malformed value.
    if (at.size() != 2 || !parser.isSet(QStringLiteral("text"))) {
        std::cerr
            << "usage: skerra-reader-preview --at X,Y --text TEXT [--word N] [--outline X,Y,W,H]\n";
        return 2;
    }
    skerra::BootScheduler scheduler;
    skerra::MemoryPreferenceStore store;
    skerra::ReadingModel model(false, store, scheduler);
    skerra::ReaderPanel panel(model, scheduler, nullptr);
    skerra::SourceHighlight highlight(scheduler);
    model.load(parser.value(QStringLiteral("text")).toStdU16String(), QStringLiteral("GTK fixture"),
               false);
    // Counted from the first word; the default 0, or text that is not a number, stays there.
    model.moveWord(parser.value(QStringLiteral("word")).toLongLong());
    model.setHovered(true);
    panel.present(QPointF(at[0].toDouble(), at[1].toDouble()));
    const QStringList outline = parser.value(QStringLiteral("outline")).split(QLatin1Char(','));
    if (outline.size() == 4) {
        // Outlines last a moment only: keep showing it for the picture.
        auto* repeat = new QTimer(&application);
        // Capturing locals by reference works because exec() below keeps main's frame alive while
        // the timer fires.
        QObject::connect(repeat, &QTimer::timeout, &application, [&] {
            highlight.show(skerra::Rect{outline[0].toDouble(), outline[1].toDouble(),
                                        outline[2].toDouble(), outline[3].toDouble()});
        });
        repeat->start(300);
        // Shows the outline at once, since the timer first fires after 300 ms.
        highlight.show(skerra::Rect{outline[0].toDouble(), outline[1].toDouble(),
                                    outline[2].toDouble(), outline[3].toDouble()});
    }
    QTimer::singleShot(500, &application, [] {
        std::puts("ready");
        // Output to a pipe is buffered, and the program does not end by itself, so a waiting
        // script would not see the line without this.
        std::fflush(stdout);
    });
    return QApplication::exec();
}
