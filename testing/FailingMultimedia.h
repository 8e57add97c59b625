#pragma once

// The real multimedia module with its first players failing, for the tests of what the program
// does when the media backend fails a file now and then ("Internal data stream error") that the
// next player plays well. Made, it takes the real module's place (Multimedia::Load gives it);
// gone, the real one is back. Everything goes to the real module, but the first `failingProbes`
// probes and the first `failingPlayers` players made from then on are handed a file without
// content, so that the real backend fails them, each as it fails a file it cannot read; the later
// ones get the file asked for.

#include "common/platform/MultimediaModule.h"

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

private:
    // A real player handed a file without content whatever file it is asked to play; it goes with
    // the real player's widget.
    class Failing final : public QObject, public Multimedia::Player {
    public:
        Failing(Multimedia::Player* real, const QString& empty)
            : QObject(real->widget())
            , real_(real)
            , empty_(empty) {}
        QWidget* widget() override { return real_->widget(); }
        void setFile(const QString& path) override { real_->setFile(path.isEmpty() ? path : empty_); }
        void clear() override { real_->clear(); }
        bool hasMovie() const override { return real_->hasMovie(); }
        void play() override { real_->play(); }
        void stop() override { real_->stop(); }
        Multimedia::MediaStatus mediaStatus() const override { return real_->mediaStatus(); }
        bool playing() const override { return real_->playing(); }
        qint64 position() const override { return real_->position(); }
        qint64 duration() const override { return real_->duration(); }
        bool hasVideo() const override { return real_->hasVideo(); }
        QString errorString() const override { return real_->errorString(); }
        const QImage& frame() const override { return real_->frame(); }
        int toolkitConversions() const override { return real_->toolkitConversions(); }
        void setFailureHandler(std::function<void(const QString&)> failed) override {
            real_->setFailureHandler(std::move(failed));
        }

    private:
        Multimedia::Player* real_;
        QString empty_;
    };

    Multimedia::Module* real_ = nullptr;
    QString why_;
    QTemporaryFile empty_;
    int failingProbes_, failingPlayers_;
    int probes_ = 0, players_ = 0;
};
