#include "common/platform/MultimediaModule.h"

#include "common/platform/ModuleLoader.h"
#include "common/platform/Resets.h"

namespace Multimedia {

namespace {

ModuleLoader::Loaded<Module>& loaded() {
    static ModuleLoader::Loaded<Module> l;
    return l;
}

const Resets::Registration kReset(QStringLiteral("Multimedia"), [] { loaded() = {}; });

using Factory = Module* (*)();
constexpr ModuleLoader::Kind kKind{"libtalvor_multimedia.so", "talvor_multimedia_module", "multimedia",
                                   "sounds and movies cannot be played"};

} // namespace

Module* LoadFile(const QString& path, QString* why) {
    const auto factory = reinterpret_cast<Factory>(ModuleLoader::FactoryInFile(path, kKind, why));
    Module* module = factory ? factory() : nullptr;
    if (factory && !module && why) *why = QStringLiteral("%1 has no multimedia module").arg(path);
    return module;
}

Module* Load(QString* why) {
    return loaded().get(kKind, why);
}

void setFolderForTests(const QString& folder) {
    loaded() = {};
    ModuleLoader::setFolderForTests(folder);
}

} // namespace Multimedia
