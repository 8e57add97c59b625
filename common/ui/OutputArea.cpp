#include "common/ui/OutputArea.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVarLengthArray>

#include <algorithm>

OutputArea::OutputArea(QWidget* parent)
    : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &OutputArea::userScrolled);
    connect(bar, &QScrollBar::rangeChanged, this, &OutputArea::rangeChanged);
}

void OutputArea::setLineCap(int lines) {
    cap_ = qMax(0, lines);
    // The area keeps its cap itself (dropFrontLines), not by the document's own: that one walks
    // the dropped lines with a cursor that lays out each on its way out.
    document()->setMaximumBlockCount(0);
    appending_ = true;
    if (cap_ > 0) dropFrontLines(document()->blockCount() - cap_);
    appending_ = false;
}

void OutputArea::userScrolled(int value) {
    if (appending_) return;
    follow_ = value >= verticalScrollBar()->maximum();
}

void OutputArea::rangeChanged() {
    // An append scrolls once, when its lines are in and the cap has dropped the oldest.
    if (appending_) return;
    if (follow_) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void OutputArea::append(const QString& text, const QTextCharFormat& format) {
    const Piece piece{text, format};
    append(&piece, 1);
}

void OutputArea::append(const Piece* pieces, qsizetype count) {
    if (std::all_of(pieces, pieces + count, [](const Piece& p) { return p.text.isEmpty(); })) return;
    // An area still holding lines at a batch's end (its turn to put them in not come yet) holds
    // these behind them, so they keep their order.
    if (depth_ > 0 || !held_.empty()) {
        if (held_.empty()) holding_.emplace_back(this);
        held_.insert(held_.end(), pieces, pieces + count);
        return;
    }
    put(pieces, count);
}

OutputArea::Batch::~Batch() {
    if (--depth_ > 0) return;
    // Read by index: a slot run while an area puts its pieces in may open and end a batch of its
    // own, which works the list off and empties it.
    for (std::size_t i = 0; i < holding_.size(); ++i)
        if (OutputArea* area = holding_[i]) area->putHeld();
    holding_.clear();
}

void OutputArea::putHeld() {
    const std::vector<Piece> pieces = std::move(held_);
    held_.clear();
    if (!pieces.empty()) put(pieces.data(), qsizetype(pieces.size()));
}

void OutputArea::put(const Piece* pieces, qsizetype count) {
    QScrollBar* bar = verticalScrollBar();
    const int place = bar->value();
    const int blocksBefore = document()->blockCount();
    // The cluster's carriage returns end lines like line feeds.
    QVarLengthArray<QString, 8> texts;
    int newLines = 0;
    for (qsizetype i = 0; i < count; ++i) {
        QString t = pieces[i].text;
        if (t.contains(u'\r')) t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        newLines += int(t.count(u'\n'));
        texts.push_back(std::move(t));
    }
    appending_ = true;
    QTextCursor c(document());
    // Inside one edit the cursor lays nothing out (a move to the end would first lay out the block
    // it starts in, the first), and the document is laid out and its size told once, when the edit
    // ends.
    c.beginEditBlock();
    c.setPosition(document()->characterCount() - 1);
    for (qsizetype i = 0; i < count; ++i)
        if (!texts[i].isEmpty()) c.insertText(texts[i], pieces[i].format);
    if (characterCap_ > 0) {
        const int excess = document()->characterCount() - 1 - characterCap_;
        if (excess > 0) {
            QTextCursor front(document());
            front.setPosition(excess, QTextCursor::KeepAnchor);
            front.removeSelectedText();
        }
    }
    c.endEditBlock();
    if (cap_ > 0) dropFrontLines(document()->blockCount() - cap_);
    // Lines the cap dropped above the operator's place: the place moves up by as many, so the
    // lines they read stay where they are.
    const int dropped = blocksBefore + newLines - document()->blockCount();
    if (follow_)
        bar->setValue(bar->maximum());
    else if (dropped > 0)
        bar->setValue(qMax(0, place - dropped));
    appending_ = false;
}

void OutputArea::dropFrontLines(int lines) {
    // In an edit of its own, after the new lines are in: a listener is told what came, then what
    // went, each as a change of its own (a drop inside the append's edit would tell the whole text
    // as changed). The last line always stays.
    lines = qMin(lines, document()->blockCount() - 1);
    if (lines <= 0) return;
    const QTextBlock keep = document()->findBlockByNumber(lines);
    QTextCursor front(document());
    front.beginEditBlock();
    front.setPosition(keep.position(), QTextCursor::KeepAnchor);
    // As the document's cap does it: the line that becomes the first keeps its own line format.
    const QTextCharFormat first = keep.charFormat();
    front.removeSelectedText();
    front.setBlockCharFormat(first);
    front.endEditBlock();
}

void OutputArea::clearLines() {
    held_.clear();
    appending_ = true;
    clear();
    appending_ = false;
    follow_ = true;
}

void OutputArea::scrollToEnd() {
    follow_ = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void OutputArea::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::MoveToEndOfDocument) ||
        (e->key() == Qt::Key_End && (e->modifiers() & Qt::ControlModifier))) {
        scrollToEnd();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::MoveToStartOfDocument) ||
        (e->key() == Qt::Key_Home && (e->modifiers() & Qt::ControlModifier))) {
        verticalScrollBar()->setValue(0);
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void OutputArea::resizeEvent(QResizeEvent* e) {
    const bool follow = follow_;
    QPlainTextEdit::resizeEvent(e);
    // A taller or narrower view changes the scroll range: a following area stays at the end.
    follow_ = follow;
    if (follow_) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
