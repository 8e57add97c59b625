// WinRTTY_Macros: the transmit editor's filter and word hand-over, the quick buttons, the macro
// memories with their tokens, and the function keys.
#include "logbook/operating/WinRTTY.h"

#include "common/ui/KeyState.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

using RTTYCalc::Mode;

namespace {

// The two-letter forms of the characters RTTY cannot carry; upper case for a quick text.
QString replacement(QChar c, bool upper) {
    // toUpper folds both cases into one label: ö (U+00F6) becomes U+00D6 and gives oe, or OE with
    // upper set. A character without a label here returns an empty string, which the callers treat
    // as nothing to send.
    switch (c.toUpper().unicode()) {
    case 0x00DF: // sharp s has no capital the operator types
        return QStringLiteral("ss");
    case 0x00C4:
        return upper ? QStringLiteral("AE") : QStringLiteral("ae");
    case 0x00D6:
        return upper ? QStringLiteral("OE") : QStringLiteral("oe");
    case 0x00DC:
        return upper ? QStringLiteral("UE") : QStringLiteral("ue");
    default:
        return {};
    }
}

void appendTo(QTextEdit* area, const QString& text) {
    QTextCursor c(area->document());
    c.movePosition(QTextCursor::End);
    c.insertText(text);
}

} // namespace

// ---- The transmit area ------------------------------------------------------------------------------

void WinRTTY::HandOver(const QString& word) {
    const Mode m = mode();
    const int iface = m == Mode::RTTY ? RTTYInterface : m == Mode::PSK ? PSKInterface : 0;
    if (BevelTX->isChecked()) {
        // While transmitting, interface 1 gets the word at once by script, and the other
        // interfaces take it from the queue RTTYTextToSend. With interface 0 the word is dropped.
        if (iface == 1)
            Script(QStringLiteral("SendTextCocoaWithoutTX"),
                   {m == Mode::RTTY ? QStringLiteral("WIDERTTY") : QStringLiteral("BPSK"), word});
        else if (iface != 0)
            RTTYTextToSend += word;
    } else {
        RTTYTextToSend += word;
    }
    // EditRTTYTX_KeyDown passes RTTYWaitForSpace itself as word, by reference, so this line
    // empties word too and has to stay last.
    RTTYWaitForSpace.clear();
}

// True tells the caller that the key is used up, false leaves it to the editor. In PSK the editor
// inserts the key itself; in RTTY the filtered text is appended here, and true keeps the raw key
// out. A word collects in RTTYWaitForSpace until a space or return: CQ and a space hand over three
// characters in one go.
bool WinRTTY::EditRTTYTX_KeyDown(const QString& keyIn) {
    if (CheckFKeys()) return true;
    if (keyIn.isEmpty()) return false;
    QString key = keyIn;
    const ushort code = key.at(0).unicode();
    if (code == 27) return false;
    if (code == 28 || code == 29) {
        AdjustRxFrequency(key);
        return true;
    }
    if (code == 9) return false;
    if (code == 3) key = QString(QChar(13));
    const bool ends = key == QLatin1String(" ") || key == QString(QChar(13));
    const Mode m = mode();
    if (m == Mode::None) return true;
    if (m == Mode::PSK) {
        if (key == QString(QChar(8))) {
            // With nothing waiting, the word before the caret has already been handed over, so the
            // backspace is swallowed and the shown text keeps what was passed on. The RTTY branch
            // below does the same.
            if (RTTYWaitForSpace.isEmpty()) return true;
            RTTYWaitForSpace.chop(1);
            return false;
        }
        RTTYWaitForSpace += key;
        if (ends) HandOver(RTTYWaitForSpace);
        return false;
    }
    // RTTY: the area only ever shows what can be sent.
    if (key == QString(QChar(8))) {
        if (RTTYWaitForSpace.isEmpty()) return true;
        RTTYWaitForSpace.chop(1);
        return false;
    }
    QString add;
    if (CheckIfBaudot(key.toUpper()))
        add = key;
    else if (key.size() == 1)
        add = replacement(key.at(0), false);
    if (add.isEmpty()) return true;
    RTTYWaitForSpace += add;
    appendTo(EditRTTYTX, add == QString(QChar(13)) ? QStringLiteral("\n") : add);
    if (ends) HandOver(RTTYWaitForSpace);
    return true;
}

void WinRTTY::EditRTTYTX_SelChange() {
    QTextCursor c = EditRTTYTX->textCursor();
    if (c.hasSelection() || !c.atEnd()) {
        // setTextCursor emits cursorPositionChanged, which is connected to this method; without
        // the blocker it would be entered again.
        const QSignalBlocker quiet(EditRTTYTX);
        c.movePosition(QTextCursor::End);
        EditRTTYTX->setTextCursor(c);
    }
}

bool WinRTTY::TextJoker_KeyDown(int, const QString&) {
    return CheckFKeys();
}

void WinRTTY::TextJoker_GotFocus(int index) {
    App* app = App::instance();
    if (!app) return;
    // Index 0 is the transmit area.
    app->ActiveField = index == 0 ? static_cast<QWidget*>(EditRTTYTX) : TextJoker(index);
}

