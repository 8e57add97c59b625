/*
 * Reads one framed transceiver reply into a TrxReading, and builds the bytes that set a frequency.
 * DecodeReply looks up the rig type's row and hands the reply to the decoder of its protocol; for
 * most families the row also supplies the mode rows. The decoders share helpers that count bytes
 * from 1 and treat a missing byte as zero or as absent text, so a short reply leaves gaps instead
 * of being read past its end. FrequencyCommand works in the other direction from the same table.
 * Only SdrTextFramer keeps anything between calls: the unfinished tail of its text.
 */
#include "logbook/rig/TrxDecode.h"

#include "logbook/rig/RigTypeTable.h"

#include <QtGlobal>

#include <cmath>

namespace TRCVR {
namespace {

// Byte k of a reply, counted from 1; 0 past its end.
quint8 byteAt(const QByteArray& r, qsizetype k) {
    return k >= 1 && k <= r.size() ? quint8(r[k - 1]) : 0;
}
char charAt(const QByteArray& r, qsizetype k) {
    return k >= 1 && k <= r.size() ? r[k - 1] : '\0';
}
// Characters `from` to `to` (from 1); what lies past the end is left out.
QByteArrayView field(const QByteArray& r, qsizetype from, qsizetype to) {
    // `from` must be at least 1 and `to` not below it. On an 8-byte reply, field(r, 3, 13) gives
    // the six characters 3 to 8; a start past the end gives an empty view, because slicing there
    // is not allowed.
    if (from > r.size()) return {};
    return QByteArrayView(r).sliced(from - 1, qMin(to, r.size()) - from + 1);
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
int digitOf(char c) {
    return isDigit(c) ? c - '0' : 0;
}
bool headIs(const QByteArray& r, const char* head) {
    const qsizetype n = qstrlen(head);
    // The head matches in either letter case. The length is checked first, so callers may slice
    // off the head without another test.
    return r.size() >= n && qstrnicmp(r.constData(), head, n) == 0;
}

void setFrequency(TrxReading& out, double hz) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // The reading then keeps 0, which means no frequency.
    if (!(hz > 0)) return;
    out.QrgKHz = hz / 1000;
    out.QrgText = KHzText(out.QrgKHz);
}
void setSideBand(TrxReading& out, const char* band) {
    out.sideBandSet = true;
    out.sideBand = QString::fromLatin1(band);
}

using ModeRow = ModeReading;
// Applies the row of `value`; `fallback` (may be null) when no row has it.
bool applyRow(TrxReading& out, std::span<const ModeRow> rows, int value, const ModeRow* fallback) {
    // The first row with the value wins. With neither a row nor a fallback the reading stays
    // untouched and the answer is false.
    const ModeRow* hit = fallback;
    for (const ModeRow& r : rows)
        if (r.value == value) {
            hit = &r;
            break;
        }
    if (!hit) return false;
    out.ModeText = QString::fromLatin1(hit->mode);
    out.FldigiMode = QString::fromLatin1(hit->fldigi);
    // A null side band leaves the setting alone, while an empty text sets it to empty; the two
    // must stay distinct in the rows.
    if (hit->sideBand) setSideBand(out, hit->sideBand);
    return true;
}

QString bcdDigits(const QByteArray& field, int n, bool littleEndian);

// ---- Icom CI-V --------------------------------------------------------------------------------------

void decodeIcom(const RigType& t, const DecodeContext& ctx, const QByteArray& r, TrxReading& out) {
    const quint8 command = byteAt(r, 1);
    // The smallest frequency reply is the command byte and four BCD bytes. If a five-byte type
    // sends only four, the missing byte is the most significant one and reads as 00.
    if (r.size() >= 5 && (command == 0x00 || command == 0x03 || command == 0x05)) {
        // For ten digits, the bytes 00 40 07 14 00 after the command give "0014074000", which is
        // 14074 kHz.
        const QString digits = bcdDigits(r.mid(1), t.freqDigits / 2, true);
        if (!digits.isEmpty()) setFrequency(out, digits.toDouble());
    } else if (r.size() >= 2 && (command == 0x01 || command == 0x04 || command == 0x06)) {
        applyRow(out, t.readModes, byteAt(r, 2), t.readModeOther);
        // The IC-7700 and IC-7800 tell a data mode only when asked: the side band waits for it.
        if (out.ModeText == QLatin1String("SSB") && t.icomModeSet == IcomModeSet::DataSideBand) {
            // An empty ModeText means no mode, so SSB is not reported before the answer to this
            // query. That answer comes back as 1A 06 and is read by the branch below.
            out.ModeText.clear();
            out.query = QByteArray("\xFE\xFE", 2) + char(t.civAddress) + QByteArray("\xE0\x1A\x06\xFD", 4);
        }
    } else if (r.size() >= 3 && command == 0x1A && byteAt(r, 2) == 0x06) {
        // Zero means no data mode. Other values count only when they match a configured data mode
        // whose mode is set; PSK is tested first, so it wins if both have the same value. An
        // unmatched value leaves the mode empty.
        const int data = byteAt(r, 3);
        if (data == 0) {
            out.ModeText = QStringLiteral("SSB");
        } else if (ctx.pskMode > 0 && data == ctx.pskDataMode) {
            out.ModeText = QStringLiteral("PSK31");
        } else if (ctx.rttyMode > 0 && data == ctx.rttyDataMode) {
            out.ModeText = out.FldigiMode = QStringLiteral("RTTY");
        }
    }
    out.QrgToFldigi = true;
}

// ---- Yaesu binary -----------------------------------------------------------------------------------

void decodeYaesu(const RigType& t, const QByteArray& r, TrxReading& out) {
    QString digits;
    double hz = 0;
    // The binary fields start at the second byte, the BCD field at the first. Count125 gives hertz
    // directly and leaves `digits` empty, which the conversion further down relies on.
    switch (t.yaesuField) {
    case YaesuField::Binary32:
        digits = MakeYaesuQRG(r.mid(1, 4));
        break;
    case YaesuField::Binary24:
        digits = MakeYaesu990QRG(r.mid(1, 3));
        break;
    case YaesuField::Count125:
        hz = MakeYaesu100QRG(r.mid(1, 4));
        break;
    case YaesuField::Bcd:
        digits = MakeYaesuTwoQRG(r.left(4));
        // A damaged BCD field: the whole reply is out of step and says nothing.
        if (digits.isEmpty()) return;
        break;
    case YaesuField::None:
        return;
    }
    // The mode byte's position counts from 1. The mask removes the bits that do not belong to the
    // mode before the rows are searched.
    const int value = byteAt(r, t.modeByte) & t.modeMask;
    if (!digits.isEmpty()) hz = digits.toDouble();
    applyRow(out, t.readModes, value, t.readModeOther);
    setFrequency(out, hz);
    out.QrgToFldigi = true;
}

// ---- Kenwood-style text -----------------------------------------------------------------------------

void kenwoodDigit(const RigType& t, TrxReading& out, char c) {
    // A missing or non-digit character is looked up as mode 0, so it ends in that row or in the
    // fallback.
    applyRow(out, t.readModes, isDigit(c) ? c - '0' : 0, t.readModeOther);
}

void decodeKenwood(const RigType& t, const QByteArray& r, TrxReading& out) {
    switch (t.protocol) {
    case RigProtocol::KenwoodIF:
        // Characters 3 to 13 are eleven digits of hertz: "IF00014074000" gives 14074000. The mode
        // digit stands at character 30.
        setFrequency(out, LeadingNumber(field(r, 3, 13)));
        kenwoodDigit(t, out, charAt(r, 30));
        out.QrgToFldigi = true;
        return;
    case RigProtocol::YaesuText:
        if (headIs(r, "IF")) {
            // This IF reply has its frequency in eight digits, at characters 6 to 13, and its mode
            // at character 21, unlike the other IF layouts here.
            setFrequency(out, LeadingNumber(field(r, 6, 13)));
            kenwoodDigit(t, out, charAt(r, 21));
        } else if (headIs(r, "FA")) {
            setFrequency(out, LeadingNumber(field(r, 3, 10)));
        } else if (headIs(r, "MD")) {
            // The mode character names the side band as well, so the data side band follows it.
            switch (QChar::fromLatin1(charAt(r, 4)).toUpper().toLatin1()) {
            case '1':
                out.ModeText = QStringLiteral("SSB");
                out.FldigiMode = QStringLiteral("LSB");
                setSideBand(out, "LSBC");
                break;
            case '2':
                out.ModeText = QStringLiteral("SSB");
                out.FldigiMode = QStringLiteral("USB");
                setSideBand(out, "USBC");
                break;
            case '3':
            case '7':
                out.ModeText = QStringLiteral("CW");
                setSideBand(out, "");
                break;
            case '4':
            case 'B':
                out.ModeText = QStringLiteral("FM");
                setSideBand(out, "");
                break;
            case '5':
                out.ModeText = QStringLiteral("AM");
                setSideBand(out, "");
                break;
            case '6':
                out.ModeText = QStringLiteral("RTTY");
                setSideBand(out, "LSB");
                break;
            case '9':
                out.ModeText = QStringLiteral("RTTY");
                setSideBand(out, "USB");
                break;
            default:
                break;
            }
        }
        // For SSB, fldigi keeps the side band set above; for other modes it gets the form's mode.
        // After an FA reply both are empty and stay so.
        if (out.FldigiMode.isEmpty() || out.ModeText != QLatin1String("SSB")) out.FldigiMode = out.ModeText;
        out.QrgToFldigi = true;
        return;
    case RigProtocol::PowerSdr:
        if (headIs(r, "ZZFA")) {
            setFrequency(out, LeadingNumber(field(r, 5, 15)));
            out.QrgToFldigi = true;
        } else if (headIs(r, "ZZMD")) {
            // The mode is a two-digit number, so it is read as a number and not through
            // kenwoodDigit, which takes a single character.
            applyRow(out, t.readModes, int(LeadingNumber(field(r, 5, 6))), t.readModeOther);
            out.QrgToFldigi = true;
        }
        return;
    default: // KenwoodAll
        if (headIs(r, "FA")) {
            setFrequency(out, LeadingNumber(field(r, 3, 13)));
        } else if (headIs(r, "MD")) {
            kenwoodDigit(t, out, charAt(r, 3));
        } else if (headIs(r, "IF")) {
            setFrequency(out, LeadingNumber(field(r, 3, 13)));
            kenwoodDigit(t, out, charAt(r, 30));
        }
        out.QrgToFldigi = true;
        return;
    }
}

// ---- Elecraft IF ------------------------------------------------------------------------------------

void decodeElecraft(const DecodeContext& ctx, const QByteArray& r, TrxReading& out) {
    setFrequency(out, LeadingNumber(field(r, 3, 13)));
    const char digit = charAt(r, 30);
    // A missing or non-digit sub-mode character reads as 0, so a short data-mode reply counts as
    // sub-mode 0.
    const int sub = digitOf(charAt(r, 35));
    const bool data = digit == '6' || digit == '9';
    // This branch returns before any panel field is set, so a reply of transceiver 2 cannot change
    // the K3 panel or the data side band. Here an unknown mode digit gives SSB; for transceiver 1
    // it gives no mode.
    if (ctx.trx == 2) {
        // Transceiver 2 takes frequency and mode only.
        switch (digit) {
        case '3':
        case '7':
            out.ModeText = QStringLiteral("CW");
            break;
        case '4':
            out.ModeText = QStringLiteral("FM");
            break;
        case '5':
            out.ModeText = QStringLiteral("AM");
            break;
        case '6':
        case '9':
            if (sub == 0 || sub == 3) out.ModeText = QStringLiteral("PSK31");
            else if (sub == 1 || sub == 2) out.ModeText = QStringLiteral("RTTY");
            break;
        default:
            out.ModeText = QStringLiteral("SSB");
            break;
        }
        return;
    }
    out.elecraftIF = true;
    // Needs the frequency set above: 14074000 Hz shows as "14074.000".
    out.vfoAText = QString::number(out.QrgKHz, 'f', 3);
    switch (digit) {
    case '1':
        out.ModeText = QStringLiteral("SSB");
        setSideBand(out, "LSBC");
        out.modeGroup = 3;
        out.panelMode = QStringLiteral("LSB");
        break;
    case '2':
        out.ModeText = QStringLiteral("SSB");
        setSideBand(out, "USBC");
        out.modeGroup = 3;
        out.panelMode = QStringLiteral("USB");
        break;
    case '3':
    case '7':
        out.ModeText = QStringLiteral("CW");
        setSideBand(out, "");
        out.modeGroup = 1;
        out.panelMode = digit == '3' ? QStringLiteral("CW") : QStringLiteral("CW-R");
        break;
    case '4':
    case '5':
        out.ModeText = digit == '4' ? QStringLiteral("FM") : QStringLiteral("AM");
        setSideBand(out, "");
        out.modeGroup = 3;
        out.panelMode = out.ModeText;
        break;
    case '6':
    case '9': {
        const bool normal = digit == '6';
        out.dataMode = true;
        out.modeGroup = 2;
        out.panelMode = normal ? QStringLiteral("Data") : QStringLiteral("Data-R");
        static const char* const labels[] = {"Data A", "AFSK A", "FSK D", "PSK D"};
        // The sub-mode is a single digit from 0 to 9, so this test keeps the index inside the four
        // labels. From 4 up, the label is left unchanged.
        if (sub <= 3) {
            out.subModeSet = true;
            out.panelSubMode = QString::fromLatin1(labels[sub]);
        }
        // Without a connected K3 the data modes set only the side band, and ModeText stays empty.
        // With one, the sub-mode decides: 0 and 3 are PSK31, 1 and 2 are RTTY, and the normal side
        // is USBC for PSK31 but LSB for RTTY.
        if (!ctx.k3Connected) {
            setSideBand(out, normal ? "LSBC" : "USBC");
        } else if (sub == 0 || sub == 3) {
            out.ModeText = QStringLiteral("PSK31");
            setSideBand(out, normal ? "USBC" : "LSBC");
        } else if (sub == 1 || sub == 2) {
            out.ModeText = QStringLiteral("RTTY");
            setSideBand(out, normal ? "LSB" : "USB");
        }
        break;
    }
    default:
        break;
    }
    // Outside the data modes the label is written as empty, so the panel does not keep the
    // sub-mode of an earlier reply.
    if (!data) {
        out.subModeSet = true;
        out.panelSubMode.clear();
    }
    // The order matters: the form's mode is copied first, then SSB is replaced by its side band,
    // and PSK31 is emptied so that no fldigi mode is reported for it.
    out.FldigiMode = out.ModeText;
    if (digit == '1') out.FldigiMode = QStringLiteral("LSB");
    if (digit == '2') out.FldigiMode = QStringLiteral("USB");
    if (out.FldigiMode == QLatin1String("PSK31")) out.FldigiMode.clear();
    out.TxOn = charAt(r, 29) == '1';
    out.splitOn = charAt(r, 33) == '1';
}

// ---- Orion and SdrDx --------------------------------------------------------------------------------

void decodeOrion(const RigType& t, const QByteArray& r, TrxReading& out) {
    if (headIs(r, "@AF")) {
        setFrequency(out, LeadingNumber(QByteArrayView(r).sliced(3)));
    } else if (headIs(r, "@RMM")) {
        const char c = charAt(r, 5);
        // Without a digit the value is -2 and not 0, so a missing mode is not mistaken for mode 0.
        applyRow(out, t.readModes, isDigit(c) ? c - '0' : -2, t.readModeOther);
    }
    // A reply without a mode digit says nothing about the side band: it stays as it was.
    out.QrgToFldigi = true;
}

// Where `name` starts in `text` (letter case ignored), or -1. With `asCommand` it must not be the
// end of a longer word ("catalog:" holds no "log:").
qsizetype findItem(const QByteArray& text, const char* name, bool asCommand) {
    // Only the text is lowered, so `name` must be given in lower case.
    const QByteArray lower = text.toLower();
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = lower.indexOf(name, from);
        if (at < 0 || !asCommand) return at;
        // A match at the very start counts as following a space. In "catalog: log:" the hit at 4
        // follows an 'a' and is refused, the search resumes at 5, and the hit at 9 is accepted.
        const char before = at > 0 ? lower[at - 1] : ' ';
        if (!((before >= 'a' && before <= 'z') || isDigit(before) || before == '_')) return at;
        from = at + 1;
    }
}

void decodeSdrDx(const RigType& t, const QByteArray& r, TrxReading& out) {
    // One message may carry several items, so each is searched for on its own. The 5 skips "freq:"
    // and, below, "mode:".
    if (const qsizetype p = findItem(r, "freq:", false); p >= 0) {
        setFrequency(out, LeadingNumber(QByteArrayView(r).sliced(p + 5)));
        out.QrgToFldigi = true;
    }
    if (const qsizetype p = findItem(r, "mode:", false); p >= 0) {
        applyRow(out, t.readModes, int(LeadingNumber(QByteArrayView(r).sliced(p + 5))), t.readModeOther);
    }
    out.logRequest = findItem(r, "log:", true) >= 0;
}

QString bcdDigits(const QByteArray& field, int n, bool littleEndian) {
    QString out;
    out.reserve(2 * n);
    for (int i = 0; i < n; ++i) {
        // Little-endian reads the bytes from last to first, so the digits come out most
        // significant first in both orders.
        const int k = littleEndian ? n - 1 - i : i;
        const quint8 b = k < field.size() ? quint8(field[k]) : 0;
        const int hi = b >> 4, lo = b & 0x0F;
        // One bad half-byte voids the whole field; callers take the empty text as damage.
        if (hi > 9 || lo > 9) return {};
        out += QChar('0' + hi);
        out += QChar('0' + lo);
    }
    return out;
}

qint64 roundHalfUp(double v) {
    // Rounding keeps a product that falls a hair below a whole number from losing one unit, as
    // plain truncation would.
    return qint64(std::floor(v + 0.5));
}

// `value` with at least `width` digits; never cut.
QByteArray padded(qint64 value, int width) {
    // Callers compare the result's size with the field width to detect a number that does not fit:
    // 123 in width 2 stays "123".
    return QByteArray::number(value).rightJustified(width, '0');
}

} // namespace

