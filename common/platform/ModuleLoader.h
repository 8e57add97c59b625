#pragma once

// The parts of the programs that need libraries their first paint does not (speech, the keyring,
// sound and movies) live in modules of their own, lib<name>.so beside the programs, each loaded at
// its first use: on Linux every library a program links is loaded and relocated at every start.
// A module links Qt and its own library only, none of ours (a second copy of their globals inside
// it would be a second program state), and offers one exported factory function.

#include "common/platform/Resets.h"

#include <QString>

namespace ModuleLoader {

// What a module is and does, for the messages: its kind ("multimedia": "… has no multimedia
// module") and what cannot be done without it ("sounds and movies cannot be played").
struct Kind {
    const char* fileName; // "libtalvor_multimedia.so"
    const char* symbol;   // its factory, "talvor_multimedia_module"
    const char* name;
    const char* without;
};

// The factory of the module file at `path`; null with the reason ("… is missing", the loader's
// message, "… has no <name> module") when it cannot be loaded or lacks the factory. A module
// loaded is never unloaded: what it made lives until the program ends.
void* FactoryInFile(const QString& path, const Kind& kind, QString* why);

// The module file of that name in the program's own folder (a test's folder instead, see below).
QString pathOf(const QString& fileName);

// The factory of a module of the program's folder, looked up at the first call only (on the
// window's thread) and kept: a failure is logged once, as "<without>: <why>", and given to every
// later call. `Cache` is each module's own static.
struct Cache {
    bool tried = false;
    void* factory = nullptr;
    QString failure;
};
void* Factory(Cache& cache, const Kind& kind, QString* why);

// One module's factory and what it made, behind the module's Load and setFolderForTests: `get`
// makes the module at the first call that finds the factory; the program's reset (registered
// under `resetName`) and a test's folder forget both.
template <class Module> class Loaded {
public:
    Loaded(const Kind& kind, const QString& resetName)
        : kind_(kind)
        , reset_(resetName, [this] { forget(); }) {}
    Module* get(QString* why) {
        using Make = Module* (*)();
        if (!module_)
            if (const auto make = reinterpret_cast<Make>(Factory(cache_, kind_, why))) module_ = make();
        return module_;
    }
    void setFolderForTests(const QString& folder);
    const Kind& kind() const { return kind_; }

private:
    void forget() {
        cache_ = {};
        module_ = nullptr;
    }
    Kind kind_;
    Resets::Registration reset_;
    Cache cache_;
    Module* module_ = nullptr;
};

// Tests: modules are looked for in `folder` instead (empty: the program's folder again). A
// module's cache must be forgotten by its own reset for this to take effect.
void setFolderForTests(const QString& folder);

template <class Module> void Loaded<Module>::setFolderForTests(const QString& folder) {
    forget();
    ModuleLoader::setFolderForTests(folder);
}

} // namespace ModuleLoader
