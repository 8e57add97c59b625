#include "common/platform/SpeechModule.h"
#include "logbook/app/EntrySpeech.h"
#include "testing/LogCatcher.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The system's speech comes from its module beside the program: the engines are the system's;
// without the module nothing is spoken and the log tells it once.
TEST(SpeechModule, TheEnginesComeFromTheModuleAndWithoutItNothingIsSpoken) {
    EntrySpeech::install(nullptr);
    QString why;
    Speech::Module* module = Speech::Load(&why);
    ASSERT_NE(module, nullptr) << why.toStdString();
    EXPECT_TRUE(module->availableEngines().contains(SystemSpeech::engine()));
    EXPECT_FALSE(SystemSpeech::engine().isEmpty()) << "a speech engine (flite) is installed";

    QTemporaryDir empty;
    Speech::setFolderForTests(empty.path());
    QStringList warnings;
    {
        LogCatcher log;
        EXPECT_TRUE(SystemSpeech::engine().isEmpty());
        EXPECT_EQ(SystemSpeech::voice(QStringLiteral("flite")), nullptr);
        EXPECT_EQ(Speech::Load(&why), nullptr);
        warnings = log.warnings().filter("nothing can be spoken");
    }
    Speech::setFolderForTests(QString());
    EXPECT_TRUE(why.endsWith("/libtalvor_speech.so is missing")) << why.toStdString();
    EXPECT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
}