QString KHzText(double kHz) {
    return QString::number(kHz, 'f', 1);
}

double LeadingNumber(QByteArrayView text) {
    // Skips leading spaces and stops at the first character that does not fit: " -12.5kHz" gives
    // -12.5. The digits are summed in a double, so a long run loses precision but does not
    // overflow an integer.
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    double value = 0;
    while (i < text.size() && isDigit(text[i]))
        value = value * 10 + (text[i++] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && isDigit(text[i]); ++i, scale /= 10)
            value += (text[i] - '0') * scale;
    }
    return negative ? -value : value;
}

QString MakeQRG(const QByteArray& field, int rigType) {
    return bcdDigits(field, CivFrequencyBytes(rigType), true);
}

QString MakeYaesuQRG(const QByteArray& field) {
    quint32 v = 0;
    for (int k = 0; k < 4; ++k)
        v = (v << 8) | (k < field.size() ? quint8(field[k]) : 0);
    // The lowest four bits are a fraction of a 10 Hz step and are dropped. 01 57 9A 80 shifted
    // right by four is 1407400, and the added zero makes it 14074000.
    return QString::number(v >> 4) + QLatin1Char('0');
}

QString MakeYaesuTwoQRG(const QByteArray& field) {
    // 01 40 74 00 gives "01407400", then "014074000" in hertz. The zero is not added to an empty
    // result, or damage would look like a frequency of 0.
    const QString d = bcdDigits(field, 4, false);
    return d.isEmpty() ? d : d + QLatin1Char('0');
}

