/*
 * Keeps one loader for the speech module, shared by Load and by the tests' switch of the folder it
 * looks in.
 */
#include "common/platform/SpeechModule.h"

#include "common/platform/ModuleLoader.h"

namespace Speech {

namespace {
ModuleLoader::Loaded<Module> loaded(ModuleLoader::Kind{"libtalvor_speech.so", "talvor_speech_module", "speech", "nothing can be spoken"}, QStringLiteral("Speech"));
} // namespace

Module* Load(QString* why) {
    return loaded.get(why);
}

void setFolderForTests(const QString& folder) {
    loaded.setFolderForTests(folder);
}

} // namespace Speech
