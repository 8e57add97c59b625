#pragma once

// The credential store's client lives in a module of its own, libtalvor_keyring.so beside the
// programs, loaded at the first secret read or written: the programs start without QtKeychain.
// Both sides include this header, so it names no type of QtKeychain's.

#include <QString>

#include <functional>

namespace Keyring {

enum class Operation { Read, Write, Remove };

// What the store answered.
struct Reply {
    enum class Result { Ok, NotFound, Failed };
    Result result = Result::Failed;
    int code = 0;      // the store client's own error number, for the message
    QString error;     // its message when it failed
    QString text;      // the secret that was read
};

class Module {
public:
    // Starts one operation on the item `key` of `service` (`text` what a write stores) and calls
    // `done` once with the answer, on the window's thread, from the event loop or at once. The
    // operation lives until the store answers, however long after its caller stopped waiting.
    virtual void start(Operation operation, const QString& service, const QString& key, const QString& text,
                       std::function<void(const Reply&)> done) = 0;

protected:
    ~Module() = default;
};

// The module, loaded from the program's own folder at the first call (on the window's thread) and
// kept for the program's life. Null when it cannot be loaded, with the reason in `why`; the first
// failure is logged once.
Module* Load(QString* why = nullptr);

// Tests: Load() looks in `folder` instead (empty: the program's folder again) and forgets what it
// found. A module already loaded stays loaded.
void setFolderForTests(const QString& folder);

} // namespace Keyring

// The module's one exported function.
extern "C" Keyring::Module* talvor_keyring_module();
