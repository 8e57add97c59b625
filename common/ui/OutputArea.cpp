#include "common/ui/OutputArea.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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
    document()->setMaximumBlockCount(cap_);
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
    QScrollBar* bar = verticalScrollBar();
    const int place = bar->value();
    const int blocksBefore = document()->blockCount();
    int newLines = 0;
    appending_ = true;
    QTextCursor c(document());
    // Inside one edit the cursor lays nothing out (a move to the end would first lay out the block
    // it starts in, the first, new after every dropped line), and the document is laid out and its
    // size told once, when the edit ends.
    c.beginEditBlock();
    c.setPosition(document()->characterCount() - 1);
    for (qsizetype i = 0; i < count; ++i) {
        const QString& text = pieces[i].text;
        if (text.isEmpty()) continue;
        if (text.contains(u'\r')) {
            QString t = text;
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            newLines += int(t.count(u'\n'));
            c.insertText(t, pieces[i].format);
        } else {
            newLines += int(text.count(u'\n'));
            c.insertText(text, pieces[i].format);
        }
    }
    if (characterCap_ > 0) {
        const int excess = document()->characterCount() - 1 - characterCap_;
        if (excess > 0) {
            QTextCursor front(document());
            front.setPosition(excess, QTextCursor::KeepAnchor);
            front.removeSelectedText();
        }
    }
    c.endEditBlock();
    // Lines the cap dropped above the operator's place: the place moves up by as many, so the
    // lines they read stay where they are.
    const int dropped = blocksBefore + newLines - document()->blockCount();
    if (follow_)
        bar->setValue(bar->maximum());
    else if (dropped > 0)
        bar->setValue(qMax(0, place - dropped));
    appending_ = false;
}

void OutputArea::clearLines() {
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
