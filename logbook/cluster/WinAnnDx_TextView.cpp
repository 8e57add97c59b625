// WinAnnDx_TextView: the DX spot window's text view: appending coloured pieces, taking the spot of
// a selected line, and the spot history of the call under the pointer.
#include "logbook/cluster/WinAnnDx.h"

#include "logbook/app/App.h"
#include "logbook/cluster/SpotAnalysis.h"
#include "logbook/cluster/SpotTextView.h"
#include "logbook/cluster/SpotTuning.h"
#include "logbook/cluster/WinHelp.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QVarLengthArray>
#include "common/ui/OutputArea.h"

namespace {

// Pieces of the text view kept as data: a spot line comes in a handful of pieces.
constexpr qsizetype kPieces = qsizetype(WinAnnDx::kLines) * 8;

} // namespace

void WinAnnDx::AddText(const QString& text, const QColor& colour) {
    AddPieces({Piece{text, colour}});
}

void WinAnnDx::AddPieces(const std::vector<Piece>& pieces) {
    for (const Piece& p : pieces)
        EditOut << p.colour.name() + u':' + p.text;
    while (EditOut.size() > kPieces)
        EditOut.removeFirst();
    if (!EditOutView) return;
    App* app = App::instance();
    const QColor clusterText =
        app && app->ClusterTextColour.isValid() ? app->ClusterTextColour : QColor(Qt::black);
    QVarLengthArray<OutputArea::Piece, 8> shown;
    for (const Piece& p : pieces) {
        // Colour 0 is the cluster windows' text colour, never highlighted.
        const bool plain = !p.colour.isValid() || p.colour == QColor(Qt::black);
        QTextCharFormat f;
        f.setFontItalic(!plain && Style == 1);
        f.setFontWeight(!plain && Style == 2 ? QFont::Bold : QFont::Normal);
        f.setForeground(plain ? clusterText : p.colour);
        // The cluster's carriage returns end lines like line feeds.
        shown.push_back({p.text, f});
    }
    EditOutView->append(shown.constData(), shown.size());
}

void WinAnnDx::EditOut_SelChange() {
    // A selection made with the mouse is taken when the button is released, not at every step
    // of the drag.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) return;
    QTextCursor c = EditOutView->textCursor();
    if (!c.hasSelection()) return;
    const QTextBlock block = EditOutView->document()->findBlock(c.selectionStart());
    const QString line = block.text();
    QString selected = c.selectedText();
    selected.replace(QChar::ParagraphSeparator, u'\n');
    if (!SpotTuning::PickTextLine(line, selected, c.selectionStart() - block.position())) return;
    c.clearSelection();
    EditOutView->setTextCursor(c);
}

void WinAnnDx::EditOut_MouseMove(const QPoint& pos) {
    // The nearest caret position; the character under the pointer is the one before it when the
    // caret stands right of the pointer.
    QTextCursor c = EditOutView->cursorForPosition(pos);
    int at = c.positionInBlock();
    if (at > 0 && EditOutView->cursorRect(c).x() > pos.x()) --at;
    const QString word = SpotTextView::WordAt(c.block().text(), at);
    const QStringList lines = word.isEmpty() ? QStringList() : SpotTextView::History(ListDx, word);
    WinHelp::ShowOrClose(word, lines, WinHelp::Over::TextView, EditOutView->viewport()->mapToGlobal(pos));
}

void WinAnnDx::EditOut_MouseExit() {
    EditOutView->setToolTip(QString());
    WinHelp::CloseIfOpen();
}
