#include "common/platform/MultimediaModule.h"

#include "common/platform/ModuleLoader.h"

namespace Multimedia {

namespace {

ModuleLoader::Loaded<Module> loaded(ModuleLoader::Kind{"libtalvor_multimedia.so", "talvor_multimedia_module",
                                                      "multimedia", "sounds and movies cannot be played"},
                                    QStringLiteral("Multimedia"));

using Factory = Module* (*)();

} // namespace

Module* LoadFile(const QString& path, QString* why) {
    const auto factory = reinterpret_cast<Factory>(ModuleLoader::FactoryInFile(path, loaded.kind(), why));
    Module* module = factory ? factory() : nullptr;
    if (factory && !module && why) *why = QStringLiteral("%1 has no multimedia module").arg(path);
    return module;
}

Module* Load(QString* why) {
    return loaded.get(why);
}

void setFolderForTests(const QString& folder) {
    loaded.setFolderForTests(folder);
}

} // namespace Multimedia
