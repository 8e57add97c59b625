#pragma once

// A main window with the application object, pages and maps on 127.0.0.1, hand-offs to the
// desktop recorded; every window of the views closed at the end. ViewsTestSupport.cpp builds the
// window, so the tests are not recompiled with its form or state; they reach its controls by name
// through MainWindowKit and its online part through `online`.

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/FormControls.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/widgets/HTMLViewer.h"
#include "testing/LocalHttpServer.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>

class ViewsTest : public ::testing::Test {
protected:
    TestSession s;
    LocalHttpServer server;
    std::unique_ptr<App> app;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<QMainWindow> w;
    // The window's online part (the look-ups' focus choices, the look-up service's address).
    WinMain_Online* online = nullptr;

    void SetUp() override;
    void TearDown() override;

    // A control of the main window's form by its name.
    template <class T> T* control(const char* name) const {
        return MainWindowKit::Control<T>(*w, QLatin1String(name));
    }

    template <typename F> void writePrefs(F&& fill) {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        fill(*p.root);
        p.Save();
    }
    static plist prefs() { return plist(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"))); }

    // The addresses handed to the desktop.
    QStringList opened() const {
        QStringList out;
        for (const auto& l : s.actions.launches)
            if (l.kind == ExternalActions::Launch::Url) out << l.program;
        return out;
    }
    static bool waitUntil(const std::function<bool()>& c, int ms = 5000) { return WindowDriver::waitUntil(c, ms); }
    // A text page's completion (it comes a loop turn after the call).
    static bool loaded(HTMLViewer* v, const QString& html) {
        bool done = false;
        auto c = QObject::connect(v, &HTMLViewer::DocumentComplete, [&] { done = true; });
        v->LoadPage(html);
        const bool ok = waitUntil([&] { return done; });
        QObject::disconnect(c);
        return ok;
    }
    // A placeholder address as the view makes them, with `path`.
    static QString placeholder(const QString& path, bool capitals = false) {
        const QString p = (capitals ? QStringLiteral("APPLEWEBDATA") : QStringLiteral("applewebdata")) +
                          QStringLiteral("://0f8fad5b-d9cb-469f-a165-70867728950e") + path;
        return p;
    }
};