QString MakeYaesu990QRG(const QByteArray& field) {
    quint32 v = 0;
    for (int k = 0; k < 3; ++k)
        v = (v << 8) | (k < field.size() ? quint8(field[k]) : 0);
    // Three bytes reach at most 16777215, so ten times that still fits in 32 bits. 15 79 A8 is
    // 1407400 and gives 14074000.
    return QString::number(qint32(v * 10));
}

double MakeYaesu100QRG(const QByteArray& field) {
    quint32 count = 0;
    for (int k = 0; k < 4; ++k)
        count = (count << 8) | quint8(k < field.size() ? field[k] : 0);
    // A count of 11259200 gives 14074000 Hz. The result is a double because the steps are not
    // whole hertz.
    return double(count) * 1.25;
}

int CivFrequencyBytes(int rigType) {
    const RigType* t = RigTypeOf(rigType);
    // Each byte holds two digits, so ten digits take five bytes. An unknown or non-Icom type also
    // gets 5.
    return t && t->protocol == RigProtocol::Icom ? t->freqDigits / 2 : 5;
}

int CivAddress(int rigType) {
    const RigType* t = RigTypeOf(rigType);
    return t ? t->civAddress : -1;
}

TrxReading DecodeReply(const DecodeContext& ctx, const QByteArray& reply) {
    TrxReading out;
    const RigType* t = RigTypeOf(ctx.rigType);
    // An unknown type, or one limited to transceiver 1 when 2 is asked for, gives an empty
    // reading, so callers need no separate error case.
    if (!t || (t->trx1Only && ctx.trx != 1)) return out;
    switch (t->protocol) {
    case RigProtocol::KenwoodIF:
    case RigProtocol::KenwoodAll:
    case RigProtocol::YaesuText:
    case RigProtocol::PowerSdr:
        decodeKenwood(*t, reply, out);
        break;
    case RigProtocol::YaesuStatus:
    case RigProtocol::Yaesu5:
    case RigProtocol::YaesuCount:
        decodeYaesu(*t, reply, out);
        break;
    case RigProtocol::Elecraft:
        decodeElecraft(ctx, reply, out);
        break;
    case RigProtocol::TenTec:
        decodeOrion(*t, reply, out);
        break;
    case RigProtocol::SdrDx:
        decodeSdrDx(*t, reply, out);
        break;
    case RigProtocol::Icom:
        decodeIcom(*t, ctx, reply, out);
        break;
    case RigProtocol::None:
        break;
    }
    return out;
}

