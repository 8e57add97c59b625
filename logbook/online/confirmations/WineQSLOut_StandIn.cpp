// WineQSLOut_StandIn: the eQSL upload window's state and verdict, until the window is built.
#include "logbook/online/confirmations/WineQSLOut.h"

#include "common/platform/Resets.h"
#include "logbook/app/AskedHook.h"
#include "logbook/app/Windows.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_QslMarks.h"

#include <memory>

namespace {
std::unique_ptr<WineQSLOut> gWindow;
AskedHook asked{lcOnline};
} // namespace

WineQSLOut& WineQSLOut::Get() {
    if (!gWindow) {
        gWindow = std::make_unique<WineQSLOut>();
        asked(QStringLiteral("WineQSLOut.Open"));
    }
    return *gWindow;
}

WineQSLOut* WineQSLOut::IfOpen() {
    return gWindow.get();
}

void WineQSLOut::Close() {
    gWindow.reset();
}

void WineQSLOut::PushOkay_Action() {
    DBModul::DisableModTrigger();
    DBModul::MarkQSLsSent(DBModul::QslService::EQSL, SentIds);
    DBModul::EnableModTrigger();
    DBModul::LogQuery();
    Close();
}

void WineQSLOut::PushCancel_Action() {
    Close();
}

namespace {
const bool registered = Windows::RegisterClose(QStringLiteral("WineQSLOut"), &WineQSLOut::Close);
const Resets::Registration kReset(QStringLiteral("WineQSLOut"), [] { WineQSLOut::Close(); });
} // namespace
