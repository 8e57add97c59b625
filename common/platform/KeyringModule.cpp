#include "common/platform/KeyringModule.h"

#include "common/platform/ModuleLoader.h"
#include "common/platform/Resets.h"

namespace Keyring {

namespace {

ModuleLoader::Loaded<Module>& loaded() {
    static ModuleLoader::Loaded<Module> l;
    return l;
}

const Resets::Registration kReset(QStringLiteral("Keyring"), [] { loaded() = {}; });

constexpr ModuleLoader::Kind kKind{"libtalvor_keyring.so", "talvor_keyring_module", "keyring",
                                   "the credential store cannot be reached"};

} // namespace

Module* Load(QString* why) {
    return loaded().get(kKind, why);
}

void setFolderForTests(const QString& folder) {
    loaded() = {};
    ModuleLoader::setFolderForTests(folder);
}

} // namespace Keyring
