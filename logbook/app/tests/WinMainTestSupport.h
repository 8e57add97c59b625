#pragma once

// One main window in private folders for the window's tests. The window is built in
// WinMainTestSupport.cpp, so a test that reaches it through window(), its controls' names
// (control<T>), the face and the hooks (WinMainHooks.h) is not recompiled with the form or the
// window's state; the window's own form tests include WinMain.h and use `w` whole.

#include "common/platform/Clock.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/LocalLink.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/StandInRecorder.h"
#include "logbook/app/tests/WinMainHooks.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/texts/Localisations.h"
#include "testing/PlainPeer.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class WinMain;

// One main window in private folders, with its links on private paths, nothing quitting the test
// program, and the stand-ins' records cleared.
class WinMainTest : public ::testing::Test {
protected:
    TempXdg xdg;
    ScopedRecordingNotifier notes;
    ExternalActions::Recorder launches;
    StandInRecorder asked;
    std::unique_ptr<App> app;
    std::unique_ptr<MenuBar1> bar;
    // The whole window: only the files that include WinMain.h reach its members.
    std::unique_ptr<WinMain> w;
    int quitCode = -1;
    // The calls that arrived in the call field, in order, as the operator sees them.
    QStringList callsEntered;

    WinMainTest();
    ~WinMainTest() override;
    void SetUp() override;
    void TearDown() override;

    // The window destroyed, as at the program's end.
    void dropWindow();
    // The window as a widget, one of its form's controls by its name (and index), and its log list.
    QMainWindow& window() const;
    template <class T> T* control(const QString& name, int index = -1) const {
        return MainWindowKit::Control<T>(window(), name, index);
    }
    LogListView* logList() const { return MainWindowKit::LogList(window()); }

    QString prefsPath() const { return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")); }

    // Writes settings before the window opens.
    template <typename F> void writePrefs(F&& fill) {
        plist p(prefsPath());
        fill(*p.root);
        p.Save();
    }

    // Index of the first recorded call starting with `prefix`; -1 when none.
    static int at(const QString& prefix) {
        for (int i = 0; i < askedCalls().size(); ++i)
            if (askedCalls()[i].startsWith(prefix)) return i;
        return -1;
    }
};

inline void writeAll(int fd, const QByteArray& b) {
    qsizetype done = 0;
    while (done < b.size()) {
        const ssize_t n = ::write(fd, b.constData() + done, size_t(b.size() - done));
        if (n <= 0) return;
        done += n;
    }
}

inline QColor textColour(QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}
