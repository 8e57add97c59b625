#pragma once

// What a module that is not built yet was asked. It is logged at debug level under the category of
// the module's folder ("talvor.rig.debug=true" shows what the transceiver stand-in was asked);
// nothing is kept unless a test installs a recorder.

#include "common/platform/Logging.h"

#include <QString>

#include <functional>
#include <utility>

//
// A module that is built keeps the same hook for the tests that observe it, made with `Built`: it
// logs the step it takes as what it is, never as a stand-in's question.
class AskedHook {
public:
    using Recorder = std::function<void(const QString&)>;
    using Category = const QLoggingCategory& (*)();
    enum class Kind { StandIn, Built };
    explicit AskedHook(Category category, Kind kind = Kind::StandIn)
        : category_(category)
        , kind_(kind) {}
    void install(Recorder recorder) { recorder_ = std::move(recorder); }
    void operator()(const QString& what) const {
        if (kind_ == Kind::StandIn)
            qCDebug(category_()).noquote() << "stand-in asked:" << what;
        else
            qCDebug(category_()).noquote() << what;
        if (recorder_) recorder_(what);
    }

private:
    Category category_;
    Kind kind_;
    Recorder recorder_;
};
