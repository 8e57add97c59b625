#include "common/platform/MultimediaModule.h"

#include "common/platform/ModuleLoader.h"
#include "common/platform/Resets.h"

namespace Multimedia {

namespace {

ModuleLoader::Loaded<Module> loaded(ModuleLoader::Kind{"libtalvor_multimedia.so", "talvor_multimedia_module",
                                                      "multimedia", "sounds and movies cannot be played"},
                                    QStringLiteral("Multimedia"));

using Factory = Module* (*)();

Module* forTests = nullptr;
const Resets::Registration kReset(QStringLiteral("Multimedia.forTests"), [] { forTests = nullptr; });

} // namespace

Module* LoadFile(const QString& path, QString* why) {
    const auto factory = reinterpret_cast<Factory>(ModuleLoader::FactoryInFile(path, loaded.kind(), why));
    Module* module = factory ? factory() : nullptr;
    if (factory && !module && why) *why = QStringLiteral("%1 has no multimedia module").arg(path);
    return module;
}

Module* Load(QString* why) {
    return forTests ? forTests : loaded.get(why);
}

void setFolderForTests(const QString& folder) {
    loaded.setFolderForTests(folder);
}

void setModuleForTests(Module* module) {
    forTests = module;
}

} // namespace Multimedia
