// The one main of every test program. Each run gets private XDG folders so that no test reads or
// writes the user's real settings, and a Qt application object (widgets only for GUI tests).
#include "common/platform/LeftRunning.h"
#include "testing/NetworkThreads.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#ifdef TALVOR_GUI_TESTS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    // Without a display a QApplication aborts; tests always run offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests find the source tree (fixtures) and the build's shipped data through these.
    if (qEnvironmentVariableIsEmpty("TALVOR_SOURCE_DIR"))
        qputenv("TALVOR_SOURCE_DIR", TALVOR_SOURCE_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("TALVOR_SHARE_DIR"))
        qputenv("TALVOR_SHARE_DIR", TALVOR_SHARE_DIR_DEFAULT);
    // The keyring is shared by every test program of a run: each keeps its items under a service
    // of its own, which the programs and tests it starts inherit.
    if (qEnvironmentVariableIsEmpty("TALVOR_KEYRING_SERVICE"))
        qputenv("TALVOR_KEYRING_SERVICE", "Talvor test " + QByteArray::number(QCoreApplication::applicationPid()));
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    ::testing::InitGoogleTest(&argc, argv);
    int code = 0;
    {
        TestApplication app(argc, argv);
        code = RUN_ALL_TESTS();
        // What a test's owners left running past their bound ends before the application object
        // goes, as at a program's end.
        LeftRunning::EndedWithin(LeftRunning::kEndBoundMs);
    }
    // What the tests' network managers ran on ends before the process does.
    NetworkThreads::EndedWithin(NetworkThreads::kEndBoundMs);
    return code;
}
