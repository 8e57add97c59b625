#pragma once

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/settings/WinConfig.h"
#include "logbook/settings/WinConfig_Controls.h"
#include "logbook/settings/WinConfig_Hooks.h"
#include "logbook/settings/tests/WinConfigStandInForm.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMainWindow>
#include <QToolButton>

#include <gtest/gtest.h>

#include <ostream>

namespace C = WinConfigControls;

// Failure messages show texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// A started program's main window (its station data and transceiver captions as a log gave them),
// the settings window's stand-in form and recording re-initialisation hooks.
struct ConfigFixture : ::testing::Test {
    TestSession session;
    MenuBar1 bar;
    App app;
    std::unique_ptr<QMainWindow> main;
    QStringList reinit; // the hooks' calls, in order

    void SetUp() override {
        main = MainWindowKit::Open();
        app.AdoptMainWindow(MainWindowKit::Whole(main.get()));
        MainWindowKit::SetOwnLocator(*main, QStringLiteral("JN48QM"));
        // The feed download stays off the network.
        MainWindowKit::SetNetworkAvailable(*main, [] { return false; });
        mainCtl<QToolButton>("BevelTRX1")->setText(QStringLiteral("TRX #1"));
        mainCtl<QToolButton>("BevelTRX2")->setText(QStringLiteral("TRX #2"));
        WinConfig::formBuilder() = &WinConfigStandIn::buildForm;
        WinConfig::serialPorts() = [] { return QStringList{"/dev/ttyS0", "/dev/ttyUSB0"}; };
        WinConfigHooks& h = WinConfigHooks::current();
        auto rec = [this](const char* what) { return [this, what] { reinit << QString::fromLatin1(what); }; };
        h.CalcMySun = rec("CalcMySun");
        h.TXPortInit = rec("TXPortInit");
        h.TXPortInit2 = rec("TXPortInit2");
        h.QRZInit = rec("QRZInit");
        h.QTHInit = rec("QTHInit");
        h.RestartCW = [this](int i) { reinit << QStringLiteral("RestartCW %1").arg(i); };
        h.RestartDigital = rec("RestartDigital");
        h.ReNewDate = rec("ReNewDate");
        h.StopTransceiver = [this](int trx) { reinit << QStringLiteral("StopTransceiver %1").arg(trx); };
    }
    void TearDown() override {
        if (WinConfig* w = WinConfig::IfOpen()) delete w;
        WinConfig::formBuilder() = {};
        app.AdoptMainWindow(nullptr);
        main.reset();
    }

    static QString prefsFile() { return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")); }
    static QByteArray checksum() {
        QFile f(prefsFile());
        if (!f.open(QIODevice::ReadOnly)) return "absent";
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    }
    // Writes settings keys as a file the program wrote.
    static void writePrefs(const std::function<void(plistDict&)>& fill) {
        plist p(prefsFile());
        fill(*p.root);
        p.Save();
    }

    // The window as the operator finds it once the keyring has answered: its passwords shown.
    WinConfig* open(Page page = Page::General) {
        WinConfig* w = WinConfig::Open(page);
        EXPECT_TRUE(WindowDriver::waitUntil([w] { return !w || w->secretsShown; }, 40000))
            << "the keyring's answer for the settings window's passwords";
        return w;
    }
    // A control of the main window's form by its design name.
    template <class T> T* mainCtl(const char* name) const {
        T* c = MainWindowKit::Control<T>(*main, QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static QWidget* ctl(WinConfig* w, const char* name, int index = -1) {
        QWidget* c = w->findControl(QLatin1String(name), index);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};
