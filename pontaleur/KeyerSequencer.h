#pragma once

#include <QByteArray>
#include <QObject>

#include <deque>
#include <functional>
#include <variant>

class QTimer;

namespace pontaleur {

// Orders everything that goes to the keyer: writes, pauses and the steps that must follow a pause.
// While nothing waits, a write goes out at once; during a pause, later writes queue behind it and
// go out in order when it ends. A command's bytes are one write, so no byte of another command can
// fall inside it, and a wait is a timer continuation instead of a nested event loop.
class KeyerSequencer final : public QObject {
    Q_OBJECT
public:
    explicit KeyerSequencer(std::function<void(const QByteArray&)> writer, QObject* parent = nullptr);

    void write(const QByteArray& bytes);
    // Lets `ms` pass before the steps queued after it.
    void pause(int ms);
    // Runs `step` in its turn (at once when nothing waits).
    void then(std::function<void()> step);

    // Nothing queued and no pause running.
    bool idle() const;

private:
    struct Pause {
        int ms;
    };
    using Step = std::variant<QByteArray, Pause, std::function<void()>>;
    void add(Step step);
    void run(Step& step);
    void drain();

    std::function<void(const QByteArray&)> writer_;
    QTimer* timer_;
    std::deque<Step> queue_;
    // Steps added while a queued step runs: they belong before the rest of the queue.
    std::deque<Step>* collecting_ = nullptr;
};

} // namespace pontaleur
