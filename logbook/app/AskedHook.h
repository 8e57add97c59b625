#pragma once

// What a module that is not built yet was asked. It is logged at debug level under the category of
// the module's folder ("talvor.rig.debug=true" shows what the transceiver stand-in was asked);
// nothing is kept unless a test installs a recorder.

#include "common/platform/Logging.h"

#include <QString>

#include <functional>
#include <utility>

class AskedHook {
public:
    using Recorder = std::function<void(const QString&)>;
    using Category = const QLoggingCategory& (*)();
    explicit AskedHook(Category category)
        : category_(category) {}
    void install(Recorder recorder) { recorder_ = std::move(recorder); }
    void operator()(const QString& what) const {
        qCDebug(category_()).noquote() << "stand-in asked:" << what;
        if (recorder_) recorder_(what);
    }

private:
    Category category_;
    Recorder recorder_;
};
