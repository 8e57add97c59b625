#include "common/ui/OutputArea.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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
    if (follow_) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void OutputArea::append(const QString& text, const QTextCharFormat& format) {
    if (text.isEmpty()) return;
    QString t = text;
    if (t.contains(u'\r')) t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QScrollBar* bar = verticalScrollBar();
    const int place = bar->value();
    const int blocksBefore = document()->blockCount();
    const int newLines = int(t.count(u'\n'));
    appending_ = true;
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(t, format);
    if (characterCap_ > 0) {
        const int excess = document()->characterCount() - 1 - characterCap_;
        if (excess > 0) {
            QTextCursor front(document());
            front.setPosition(excess, QTextCursor::KeepAnchor);
            front.removeSelectedText();
        }
    }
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
