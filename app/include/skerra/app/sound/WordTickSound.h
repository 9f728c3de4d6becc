#pragma once

#include "skerra/app/model/ReadingTick.h"
#include "skerra/app/sound/TickSource.h"

#include <QObject>
#include <memory>
#include <vector>

class QAudioSink;

namespace skerra {

// The quiet click that accompanies each new word, and a lower one for a word that ends a
// sentence, played through the default audio output at a quarter of full volume. The
// output opens on the first tick and stays open (playing silence between clicks) until
// `pause()`, because a click at the very start of a freshly opened stream would be lost.
// An output that cannot be opened costs only the sound: the failure is logged once (category
// "skerra.audio") and every later tick tries again. Main thread only.
class WordTickSound final : public QObject {
    Q_OBJECT
public:
    static constexpr float volume = 0.25F;

    // Builds both clicks; opens no output yet.
    explicit WordTickSound(QObject* parent = nullptr);
    ~WordTickSound() override;

    // Opens (or resumes) the output unless it is running; logs a failure once.
    void prepare();
    // Plays the matching click from its beginning, cutting off a click still sounding. A tick
    // while no output can run is dropped.
    void play(ReadingTick tick);
    // Stops the click and pauses the output: for when ticks are turned off. The next tick
    // resumes it.
    void pause();
    bool isRunning() const;

    const std::vector<float>& normalClick() const { return normal_; }
    const std::vector<float>& endingClick() const { return ending_; }

private:
    void reportFailure(const QString& reason);

    const std::vector<float> normal_;
    const std::vector<float> ending_;
    TickSource source_;
    std::unique_ptr<QAudioSink> sink_;
    bool reportedFailure_ = false;
};

} // namespace skerra
