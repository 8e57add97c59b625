#pragma once

// The real multimedia module with its first players failing, for the tests of what the program
// does when the media backend fails a file now and then ("Internal data stream error") that the
// next player plays well. Made, it takes the real module's place (Multimedia::Load gives it);
// gone, the real one is back. Everything goes to the real module, but the first `failingProbes`
// probes and the first `failingPlayers` players made from then on are handed a file without
// content, so that the real backend fails them, each as it fails a file it cannot read; the later
// ones get the file asked for.

#include "common/platform/MultimediaModule.h"
#include "testing/PlayerOver.h"

#include <QObject>
#include <QTemporaryFile>
#include <QUrl>
#include <QWidget>

#include <memory>

class FailingMultimedia final : public Multimedia::Module {
public:
    FailingMultimedia(int failingProbes, int failingPlayers)
        : failingProbes_(failingProbes)
        , failingPlayers_(failingPlayers) {
        real_ = Multimedia::Load(&why_);
        empty_.open();
        Multimedia::setModuleForTests(this);
    }
    ~FailingMultimedia() { Multimedia::setModuleForTests(nullptr); }
    FailingMultimedia(const FailingMultimedia&) = delete;
    FailingMultimedia& operator=(const FailingMultimedia&) = delete;

    // Whether the real module is there (else why not).
    bool loaded() const { return real_ != nullptr; }
    const QString& why() const { return why_; }
    int probes() const { return probes_; }
    int players() const { return players_; }

    Multimedia::Player* createPlayer(QWidget* parent) override {
        Multimedia::Player* real = real_->createPlayer(parent);
        return ++players_ <= failingPlayers_ ? new Failing(real, empty_.fileName()) : real;
    }
    std::unique_ptr<Multimedia::Sound> createEffect(const QUrl& source) override {
        return real_->createEffect(source);
    }
    std::unique_ptr<Multimedia::Sound> createFilePlayer(const QUrl& file) override {
        return real_->createFilePlayer(file);
    }
    std::unique_ptr<Multimedia::Probe> probeFile(const QString& path, int timeoutMs,
                                                 std::function<void(Multimedia::FileKind)> done) override {
        return real_->probeFile(++probes_ <= failingProbes_ ? empty_.fileName() : path, timeoutMs,
                                std::move(done));
    }
    int threadsAlive() const override { return real_->threadsAlive(); }

private:
    // A real player handed a file without content whatever file it is asked to play; it goes with
    // the real player's widget.
    class Failing final : public PlayerOver {
    public:
        Failing(Multimedia::Player* real, const QString& empty)
            : PlayerOver(real)
            , empty_(empty) {}
        void setFile(const QString& path) override { real_->setFile(path.isEmpty() ? path : empty_); }

    private:
        QString empty_;
    };

    Multimedia::Module* real_ = nullptr;
    QString why_;
    QTemporaryFile empty_;
    int failingProbes_, failingPlayers_;
    int probes_ = 0, players_ = 0;
};