QList<CatStep> FrequencyCommand(int rigType, int trx, double kHz) {
    const RigType* t = RigTypeOf(rigType);
    if (!t || (t->trx1Only && trx != 1)) return {};
    // Beyond what any field holds (and what a whole number of hertz holds): no command.
    if (!(kHz >= 0) || !std::isfinite(kHz) || kHz > 1e12) return {};
    const qint64 hz = roundHalfUp(kHz * 1000);
    switch (t->protocol) {
    case RigProtocol::None:
        return {};
    case RigProtocol::SdrDx:
        // The zero byte ends the message. The number is neither padded nor limited in width, as no
        // fixed field follows it.
        return {{CatStep::SdrDx, t->freqHead + QByteArray::number(hz) + QByteArray(1, '\0'), 0}};
    case RigProtocol::YaesuStatus:
    case RigProtocol::Yaesu5:
    case RigProtocol::YaesuCount: {
        // These commands count in 10 Hz: 14074.0 kHz is 1407400, or "01407400" in eight digits.
        // The width must be even, since the loop takes digits in pairs.
        const QByteArray d = padded(roundHalfUp(kHz * 100), t->freqDigits);
        if (d.size() > t->freqDigits) return {};
        QByteArray frame;
        for (int i = 0; i < t->freqDigits; i += 2) {
            const char pair = char((d[i] - '0') * 16 + (d[i + 1] - '0'));
            // Prepending reverses the byte order: 01 40 74 00 goes out as 00 74 40 01 when the low
            // byte comes first. The opcode is added afterwards, so it stays last in either order.
            t->freqLowFirst ? frame.prepend(pair) : frame.append(pair);
        }
        frame += char(t->freqOpcode);
        return {{CatStep::Writer, frame, 0}};
    }
    case RigProtocol::Icom:
        break;
    default: {
        // A frequency with more digits than its field has gives no command: a longer one would be
        // read by the radio as another command or another frequency.
        const QByteArray digits = padded(hz, t->freqDigits);
        if (digits.size() > t->freqDigits) return {};
        return {{CatStep::Writer, t->freqHead + digits + t->freqEnd, 0}};
    }
    }
    // Only the Icom types get here, through their break; the other cases have returned.
    const int width = t->freqDigits;
    const QByteArray d = padded(hz, width);
    if (d.size() > width) return {};
    const QByteArray head = QByteArray("\xFE\xFE", 2) + char(t->civAddress) + '\xE0';
    QByteArray set = head + char(t->civSetCommand);
    // Walks the digit pairs from the end, least significant first: "0014074000" becomes 00 40 07
    // 14 00, the order decodeIcom reads back.
    for (int i = width - 2; i >= 0; i -= 2)
        set += char((d[i] - '0') * 16 + (d[i + 1] - '0'));
    set += '\xFD';
    if (!t->civReadBack) return {{CatStep::Writer, set, 0}};
    const FrequencyPauses& p = t->freqPauses;
    // The set command's pause runs before the read request goes out. The radio's answer carries
    // command 03, which decodeIcom takes as a frequency; the pause after it depends on the
    // transceiver.
    return {{CatStep::Writer, set, p.set},
            {CatStep::Writer, head + QByteArray("\x03\xFD", 2), trx == 1 ? p.readBack1 : p.readBack2}};
}

QList<QByteArray> SdrTextFramer::feed(const QByteArray& piece) {
    pending_ += piece;
    QList<QByteArray> out;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = pending_.indexOf('\0', start);
        if (end < 0) break;
        // Two zero bytes in a row hold no message between them, so nothing is added for them.
        if (end > start) out << pending_.mid(start, end - start);
        start = end + 1;
    }
    // With "freq:1" pending, a piece "4", zero byte, "mo" gives "freq:14" and keeps "mo". The cap
    // applies only after this removal, so finished messages in a large piece are not cut; a tail
    // above 4096 bytes shrinks to its last 512.
    pending_.remove(0, start);
    // A link that never ends a message keeps only its newest text.
    if (pending_.size() > kCap) pending_ = pending_.right(kCap / 8);
    return out;
}

} // namespace TRCVR
