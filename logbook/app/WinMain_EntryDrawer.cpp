// The drawer's two text panes: the spot pane, whose lines fill the QSO form and tune the active
// transceiver when selected, and the digital pane, whose selected word becomes the call.
#include "logbook/app/WinMain.h"
#include "logbook/app/WinMain_EntrySupport.h"

#include "logbook/rig/TRCVR_Tune.h"

#include <QTextBlock>
#include <QTextCursor>

using namespace entry;

void WinMain_Entry::AddText(const QString& text, const QColor& colour) {
    const QColor c = colour.isValid() && colour.rgb() != qRgb(0, 0, 0) ? colour : theApp().ClusterTextColour;
    QTextCharFormat format;
    format.setForeground(c);
    // The text's own line breaks become the pane's lines; the pane keeps the newest of them.
    TextDX->append(text, format);
}

void WinMain_Entry::BevelRTTY_Action() {
    TextRTTY->setVisible(TextRTTY->isHidden());
    BevelRTTY->setText(BevelRTTY->text() == QLatin1String("DX") ? QStringLiteral("Digi")
                                                                : QStringLiteral("DX"));
    w().repaint();
}

namespace {

// Where a word of a line lies: from `start`, `length` characters.
struct Word {
    qsizetype start = 0, length = 0;
    QString in(const QString& line) const { return line.mid(start, length); }
};

// The blank-separated word from `at` on (blanks before it skipped); `at` moves behind it.
Word nextWord(const QString& line, qsizetype& at) {
    while (at < line.size() && line[at] == u' ')
        ++at;
    Word w{at, 0};
    while (at < line.size() && line[at] != u' ')
        ++at;
    w.length = at - w.start;
    return w;
}

// The number a word begins with, as it is written (digits with at most one point).
QString numberText(const QString& word) {
    qsizetype end = 0;
    bool point = false;
    while (end < word.size() && (word[end].isDigit() || (word[end] == u'.' && !point))) {
        if (word[end] == u'.') point = true;
        ++end;
    }
    return word.left(end);
}

} // namespace

void WinMain_Entry::TextDX_SelChange() {
    const QTextCursor sel = TextDX->textCursor();
    const int length = sel.selectionEnd() - sel.selectionStart();
    if (length < 3 || w().QSOedit) return;
    const QTextBlock block = TextDX->document()->findBlock(sel.selectionStart());
    const QString line = block.text();
    qsizetype at = 0;
    QString call = nextWord(line, at).in(line);
    if (call.endsWith(QLatin1Char('.'))) call.chop(1);
    // The line's own frequency, as it is written: a double click selects only a part of
    // "10104.7", and the other words of the line are no frequency at all.
    const Word frequency = nextWord(line, at);
    const QString qrgText = numberText(frequency.in(line));
    const double kHz = ValueOf(qrgText);
    QString mode = nextWord(line, at).in(line);
    const QStringList tail = line.mid(at).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString iota = tail.size() == 2 ? tail.front() : QString();
    if (mode == QLatin1String("Phone"))
        mode = QStringLiteral("SSB");
    else if (mode == QLatin1String("Digi"))
        mode = QStringLiteral("RTTY");

    auto fill = [this, call, qrgText, mode, iota] {
        EditIota->setText(iota);
        EditQRG->setText(qrgText.isEmpty() ? QStringLiteral("0") : qrgText);
        EditMode->setText(mode);
        EditCall->setText(call);
        EditCallLostFocus();
        // The call's analysis puts the country's first reference into the IOTA field and the call
        // check's list of earlier QSOs empties it; the spot's own reference is the better one and
        // must not be lost to either.
        if (!iota.isEmpty()) EditIota->setText(iota);
        if (w().mark(QStringLiteral("LogSpeakcallcheckresults"))) CheckIfNew();
        if (EditMode->text() == QLatin1String("PSK")) EditMode->setText(QStringLiteral("PSK31"));
        QTextCursor c = TextDX->textCursor();
        c.clearSelection();
        TextDX->setTextCursor(c);
        EditNote->setFocus();
        EditNote->setCursorPosition(qMin(99, int(EditNote->text().size())));
    };
    // A selection in the line's frequency, or of another number above 100 kHz of the line (its
    // time), picks the spot on its frequency; one on the call fills the form only.
    const qsizetype from = sel.selectionStart() - block.position(),
                    to = sel.selectionEnd() - block.position();
    const bool onFrequency = from < frequency.start + frequency.length && to > frequency.start;
    if (kHz <= 100 || !(onFrequency || ValueOf(sel.selectedText()) > 100)) {
        fill();
        return;
    }
    const QString rigMode =
        mode == QLatin1String("SSB") ? (kHz < 10000 ? QStringLiteral("LSB") : QStringLiteral("USB")) : mode;
    // The line was taken apart before the tuning's pauses: spots appended meanwhile change nothing.
    TRCVR::Tune(kHz, rigMode, TRCVR::TuneFrom::Spot, fill);
}

void WinMain_Entry::TextRTTY_SelChange() {
    if (BevelRTTY->text() != QLatin1String("DX")) return;
    QString text = TextRTTY->textCursor().selectedText().toUpper();
    if (text.size() < 3 || text.size() > 14) return;
    text.remove(QLatin1Char('\''));
    text.remove(QChar(13));
    text.remove(QChar(10));
    // A selection across a paragraph break holds the paragraph separator.
    text.remove(QChar(0x2029));
    EditCall->setText(text);
    EditNote->setFocus();
    EditCallLostFocus();
}
