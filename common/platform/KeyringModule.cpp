/*
 * One loader, shared by the whole file, finds the credential store's module; loading and the
 * tests' choice of folder both go through it.
 */
#include "common/platform/KeyringModule.h"

#include "common/platform/ModuleLoader.h"

namespace Keyring {

namespace {
ModuleLoader::Loaded<Module> loaded(ModuleLoader::Kind{"libtalvor_keyring.so", "talvor_keyring_module", "keyring",
                                      "the credential store cannot be reached"}, QStringLiteral("Keyring"));
} // namespace

Module* Load(QString* why) {
    return loaded.get(why);
}

void setFolderForTests(const QString& folder) {
    loaded.setFolderForTests(folder);
}

} // namespace Keyring