void WinRTTY::BevelQuick_Action(int index) {
    const QString text = TextJoker(index) ? TextJoker(index)->text() : QString();
    const Mode m = mode();
    if (m == Mode::RTTY) {
        QString out;
        for (QChar c : text) {
            // Letters keep their case, only the check is made in capitals: Grüße goes out as
            // GrUEsse. Characters with neither a code nor a replacement fall away.
            if (CheckIfBaudot(QString(c).toUpper()))
                out += c;
            else
                out += replacement(c, true);
        }
        appendTo(EditRTTYTX, out);
        if (RTTYInterface == 1 && BevelTX->isChecked())
            Script(QStringLiteral("SendTextCocoaWithoutTX"), {QStringLiteral("WIDERTTY"), out});
        else
            RTTYTextToSend += out;
    } else if (m == Mode::PSK) {
        appendTo(EditRTTYTX, text);
        if (PSKInterface == 1 && BevelTX->isChecked())
            Script(QStringLiteral("SendTextCocoaWithoutTX"), {QStringLiteral("BPSK"), text});
        else
            RTTYTextToSend += text;
    }
}

void WinRTTY::BevelMacro_Action(int index) {
    SendMemory(index);
}

// ---- Memories and function keys -------------------------------------------------------------------------

void WinRTTY::SendMemory(int n) const {
    asked(QStringLiteral("WinRTTY.SendMemory %1").arg(n));
    auto* self = const_cast<WinRTTY*>(this);
    // Memories are numbered 1 to 8, like the BevelMacro buttons; other numbers are ignored.
    if (self->opened_ && n >= 1 && n <= 8) self->SendMemoryNow(n);
}

void WinRTTY::SendMemoryNow(int n) {
    const Mode m = mode();
    QString text;
    if (m == Mode::RTTY && RTTYInterface > 0)
        text = RTTYText[std::size_t(n)];
    else if (m == Mode::PSK && PSKInterface > 0)
        text = PSKText[std::size_t(n)];
    else
        return;
    auto field = [](QLineEdit* f) { return f ? f->text() : QString(); };
    const Qt::CaseSensitivity ci = Qt::CaseInsensitive;
    using F = MainWindow::Field;
    text.replace(QLatin1String("%HISCALL"), MainWindow::FieldText(F::Call), ci);
    text.replace(QLatin1String("%HISNAME"), MainWindow::FieldText(F::Name), ci);
    text.replace(QLatin1String("%RST"), MainWindow::FieldText(F::RSTTX), ci);
    // arg replaces the %1 in "%%1" and leaves the first percent sign, so j = 1 to 4 gives the
    // tokens %1 to %4. The fields are filled in before the control tokens are looked for, so a %TX
    // typed in a TextJoker field works like one in the memory.
    for (int j = 1; j <= 4; ++j)
        text.replace(QStringLiteral("%%1").arg(j), field(TextJoker(j)), ci);
    const bool save = text.contains(QLatin1String("%SAVE"), ci);
    // %SAVE is taken out before p is measured, since p is used to cut the text. The save itself
    // comes last, after the fields have been read.
    text.remove(QLatin1String("%SAVE"), ci);
    const bool tx = text.contains(QLatin1String("%TX"), ci);
    const qsizetype p = text.indexOf(QLatin1String("%RX"), 0, ci);
    const bool marker = m == Mode::RTTY && RTTYInterface == 2;
    const QString endMarker{QChar(RTTYCalc::kEndMarker)};
    if (!tx && p < 0) {
        appendTo(EditRTTYTX, text);
        RTTYTextToSend += text;
    } else if (tx && p < 0) {
        appendTo(EditRTTYTX, text);
        RTTYTextToSend += QString(text).remove(QLatin1String("%TX"), ci);
        Transmit();
    } else {
        appendTo(EditRTTYTX, text);
        QString before = text.left(p);
        // 3 is the length of %RX. In "%TX CQ %RX73" p is 7: before is "%TX CQ " and after is "73".
        QString after = text.mid(p + 3);
        after.remove(QLatin1String("%RX"), ci);
        if (!tx) {
            RTTYTextToSend += before;
            // Interface 2 gets the change to receive as a marker within the queue, so it keeps its
            // place in the text. Otherwise RXtoGo is set, which TB acts on for the K3 once the
            // queue is empty and the K3 reports a count of 0.
            if (marker)
                RTTYTextToSend += endMarker;
            else
                RXtoGo = true;
            RTTYTextToSend += after;
            if (!marker && BevelTX->isChecked()) Transmit();
        } else {
            RTTYTextToSend += before.remove(QLatin1String("%TX"), ci);
            Transmit();
            if (marker)
                RTTYTextToSend += endMarker;
            else
                Receive();
            RTTYTextToSend += after.remove(QLatin1String("%TX"), ci);
        }
    }
    if (save) MainWindow::PressSave();
}

bool WinRTTY::CheckFKeys() {
    if (const int n = KeyState::instance().firstFunctionKeyDown()) {
        SendMemory(n);
        // The key counts as used even when SendMemory sends nothing, so a function key does not go
        // on to the text area or field.
        return true;
    }
    return false;
}
