#pragma once

// The rig ports' main window, taken as the program's, with the digital-mode window opened on it.
// The modem is an XML-RPC server on 127.0.0.1 that answers every call and records its method and
// argument, so a test sees what fldigi would have been asked; the keyer router is a RouterPeer.

#include "logbook/operating/FLdigi.h"
#include "logbook/operating/ModemBridge.h"
#include "logbook/rig/tests/RigPortsTest.h"
#include "testing/LocalHttpServer.h"
#include "testing/RouterPeer.h"
#include "testing/WindowDriver.h"

#include <QComboBox>
#include <QGroupBox>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QXmlStreamReader>

// The window is opened and closed in WinRTTYTest.cpp: a test includes its header itself.
class WinRTTY;

class WinRTTYTest : public RigPortsTest {
protected:
    LocalHttpServer modem;
    // "method argument" of every call the modem received, in order.
    QStringList calls;
    // What the modem answers per method (default: an empty string).
    QHash<QString, QString> answers;

    void SetUp() override {
        RigPortsTest::SetUp();
        app->WinMainIsOpen = true;
        modem.setFallback([this](const LocalHttpServer::Request& r) {
            QXmlStreamReader xml(r.body);
            QString method, arg;
            bool inName = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) inName = xml.name() == QLatin1String("methodName");
                if (xml.isCharacters() && !xml.isWhitespace()) {
                    if (inName)
                        method = xml.text().toString();
                    else
                        arg = xml.text().toString();
                }
                if (xml.isEndElement()) inName = false;
            }
            calls << (arg.isEmpty() ? method : method + ' ' + arg);
            const QString value = answers.value(method);
            const QByteArray body = "<?xml version=\"1.0\"?><methodResponse><params><param><value>" +
                                    value.toUtf8() + "</value></param></params></methodResponse>";
            LocalHttpServer::Reply reply;
            reply.body = body;
            reply.contentType = "text/xml";
            return reply;
        });
        FLdigi::Host = QStringLiteral("127.0.0.1");
        FLdigi::Port = modem.port();
    }
    void TearDown() override;

    // Settings for the digital modes, then the window opened in `mode`.
    WinRTTY& open(const QString& mode, std::function<void(plistDict&)> settings = {});
    // The modem has answered everything asked so far.
    bool modemIdle(int timeoutMs = 5000) {
        return QTest::qWaitFor([] { return ModemBridge::instance().idle(); }, timeoutMs);
    }
    // A router on the link's path with the window's main window connected to it.
    std::unique_ptr<RouterPeer> router() {
        auto r = std::make_unique<RouterPeer>(xdg.path("router"));
        if (!r->link().isListening()) return nullptr;
        IPCRouter->connectToPeer();
        if (!r->link().waitForConnection() ||
            !QTest::qWaitFor([&] { return IPCRouter->isConnected(); }, 5000))
            return nullptr;
        return r;
    }
    WinRTTY* rt = nullptr;
};
