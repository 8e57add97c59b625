#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The lines of a text file taken a piece at a time, as the file is read, so that what is held
// does not grow with the file: each line without its line end ("\n" or "\r\n"), decoded as UTF-8.
// A line longer than kMostLineBytes keeps its first kMostLineBytes bytes (no line a reader looks
// for is that long); the rest of it is passed over as it comes.
class TextLines {
public:
    static constexpr qsizetype kMostLineBytes = 4096;

    // The next piece of the text.
    void add(QByteArrayView piece);
    // The next whole line of the pieces added; false when they hold none (yet).
    bool next(QString& line);
    // After the last piece: the text after the last line end, as a last line; false when there is
    // none.
    bool last(QString& line);

private:
    QByteArray buffer_; // the pieces from pos_ on
    qsizetype pos_ = 0; // where the next line starts in buffer_
    QByteArray head_;   // the start of an overlong line whose end has not come yet
    bool overlong_ = false;
};
