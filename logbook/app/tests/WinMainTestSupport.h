#pragma once

#include "common/platform/ExternalActions.h"
#include "common/platform/LocalLink.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/app/tests/StandInRecorder.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/ADIF.h"
#include "testing/PlainPeer.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
    std::unique_ptr<WinMain> w;
    int quitCode = -1;
    // The calls that arrived in the call field, in order, as the operator sees them.
    QStringList callsEntered;

    void SetUp() override {
        ExternalActions::installRecorder(&launches);
        askedCalls().clear();
        resetStandIns();
        DBModul::Reset();
        app = std::make_unique<App>();
        bar = std::make_unique<MenuBar1>();
        w = std::make_unique<WinMain>();
        w->quitProgram = [this](int code) { quitCode = code; };
        w->networkAvailable = [] { return true; };
        w->SetLinkPaths(xdg.path("router"), xdg.path("mavrette"), xdg.path("cartelle"));
        QObject::connect(w->EditCall, &QLineEdit::textChanged, [this](const QString& t) {
            if (!t.isEmpty()) callsEntered << t;
        });
    }
    void TearDown() override {
        Clock::release();
        w.reset();
        bar.reset();
        app.reset();
        resetStandIns();
        DBModul::Reset();
        ExternalActions::installRecorder(nullptr);
    }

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
