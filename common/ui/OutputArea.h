#pragma once

#include <QPlainTextEdit>
#include <QTextCharFormat>

#include <QPointer>

#include <initializer_list>
#include <vector>

// A read-only output area that keeps only its last lines: the terminals, the spot text views and
// the announcement windows. A plain-text view lays out only the lines it shows, so a line costs the
// same whether the area is empty or full (a rich-text view lays its whole document out again
// whenever the cap drops a line).
//
// It follows the newest line while the operator reads at the end; once they scroll up, the lines
// they look at stay in place (even while old ones are dropped above them) until they scroll back
// to the end or press Ctrl+End.
class OutputArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit OutputArea(QWidget* parent = nullptr);

    // Lines kept; older ones are dropped. 0 keeps every line.
    void setLineCap(int lines);
    int lineCap() const { return cap_; }
    // Characters kept (a monitor of raw traffic, whose lines may be endless); the oldest go, cut
    // at the front. 0 keeps every character.
    void setCharacterCap(int characters) { characterCap_ = qMax(0, characters); }
    int characterCap() const { return characterCap_; }

    // Appends `text` (its line ends are "\n", "\r\n" or "\r") at the end in `format`, by a cursor of
    // its own: the operator's selection and reading place stay.
    void append(const QString& text, const QTextCharFormat& format = QTextCharFormat());
    // Appends a line given in pieces of their own formats as one change: the line is laid out and
    // the view scrolled once, not once a piece.
    struct Piece {
        QString text;
        QTextCharFormat format;
    };
    void append(const Piece* pieces, qsizetype count);
    void append(std::initializer_list<Piece> pieces) { append(pieces.begin(), qsizetype(pieces.size())); }
    // Removes every line (those held for a batch too); the area follows the end again.
    void clearLines();

    // While one lives, what every area is given is held and put in when the last one ends: one
    // edit per area for all the lines of a reader's turn, so a line that a later one of the same
    // turn pushes out of sight is never laid out, and the cap, the size and the scroll bar are
    // worked out once. The text, its formats and its order are the same as line by line; only
    // the moment they appear moves to the turn's end.
    class Batch {
    public:
        Batch() { ++depth_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // True while the area shows its newest line as lines arrive.
    bool following() const { return follow_; }
    // Shows the newest line and follows again (Ctrl+End).
    void scrollToEnd();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void userScrolled(int value);
    void rangeChanged();
    void put(const Piece* pieces, qsizetype count);
    void putHeld();
    void dropFrontLines(int lines);

    static inline int depth_ = 0;
    // The areas holding pieces, in the order they were first given some.
    static inline std::vector<QPointer<OutputArea>> holding_;
    std::vector<Piece> held_;

    int cap_ = 0;
    int characterCap_ = 0;
    bool follow_ = true;
    bool appending_ = false;
};
