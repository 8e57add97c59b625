#pragma once

// A real player that passes every call on, for a test's stand-in player to change only what it is
// handed to play (setFile). It goes with the real player's widget.

#include "common/platform/MultimediaModule.h"

#include <QObject>
#include <QWidget>

class PlayerOver : public QObject, public Multimedia::Player {
public:
    explicit PlayerOver(Multimedia::Player* real)
        : QObject(real->widget())
        , real_(real) {}
    QWidget* widget() override { return real_->widget(); }
    void setFile(const QString& path) override { real_->setFile(path); }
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

protected:
    Multimedia::Player* real_;
};
