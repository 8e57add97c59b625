#include "logbook/rig/TrxK3.h"

#include "logbook/rig/K3PanelModel.h"
#include "logbook/rig/TrxDecode.h"

#include <QLocale>

namespace TRCVR {
namespace {

bool head(const QByteArray& r, const char* h) {
    const qsizetype n = qstrlen(h);
    return r.size() >= n && qstrnicmp(r.constData(), h, n) == 0;
}
char charAt(const QByteArray& r, qsizetype k) {
    return k >= 1 && k <= r.size() ? r[k - 1] : '\0';
}
int digitAt(const QByteArray& r, qsizetype k) {
    const char c = charAt(r, k);
    return c >= '0' && c <= '9' ? c - '0' : 0;
}
// The number from character `from` on.
double numberFrom(const QByteArray& r, qsizetype from) {
    return from <= r.size() ? LeadingNumber(QByteArrayView(r).sliced(from - 1)) : 0;
}
quint8 byteAt(const QByteArray& r, qsizetype k) {
    return k >= 1 && k <= r.size() ? quint8(r[k - 1]) : 0;
}

QLocale grouped() {
    QLocale l = QLocale::system();
    l.setNumberOptions({});
    return l;
}
QString hz(qint64 v) {
    return grouped().toString(v) + QStringLiteral(" Hz");
}

const char* const kSubModes[] = {"Data A", "AFSK A", "FSK D", "PSK D"};

// The main receiver's mode ("MD") for the mode block.
void mainMode(const QByteArray& r, const K3Context& ctx, K3State& s, K3PanelModel& p, K3Reply& out) {
    s.dataMode = false;
    const int d = digitAt(r, 3);
    if (d == 6) {
        s.dataMode = true;
        s.dataModeReverse = false;
    } else if (d == 9) {
        s.dataMode = s.dataModeReverse = true;
    }
    struct Row {
        const char* fldigi;
        int group;
        const char* label;
        const char* sideBand; // nullptr: unchanged
    };
    static const Row rows[10] = {
        {"", 0, nullptr, nullptr},  {"LSB", 3, "LSB", "LSBC"}, {"USB", 3, "USB", "USBC"}, {"CW", 1, "CW", ""},
        {"FM", 3, "FM", ""},        {"AM", 3, "AM", ""},       {"", 2, "Data", nullptr},  {"CW", 1, "CW-R", nullptr},
        {"", 0, nullptr, nullptr},  {"", 2, "Data-R", nullptr},
    };
    const Row& row = rows[d];
    out.fldigiMode = QString::fromLatin1(row.fldigi);
    if (row.label && ctx.panelOpen) p.setText(QStringLiteral("StaticModeA"), QString::fromLatin1(row.label));
    if (row.sideBand) s.dataSideBand = QString::fromLatin1(row.sideBand);
    if (!s.k3Connected && d == 6) s.dataSideBand = QStringLiteral("LSBC");
    if (!s.k3Connected && d == 9) s.dataSideBand = QStringLiteral("USBC");
    if (ctx.panelOpen && row.group > 0 && row.group != s.currentXmode) out.macroGroup = row.group;
}

// The data sub-mode ("DT") for the mode block; returns the sub-mode text.
QString dataSubMode(const QByteArray& r, K3State& s, K3Reply& out) {
    if (!s.dataMode) return {};
    const int d = digitAt(r, 3);
    if (d > 3) return {};
    if (d == 1 || d == 2) out.fldigiMode = QStringLiteral("RTTY");
    const bool phaseMode = d == 0 || d == 3;
    s.dataSideBand = phaseMode ? (s.dataModeReverse ? QStringLiteral("LSBC") : QStringLiteral("USBC"))
                               : (s.dataModeReverse ? QStringLiteral("USB") : QStringLiteral("LSB"));
    return QString::fromLatin1(kSubModes[d]);
}

void setSub(K3PanelModel& p, bool on) {
    p.setVisible(QStringLiteral("GroupSubRX"), on);
    p.setPressed(QStringLiteral("BevelSub"), on);
    p.setVisible(QStringLiteral("BevelAttB"), on);
    p.setVisible(QStringLiteral("BevelPreB"), on);
}

struct Link {
    bool linkKnown = false, linked = false, diversityKnown = false, diversity = false;
};

// The panel stretch: one head of the chain.
void panelStretch(const QByteArray& r, K3State& s, K3PanelModel& p, K3Reply& out, Link& link) {
    auto pair = [&p](const char* down, const char* up) {
        p.setPressed(QLatin1String(down), true);
        p.setPressed(QLatin1String(up), false);
    };
    if (head(r, "FB")) {
        const QString text = QString::number(numberFrom(r, 3) / 1000, 'f', 3);
        p.setText(QStringLiteral("StaticVFOB"), text);
        out.vfoBDigits = QString(text).remove(text.indexOf(QLatin1Char('.')), 1);
        while (out.vfoBDigits.startsWith(QLatin1Char('0')) && out.vfoBDigits.size() > 1)
            out.vfoBDigits.remove(0, 1);
    } else if (head(r, "MD$")) {
        static const char* const modes[10] = {nullptr, "LSB", "USB", "CW", "FM", "AM", "Data", "CW-R", nullptr, "Data-R"};
        if (const char* m = modes[digitAt(r, 4)]) p.setText(QStringLiteral("StaticModeB"), QString::fromLatin1(m));
    } else if (head(r, "FR0") || head(r, "FT0")) {
        p.setText(QStringLiteral("StaticSplit"), QString());
        p.setPressed(QStringLiteral("BevelSplit"), false);
        out.splitReported = true;
        out.splitOn = false;
    } else if (head(r, "FT1")) {
        p.setPressed(QStringLiteral("BevelSplit"), true);
        p.setText(QStringLiteral("StaticSplit"), QStringLiteral("Split"));
        out.splitReported = out.splitOn = true;
    } else if (head(r, "LK0")) {
        pair("BevelUnlockA", "BevelLockA");
    } else if (head(r, "LK1")) {
        pair("BevelLockA", "BevelUnlockA");
    } else if (head(r, "LK$0")) {
        pair("BevelUnlockB", "BevelLockB");
    } else if (head(r, "LK$1")) {
        pair("BevelLockB", "BevelUnlockB");
    } else if (head(r, "FW$")) {
        p.setText(QStringLiteral("StaticFilterwidthB"), hz(qint64(numberFrom(r, 4) * 10)));
    } else if (head(r, "FW")) {
        const qint64 w = qint64(numberFrom(r, 3) * 10);
        p.setText(QStringLiteral("StaticFilterwidthA"), hz(w));
        out.width = QString::number(w);
        out.widthReported = true;
    } else if (head(r, "IS")) {
        const qint64 c = qint64(numberFrom(r, 4));
        p.setText(QStringLiteral("StaticFilterCenterA"), hz(c));
        out.centre = QString::number(c);
        out.centreReported = true;
    } else if (head(r, "PC")) {
        const QByteArray body = r.left(r.size() - 1);
        if (body.size() == 5) {
            p.setText(QStringLiteral("StaticPower"), grouped().toString(qint64(numberFrom(body, 3))) + QStringLiteral(" W"));
        } else if (body.size() == 6) {
            const double v = LeadingNumber(QByteArrayView(body).sliced(2, 3));
            p.setText(QStringLiteral("StaticPower"), body[5] == '0' ? grouped().toString(v / 10, 'f', 1) + QStringLiteral(" W")
                                                                    : grouped().toString(qint64(v)) + QStringLiteral(" W"));
        }
    } else if (head(r, "MG")) {
        p.setText(QStringLiteral("StaticMicGain"), QString::number(qint64(numberFrom(r, 3))));
    } else if (head(r, "CP")) {
        p.setText(QStringLiteral("StaticComp"), QString::number(qint64(numberFrom(r, 3))));
    } else if (head(r, "ML")) {
        p.setText(QStringLiteral("StaticMonitor"), QString::number(qint64(numberFrom(r, 3))));
    } else if (head(r, "FI")) {
        out.ifCentre = QStringLiteral("821") + QString::fromLatin1(r.mid(2));
    } else if (head(r, "MP")) {
        const qint64 n = qint64(numberFrom(r, 3));
        if (s.lastMenuNumber == 32) p.setText(QStringLiteral("StaticLineOut"), QString::number(n));
        if (s.lastMenuNumber == 58)
            p.setText(QStringLiteral("StaticTuningPwr"),
                      (n > 120 ? QString::number(n - 108) : QString::number(double(n) / 10)) + QStringLiteral(" W"));
        s.lastMenuNumber = 0;
    } else if (head(r, "OM")) {
        static const struct {
            char letter;
            const char* name;
        } options[] = {{'A', "ATU"}, {'P', "100W PA"}, {'X', "XVTR I/O"}, {'S', "Sub Receiver"},
                       {'D', "DVR"}, {'F', "Main BPF"}, {'f', "Sub BPF"}};
        QStringList lines;
        for (int i = 0; i < 7; ++i) {
            const bool installed = QChar::fromLatin1(charAt(r, 4 + i)).toUpper() == QChar::fromLatin1(options[i].letter).toUpper();
            lines << QString::fromLatin1(options[i].name) + (installed ? QStringLiteral(" is installed") : QStringLiteral(" is not installed"));
        }
        p.setText(QStringLiteral("StaticOptions"), lines.join(QLatin1Char('\n')));
    } else if (head(r, "IC")) {
        // A status byte the short reply does not hold counts as all bits clear.
        const quint8 b1 = byteAt(r, 3), b2 = byteAt(r, 4), b3 = byteAt(r, 5), b4 = byteAt(r, 6), b5 = byteAt(r, 7);
        auto bit = [](quint8 b, int mask) { return (b & mask) == mask; };
        p.setVisible(QStringLiteral("StaticTXonTest"), bit(b1, 32));
        if (bit(b1, 8)) pair("BevelBank2", "BevelBank1");
        else pair("BevelBank1", "BevelBank2");
        p.setVisible(QStringLiteral("StaticPlay"), bit(b1, 4));
        const QString breakIn = bit(b3, 64) ? QStringLiteral("Full QSK") : QStringLiteral("Semi QSK");
        const QString vox = (bit(b3, 16) ? QStringLiteral("VOX On, ") : QStringLiteral("VOX Off, ")) + breakIn;
        p.setText(QStringLiteral("StaticFSKPolarity"), bit(b3, 4) ? QStringLiteral("Normal") : QStringLiteral("Inversed"));
        p.setText(QStringLiteral("StaticCW"), vox);
        p.setText(QStringLiteral("StaticQSK2"), bit(b4, 64) ? QStringLiteral("VOX On") : QStringLiteral("VOX Off"));
        setSub(p, bit(b2, 1));
        p.setText(QStringLiteral("StaticRXAnt"), bit(b2, 8) ? QStringLiteral("Main") : QStringLiteral("Aux"));
        p.setText(QStringLiteral("StaticAux"), bit(b2, 4) ? QStringLiteral("BNC Jack") : QStringLiteral("Not used ATU"));
        p.setText(QStringLiteral("StaticNB"), bit(b2, 2) ? QStringLiteral("On") : QStringLiteral("Off"));
        link.linkKnown = link.diversityKnown = true;
        link.linked = bit(b2, 64);
        link.diversity = bit(b2, 16);
        p.setText(QStringLiteral("StaticBandLock"), bit(b2, 32) ? QStringLiteral("Different Bands") : QStringLiteral("Locked to same Band"));
        p.setText(QStringLiteral("StaticNR"), bit(b5, 4) ? QStringLiteral("On") : QStringLiteral("Off"));
    } else if (head(r, "NB$0") || head(r, "NB$1")) {
        p.setText(QStringLiteral("StaticNB"), head(r, "NB$1") ? QStringLiteral("On") : QStringLiteral("Off"));
    } else if (head(r, "SB0") || head(r, "SB1")) {
        setSub(p, head(r, "SB1"));
    } else if (head(r, "LN0") || head(r, "LN1")) {
        link.linkKnown = true;
        link.linked = head(r, "LN1");
    } else if (head(r, "PA1") || head(r, "PA0")) {
        p.setPressed(QStringLiteral("BevelPre"), head(r, "PA1"));
    } else if (head(r, "RA01") || head(r, "RA00")) {
        p.setPressed(QStringLiteral("BevelAtt"), head(r, "RA01"));
    } else if (head(r, "PA$1") || head(r, "PA$0")) {
        p.setPressed(QStringLiteral("BevelPreB"), head(r, "PA$1"));
    } else if (head(r, "RA$01") || head(r, "RA$00")) {
        p.setPressed(QStringLiteral("BevelAttB"), head(r, "RA$01"));
    } else if (head(r, "RVM") || head(r, "RVD") || head(r, "RVA") || head(r, "RVF") || head(r, "RVR")) {
        const QString rev = QString::fromLatin1(r.mid(3, r.size() - 4));
        const char h = QChar::fromLatin1(charAt(r, 3)).toUpper().toLatin1();
        const char* label = h == 'M' ? "  MCU: " : h == 'D' ? "  DSP1: " : h == 'A' ? "  DSP2: " : h == 'F' ? "  FPF: " : "  DVR: ";
        if (h == 'M' || h == 'D' || !rev.startsWith(QLatin1String("99.99")))
            p.setText(QStringLiteral("Title"), p.text(QStringLiteral("Title")) + QLatin1String(label) + rev);
    } else if (head(r, "RT1") || head(r, "RT0")) {
        p.setVisible(QStringLiteral("StaticRit"), head(r, "RT1"));
    } else if (head(r, "XT1") || head(r, "XT0")) {
        p.setVisible(QStringLiteral("StaticXit"), head(r, "XT1"));
    } else if (head(r, "RO")) {
        p.setText(QStringLiteral("StaticRXIT"), QString::fromLatin1(r.mid(2, 2) + '.' + r.mid(4, 3)));
    }
}

void summary(K3PanelModel& p, const Link& link, const QString& subMode) {
    if (link.diversityKnown && link.diversity) {
        p.setText(QStringLiteral("StaticSubMode"), QStringLiteral("Diversity"));
        p.setPressed(QStringLiteral("BevelLink"), false);
        p.setPressed(QStringLiteral("BevelDiversity"), true);
    } else if (link.linkKnown && link.linked) {
        p.setText(QStringLiteral("StaticSubMode"), QStringLiteral("Linked"));
        p.setPressed(QStringLiteral("BevelLink"), true);
        p.setPressed(QStringLiteral("BevelDiversity"), false);
    } else if (link.linkKnown || link.diversityKnown) {
        p.setText(QStringLiteral("StaticSubMode"), QString());
        p.setPressed(QStringLiteral("BevelLink"), false);
        p.setPressed(QStringLiteral("BevelDiversity"), false);
    }
    if (!subMode.isEmpty()) p.setText(QStringLiteral("StaticSubDataA"), subMode);
    p.SplitOffset();
    const quint32 colour = p.pressed(QStringLiteral("BevelSplit")) || p.pressed(QStringLiteral("BevelSub")) ? K3PanelModel::kBlack
                                                                                                            : K3PanelModel::kGrey;
    p.setColour(QStringLiteral("StaticVFOB"), colour);
    p.setColour(QStringLiteral("StaticModeB"), colour);
    p.setVisible(QStringLiteral("StaticRXIT"), p.visible(QStringLiteral("StaticRit")) || p.visible(QStringLiteral("StaticXit")));
}

} // namespace

K3Reply DecodeK3(const QByteArray& r, const K3Context& ctx, K3State& s, K3PanelModel& p, bool autoOpen) {
    K3Reply out;
    const bool one = ctx.slot == 1;
    // The entry chain.
    if (head(r, "DT")) {
        const int d = digitAt(r, 3);
        if (d == 0 || d == 3) out.logMode = QStringLiteral("PSK31");
        else if (d == 1 || d == 2) out.logMode = QStringLiteral("RTTY");
    } else if (head(r, "FA")) {
        out.fldigiQrg = QString::fromLatin1(r.mid(2, 11));
        out.qrgKHz = numberFrom(r, 3) / 1000;
        out.qrgText = KHzText(out.qrgKHz);
        if (ctx.panelOpen && one) {
            p.setText(QStringLiteral("StaticVFOA"), QString::number(out.qrgKHz, 'f', 3));
            p.VFOAChanged();
        }
    } else if (head(r, "KY") && ctx.k3KeysCw && one) {
        out.kyReported = true;
        const int d = digitAt(r, 3);
        if (d == 0 || d == 2) {
            s.cwBufferFull = false;
            out.cwRoom = true;
        } else if (d == 1) {
            s.cwBufferFull = true;
        }
    } else if (head(r, "KS")) {
        out.speed = int(numberFrom(r, 3));
        if (ctx.panelOpen && one) p.setText(QStringLiteral("StaticSpeed"), QStringLiteral("%1 wpm").arg(out.speed));
    } else if (head(r, "K3")) {
        if (one) {
            s.k3Connected = true;
            out.openPanel = !ctx.panelOpen && autoOpen;
        }
    } else if (head(r, "SP")) {
        if (one) s.kx3Connected = true;
    }
    if (!one) return out;
    out.textBuffer = ctx.rttyWindowOpen && head(r, "TB");
    QString subMode;
    if (ctx.rttyWindowOpen || ctx.panelOpen || ctx.sendTrxData) {
        if (head(r, "MD") && !head(r, "MD$")) mainMode(r, ctx, s, p, out);
        else if (head(r, "DT") && s.k3Connected) subMode = dataSubMode(r, s, out);
    }
    if (!ctx.panelOpen) return out;
    Link link;
    panelStretch(r, s, p, out, link);
    summary(p, link, subMode);
    return out;
}

QString TerminatedK3Macro(const QString& macro) {
    const QString m = macro.trimmed();
    return m.isEmpty() || m.endsWith(QLatin1Char(';')) ? m : m + QLatin1Char(';');
}

} // namespace TRCVR
