// fldigi's replies carried into the QSO form: its call, its modem as a log mode, its frequency
// into the frequency field or onto the transceiver.
#include "logbook/operating/FLdigi.h"

#include "common/platform/Logging.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/rig/TRCVR.h"

namespace FLdigi {

namespace {

bool inEditMode(const MainWindowFace& w) {
    return w.StaticEdit->text() == QLatin1String("Edit mode");
}

void takeCall(MainWindowFace& w, const QString& value) {
    if (value.isEmpty()) return;
    MainWindow::ClearForm(w);
    MainWindow::EntryOf(w).TakeCall(value.trimmed().toUpper());
    MainWindow::CallFieldLeft(w);
}

void takeMode(MainWindowFace& w, const QString& value) {
    if (!inEditMode(w)) MainWindow::EntryOf(w).TakeMode(LogModeOf(value));
}

void takeFrequency(MainWindowFace& w, const QString& value) {
    if (value.isEmpty() || value == LastQRG) return;
    const double kHz = ReplyKHz(value);
    // A reply that is no frequency (fldigi not yet tuned, a damaged reply) must not tune the radio
    // to nothing; the next good reply is taken over.
    if (kHz <= 0) {
        qCDebug(lcOperating()).noquote() << "fldigi frequency reply without a frequency:" << value;
        return;
    }
    if (TRCVR::TRXType == 0 && TRCVR::TRXType2 == 0) {
        if (!inEditMode(w)) MainWindow::EntryOf(w).TakeQRG(KHzText(kHz));
    } else {
        TRCVR::SetVFOA(kHz);
    }
    LastQRG = value;
}

} // namespace

void ParseData(MainWindowFace& w, const QString& request, const QByteArray& content) {
    const ReplyValue reply = ReadReply(content);
    switch (reply.kind) {
    case ReplyValue::Kind::Malformed:
    case ReplyValue::Kind::Missing:
        qCDebug(lcOperating()) << "fldigi reply to" << request << "without a value dropped";
        return;
    case ReplyValue::Kind::Fault:
        qCDebug(lcOperating()) << "fldigi fault reply to" << request;
        break;
    case ReplyValue::Kind::Value:
        if (request.compare(QLatin1String("AskForCall"), Qt::CaseInsensitive) == 0)
            takeCall(w, reply.text);
        else if (request.compare(QLatin1String("AskForMode"), Qt::CaseInsensitive) == 0)
            takeMode(w, reply.text);
        else if (request.compare(QLatin1String("AskForQRG"), Qt::CaseInsensitive) == 0)
            takeFrequency(w, reply.text);
        break;
    }
    // The request awaited has its answer (a reply to an older one leaves the newer one awaited).
    if (request.compare(LastCmd, Qt::CaseInsensitive) == 0) LastCmd.clear();
}

} // namespace FLdigi
