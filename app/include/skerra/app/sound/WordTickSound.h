// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/model/ReadingTick.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace skerra {

class PulseTickStream;

// The quiet click that accompanies each new word, and a lower one for a word that ends a
// sentence, played on the desktop's sound server at a quarter of full volume.
//
// `prepare()` opens the output ahead of the first tick (a tick that comes while it is still
// opening plays as soon as it is open). The output rests (the stream is corked and nothing
// of Skerra's wakes for it) after `restAfter` without a tick, and when `pause()` is called;
// the next tick or `prepare()` wakes it.
//
// An output that cannot be opened costs only the sound: the failure is logged once (category
// "skerra.audio") and every later tick tries again; after a successful start a later failure
// is logged again. Main thread only.
class WordTickSound final : public QObject {
    Q_OBJECT
public:
    static constexpr float volume = 0.25F;
    static constexpr std::chrono::milliseconds restAfter{1000};

    // Builds both clicks; opens no output yet.
    explicit WordTickSound(QObject* parent = nullptr);
    ~WordTickSound() override;

    // Opens the output, or wakes it when it rests.
    void prepare();
    // Plays the matching click from its beginning, cutting off a click still sounding.
    void play(ReadingTick tick);
    // Plays the matching click at `deadline`: written ahead into the output where it can be,
    // so that a busy machine does not hold it back.
    void playAt(ReadingTick tick, std::chrono::steady_clock::time_point deadline);
    // Takes back the clicks asked for by `playAt()` that do not sound already.
    void withdraw();
    // Cuts the click off and lets the output rest: for when ticks stop (the reader hides, or
    // ticks are turned off).
    void pause();
    // The output is open (resting or not).
    bool isRunning() const;
    bool isResting() const;

private:
    // Asks the desktop's real-time service to raise the output's thread.
    void askForRealtime(long threadId);
    void reportFailure(const std::string& reason);

    // The clicks at their playing volume.
    const std::vector<float> normal_;
    const std::vector<float> ending_;
    std::atomic<bool> reportedFailure_ = false;
    QTimer rest_;
    std::unique_ptr<PulseTickStream> output_;
};

} // namespace skerra
