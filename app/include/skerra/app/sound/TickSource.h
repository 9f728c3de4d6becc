#pragma once

#include <QIODevice>
#include <span>

namespace skerra {

// The sample stream the tick output pulls from: the click being played, then silence, for
// as long as the output stays open. Starting a click replaces the one still sounding.
class TickSource final : public QIODevice {
    Q_OBJECT
public:
    explicit TickSource(QObject* parent = nullptr);

    // Plays `samples` (32-bit float, mono) from their beginning; they must outlive the
    // playback.
    void start(std::span<const float> samples);
    // Cuts the click off.
    void stop();

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::span<const float> samples_;
    std::size_t position_ = 0;
};

} // namespace skerra
