#pragma once

// Speaking lives in a module of its own, libtalvor_speech.so beside the programs, loaded at the
// first sentence: the programs start without Qt's speech library. Both sides include this header,
// so it names no speech type of Qt's.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Speech {

// A voice's state, in the order of Qt's.
enum class State { Ready, Speaking, Paused, Error };

// One voice of one engine.
class Voice {
public:
    virtual ~Voice() = default;
    virtual void say(const QString& text) = 0;
    virtual State state() const = 0;
    // Called on the voice's every change of state (on the window's thread).
    virtual void onStateChanged(std::function<void(State)> handler) = 0;
};

class Module {
public:
    // The engines the system offers, by name ("speechd", "flite").
    virtual QStringList availableEngines() = 0;
    virtual std::unique_ptr<Voice> createVoice(const QString& engine) = 0;

protected:
    ~Module() = default;
};

// The module, loaded from the program's own folder at the first call (on the window's thread) and
// kept for the program's life. Null when it cannot be loaded, with the reason in `why`; the first
// failure is logged once, and nothing is spoken then.
Module* Load(QString* why = nullptr);

// Tests: Load() looks in `folder` instead (empty: the program's folder again) and forgets what it
// found. A module already loaded stays loaded.
void setFolderForTests(const QString& folder);

} // namespace Speech

// The module's one exported function.
extern "C" Speech::Module* talvor_speech_module();
