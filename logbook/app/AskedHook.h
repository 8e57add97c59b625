#pragma once

// What a module that is not built yet was asked. Nothing is kept: a test that must see the
// requests installs a recorder, and the running program has none.

#include <QString>

#include <functional>
#include <utility>

class AskedHook {
public:
    using Recorder = std::function<void(const QString&)>;
    void install(Recorder recorder) { recorder_ = std::move(recorder); }
    void operator()(const QString& what) const {
        if (recorder_) recorder_(what);
    }

private:
    Recorder recorder_;
};
