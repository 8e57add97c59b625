// The drawer's two text panes: the spot pane, whose lines fill the QSO form and tune the active
// transceiver when selected, and the digital pane, whose selected word becomes the call.
#include "logbook/app/WinMain.h"
#include "logbook/app/WinMain_EntrySupport.h"

#include "logbook/rig/TRCVR_Tune.h"

#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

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

void WinMain_Entry::TextDX_SelChange() {
    const QTextCursor sel = TextDX->textCursor();
    const int length = sel.selectionEnd() - sel.selectionStart();
    if (length < 3 || w().QSOedit) return;
    const QTextBlock block = TextDX->document()->findBlock(sel.selectionStart());
    QString rest = block.text().trimmed();
    auto take = [&rest]() {
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        QString word = blank < 0 ? rest : rest.left(blank);
        rest = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
        return word;
    };
    QString call = take();
    if (call.endsWith(QLatin1Char('.'))) call.chop(1);
    const QString qrgText = QString::number(qint64(std::llround(ValueOf(take()))));
    QString mode = take();
    const QStringList tail = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString iota = tail.size() == 2 ? tail.front() : QString();
    if (mode == QLatin1String("Phone"))
        mode = QStringLiteral("SSB");
    else if (mode == QLatin1String("Digi"))
        mode = QStringLiteral("RTTY");

    const double f = ValueOf(sel.selectedText());
    auto fill = [this, call, qrgText, mode, iota] {
        EditIota->setText(iota);
        EditQRG->setText(qrgText);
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
    if (f <= 100) {
        fill();
        return;
    }
    const QString rigMode =
        mode == QLatin1String("SSB") ? (f < 10000 ? QStringLiteral("LSB") : QStringLiteral("USB")) : mode;
    // The line was taken apart before the tuning's pauses: spots appended meanwhile change nothing.
    TRCVR::Tune(f, rigMode, TRCVR::TuneFrom::Spot, fill);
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
