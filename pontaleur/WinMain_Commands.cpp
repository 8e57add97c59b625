// The commands of the three peers, and the loading of the keyer's settings block.
#include "pontaleur/WinMain.h"

#include "pontaleur/KeyerBlock.h"
#include "common/platform/LocalLink.h"

#include <QCheckBox>

#include <cstdlib>

namespace pontaleur {

namespace {

// A field's leading number as an integer; an empty or non-numeric field is 0.
int numberOf(const QByteArray& field) {
    const QByteArray t = field.trimmed();
    const double v = std::strtod(t.constData(), nullptr);
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return int(v);
}

// WinKey commands: the command byte and how many parameter bytes the chip takes after it.
struct WinKeyCommand {
    const char* name;
    char code;
    int parameters;
};
constexpr WinKeyCommand kWinKeyCommands[] = {
    {"SetCWSpeed", 0x02, 1}, {"SetWkModeString", 0x0E, 1}, {"SetWkWeighting", 0x03, 1},
    {"SetWkPot", 0x05, 3},   {"AskWkSpeed", 0x07, 0},      {"CancelCW", 0x0A, 0},
};

} // namespace

void WinMain::AnalyseCmd(const QByteArray& message) {
    const qsizetype comma = message.indexOf(',');
    if (comma < 0) return;
    const QString name = QString::fromLatin1(message.left(comma));
    const QByteArray arg = message.mid(comma + 1);
    if (name.size() <= 2) return;
    auto is = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };

    if (is("Quit")) {
        if (QString::fromLatin1(arg).compare(QLatin1String("Talvor"), Qt::CaseInsensitive) == 0 &&
            !IPCMavrette->isConnected() && !IPCFerrick7000->isConnected())
            Quit();
    } else if (is("InitTRXPort")) {
        const QList<QByteArray> fields = arg.split(',');
        int v[5] = {};
        for (int i = 0; i < 5 && i < fields.size(); ++i)
            v[i] = numberOf(fields[i]);
        InitTRXPort(v[0], v[1], v[2], v[3], v[4]);
    } else if (is("SendToTrx")) {
        SendTRX(arg);
    } else if (is("InitFskPort")) {
        InitFSK();
    } else if (is("FskReverse")) {
        SetRevers(arg != "0");
    } else if (is("PTT")) {
        if (arg == "0")
            PTToff();
        else
            PTTon();
    } else if (is("SendRTTY")) {
        SendRTTY(arg);
    } else if (is("InitPSK")) {
        InitPSK();
    } else if (is("InitCW")) {
        InitCW();
    } else if (is("InitPhone")) {
        InitPhone();
    } else if (is("SendCW")) {
        if (WinKeyBufferIsFull) {
            CWtoSend += arg;
        } else {
            SendCW(arg.left(10));
            CWtoSend += arg.mid(10);
        }
    } else {
        for (const WinKeyCommand& c : kWinKeyCommands) {
            if (!is(c.name)) continue;
            // Without its parameters the chip would take the next text for them.
            if (arg.size() < c.parameters) return;
            if (is("SetWkPot")) MinPoti = quint8(arg.at(0));
            if (is("CancelCW")) CWtoSend.clear();
            SendCW(QByteArray(1, c.code) + (c.parameters > 0 ? arg : QByteArray()));
            return;
        }
        if (CheckShowAll->isChecked())
            AppendLog(QStringLiteral("Unknown command ") + name + QLatin1Char('\n'));
    }
}

void WinMain::ReadPrefs() {
    QString file;
    if (ProductType == KeyerType::MicroKeyerII)
        file = KeyerBlockFile::MicroKeyer;
    else if (ProductType == KeyerType::DigiKeyerII)
        file = KeyerBlockFile::DigiKeyer;
    else
        return;
    Xinit = KeyerBlockFile::Load(file);
}

} // namespace pontaleur
