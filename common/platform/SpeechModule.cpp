#include "common/platform/SpeechModule.h"

#include "common/platform/ModuleLoader.h"
#include "common/platform/Resets.h"

namespace Speech {

namespace {

ModuleLoader::Loaded<Module>& loaded() {
    static ModuleLoader::Loaded<Module> l;
    return l;
}

const Resets::Registration kReset(QStringLiteral("Speech"), [] { loaded() = {}; });

constexpr ModuleLoader::Kind kKind{"libtalvor_speech.so", "talvor_speech_module", "speech", "nothing can be spoken"};

} // namespace

Module* Load(QString* why) {
    return loaded().get(kKind, why);
}

void setFolderForTests(const QString& folder) {
    loaded() = {};
    ModuleLoader::setFolderForTests(folder);
}

} // namespace Speech
