#include "pontaleur/KeyerSequencer.h"

#include <QPointer>
#include <QTimer>

namespace pontaleur {

KeyerSequencer::KeyerSequencer(std::function<void(const QByteArray&)> writer, QObject* parent)
    : QObject(parent)
    , writer_(std::move(writer))
    , timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    // A pause lasts at least its length: a coarse timer may end it early.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &KeyerSequencer::drain);
}

bool KeyerSequencer::idle() const {
    return queue_.empty() && !timer_->isActive();
}

void KeyerSequencer::write(const QByteArray& bytes) {
    add(bytes);
}

void KeyerSequencer::pause(int ms) {
    add(Pause{ms});
}

void KeyerSequencer::then(std::function<void()> step) {
    add(std::move(step));
}

void KeyerSequencer::add(Step step) {
    if (collecting_) {
        // Inside a queued step: what it adds comes before the steps queued after it, and goes out
        // at once while nothing it added waits.
        if (collecting_->empty() && !timer_->isActive())
            run(step);
        else
            collecting_->push_back(std::move(step));
        return;
    }
    if (idle())
        run(step);
    else
        queue_.push_back(std::move(step));
}

void KeyerSequencer::run(Step& step) {
    if (auto* bytes = std::get_if<QByteArray>(&step)) {
        writer_(*bytes);
    } else if (auto* p = std::get_if<Pause>(&step)) {
        timer_->start(qMax(0, p->ms));
    } else if (auto* f = std::get_if<std::function<void()>>(&step)) {
        std::deque<Step> added;
        std::deque<Step>* outer = collecting_;
        collecting_ = &added;
        QPointer<KeyerSequencer> self(this);
        (*f)();
        if (!self) return;
        collecting_ = outer;
        for (auto it = added.rbegin(); it != added.rend(); ++it)
            (outer ? *outer : queue_).push_front(std::move(*it));
    }
}

void KeyerSequencer::drain() {
    while (!queue_.empty() && !timer_->isActive()) {
        Step step = std::move(queue_.front());
        queue_.pop_front();
        run(step);
    }
}

} // namespace pontaleur
