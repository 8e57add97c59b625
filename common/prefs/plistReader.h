#pragma once

#include <QString>
#include <QStringView>

// Reads the text of a settings file as the tree reader takes it: whole lines for the header, then
// fragments: each line less its leading control characters, cut wherever ">" is directly followed
// by "<". A line ends at a carriage return, a line feed, or the two together.
class plistReader {
public:
    explicit plistReader(QString text)
        : text_(std::move(text)) {}

    // The next whole line, as it stands; false at the end of the text.
    bool nextLine(QStringView& line) {
        if (pos_ >= text_.size()) return false;
        const QChar* d = text_.constData();
        const qsizetype n = text_.size();
        qsizetype e = pos_;
        while (e < n && d[e] != QLatin1Char('\r') && d[e] != QLatin1Char('\n'))
            ++e;
        line = QStringView(d + pos_, e - pos_);
        if (e < n && d[e] == QLatin1Char('\r') && e + 1 < n && d[e + 1] == QLatin1Char('\n'))
            e += 2;
        else if (e < n)
            e += 1;
        pos_ = e;
        return true;
    }

    // Where the next whole line starts in the text.
    qsizetype position() const { return pos_; }

    // The next fragment; false at the end of the text or once the reading was given up.
    bool next(QStringView& fragment) {
        if (abandoned) return false;
        if (!pending_.isNull()) {
            fragment = pending_;
            pending_ = QStringView();
            return true;
        }
        while (fragPos_ > line_.size()) {
            QStringView l;
            if (!nextLine(l)) return false;
            qsizetype s = 0;
            while (s < l.size() && l.at(s).unicode() < 32)
                ++s;
            line_ = l.mid(s);
            fragPos_ = 0;
        }
        const qsizetype start = fragPos_;
        const QChar* d = line_.data();
        const qsizetype n = line_.size();
        qsizetype j = start;
        while (j + 1 < n && !(d[j] == QLatin1Char('>') && d[j + 1] == QLatin1Char('<')))
            ++j;
        if (j + 1 < n) {
            fragment = line_.mid(start, j + 1 - start);
            fragPos_ = j + 1;
        } else {
            fragment = line_.mid(start);
            fragPos_ = n + 1; // this line is done
        }
        return true;
    }

    // Hands `rest` (what followed a complete element on its line, part of this reader's text) out
    // again as the next fragment.
    void pushBack(QStringView rest) { pending_ = rest.isEmpty() ? QStringView() : rest; }

    // Records what the tree reader passed over or merged: the file loads, but a save would not
    // give it back as it was. The first such thing is kept for the user's message.
    void noteDamage(const QString& what) {
        if (damage.isEmpty()) damage = what;
    }
    QString damage;

    // Nesting depth of the node being read; a deeper file than kMaxDepth is given up.
    int depth = 0;
    static constexpr int kMaxDepth = 400;
    bool abandoned = false;

private:
    QString text_;
    qsizetype pos_ = 0;
    QStringView line_;
    QStringView pending_;
    qsizetype fragPos_ = 1; // past the end of the empty line_: read a line first
};
