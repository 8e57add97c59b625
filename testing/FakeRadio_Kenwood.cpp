#include "testing/FakeRadioFamilies.h"

#include <algorithm>

const FakeRadio::ModeCode FakeKenwood::kModes[] = {{1, "LSB"}, {2, "USB"}, {3, "CW"},   {4, "FM"},
                                                   {5, "AM"},  {6, "FSK"}, {7, "CW-R"}, {9, "FSK-R"}};

qsizetype FakeKenwood::frameLength(const QByteArray& buffer) const {
    const qsizetype end = buffer.indexOf(';');
    if (end >= 0) return end + 1;
    return buffer.size() > 64 ? -1 : 0;
}

QByteArray FakeKenwood::informationReply() const {
    // IF: frequency (11 digits), 5 blanks, RIT/XIT offset (5), RIT, XIT, bank, memory channel (2),
    // RX/TX, mode, VFO, scan, split, tone, tone number (2), a last 0 ("TS-590/TS-2000 order").
    QByteArray r =
        "IF" + QByteArray::number(frequency).rightJustified(11, '0') + "     " + "+0000" + "000" + "00";
    r += transmitting ? '1' : '0';
    r += QByteArray::number(modeCodeIn(kModes, mode));
    r += "0"; // VFO A
    r += "0"; // no scan
    r += split ? '1' : '0';
    r += "0000;";
    return r;
}

void FakeKenwood::report(const QByteArray& reply) {
    if (autoInformation > 0) send(reply);
}

void FakeKenwood::tune(qint64 hz) {
    frequency = hz;
    report("FA" + QByteArray::number(hz).rightJustified(11, '0') + ';');
}

QByteArray FakeKenwood::answer(const QByteArray& frame) {
    const QByteArray command = frame.left(2).toUpper();
    const QByteArray value = frame.mid(2, frame.size() - 3);
    const auto digits = [](qint64 hz) { return QByteArray::number(hz).rightJustified(11, '0'); };
    if (command == "FA" || command == "FB") {
        qint64& f = command == "FA" ? frequency : frequencyB;
        if (value.isEmpty()) return command + digits(f) + ';';
        bool ok = false;
        const qint64 hz = value.toLongLong(&ok);
        if (!ok) return "?;";
        f = hz;
        return {};
    }
    if (command == "MD") {
        // "MD$" is an Elecraft's sub receiver: its own mode, asked or set, never the main one's.
        const bool sub = value.startsWith('$');
        QString& m = sub ? modeB : mode;
        const QByteArray code = sub ? value.mid(1) : value;
        if (code.isEmpty()) return (sub ? "MD$" : "MD") + QByteArray::number(modeCodeIn(kModes, m)) + ';';
        bool ok = false;
        const int n = code.toInt(&ok);
        if (!ok) return "?;";
        m = modeNameIn(kModes, n);
        return {};
    }
    if (command == "IF") return informationReply();
    if (command == "ID") return maker_ == Elecraft ? "ID017;" : "ID019;";
    if (command == "AI") {
        if (value.isEmpty()) return "AI" + QByteArray::number(autoInformation) + ';';
        autoInformation = value.toInt();
        return {};
    }
    if (command == "PS") return value.isEmpty() ? QByteArray("PS1;") : QByteArray();
    if (command == "FR" || command == "FT") return value.isEmpty() ? command + "0;" : QByteArray();
    if (command == "TX" || command == "RX") {
        transmitting = command == "TX";
        if (maker_ == Elecraft && command == "RX") cwBuffer.clear();
        return {};
    }
    if (maker_ == Elecraft) return answerElecraft(command, frame.mid(2, frame.size() - 3));
    return "?;";
}

QByteArray FakeKenwood::answerElecraft(const QByteArray& command, const QByteArray& value) {
    if (command == "K2" || command == "K3") {
        // The extended command sets; "K22;" on, "K20;" off.
        if (value.isEmpty()) return command + (command == "K2" ? QByteArray::number(k2Level) : "0") + ';';
        if (command == "K2") k2Level = value.toInt();
        return {};
    }
    if (command == "KS") {
        if (value.isEmpty()) return "KS" + QByteArray::number(cwSpeed).rightJustified(3, '0') + ';';
        cwSpeed = value.toInt();
        return {};
    }
    if (command == "KY") {
        // "KY;" asks for the buffer: 0 room, 1 full; "KY text;" (a blank, then up to 24 characters)
        // adds text to key.
        if (value.isEmpty()) return cwBufferFull ? "KY1;" : "KY0;";
        const QByteArray text = value.startsWith(' ') ? value.mid(1) : value;
        if (textBuffer) {
            cwBuffer += text;
            keyed += text;
            if (!textTimer_.isActive()) {
                textTimer_.disconnect(this);
                connect(&textTimer_, &QTimer::timeout, this, [this] { sendOneBuffered(); });
                textTimer_.start(textCharMs);
            }
            return {};
        }
        if (cwBufferFull) return {};
        cwBuffer += text;
        keyed += text;
        return {};
    }
    if (command == "TB") {
        const QByteArray text = received.left(40);
        received.remove(0, text.size());
        const int waiting = textBuffer ? int(std::min<qsizetype>(cwBuffer.size(), 9)) : 0;
        return "TB" + QByteArray::number(waiting) + QByteArray::number(text.size()).rightJustified(2, '0') + text +
               ';';
    }
    if (command == "OM") return "OM AP----L-----;";
    if (command == "RV") return "RV" + value.left(1) + "05.67;"; // firmware revision of a module
    return "?;";
}

void FakeKenwood::sendOneBuffered() {
    if (cwBuffer.isEmpty()) {
        textTimer_.stop();
        return;
    }
    sentText += cwBuffer.at(0);
    cwBuffer.remove(0, 1);
}
