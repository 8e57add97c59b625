// The head of an XML settings file: whether a save may write it back as it was read.
#include "common/prefs/plistHead.h"

#include <QSet>

namespace {

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_' || c == u':';
}

bool isNameChar(QChar c) {
    return isNameStart(c) || c.isDigit() || c.isMark() || c == u'-' || c == u'.' || c.unicode() == 0xB7;
}

// A character XML allows in a document.
bool isXmlChar(QChar c, QChar next, QChar previous) {
    const char16_t u = c.unicode();
    if (u < 0x20) return u == u'\t' || u == u'\n' || u == u'\r';
    if (c.isHighSurrogate()) return next.isLowSurrogate();
    if (c.isLowSurrogate()) return previous.isHighSurrogate();
    return u != 0xFFFE && u != 0xFFFF;
}

// A cursor over the head's text, each step taking one production of XML's prolog or failing.
class Scan {
public:
    explicit Scan(QStringView text)
        : t_(text) {}

    bool atEnd() const { return i_ >= t_.size(); }
    bool at(QLatin1StringView s) const { return t_.mid(i_).startsWith(s); }
    bool take(QLatin1StringView s) {
        if (!at(s)) return false;
        i_ += s.size();
        return true;
    }
    bool spaces() {
        const qsizetype from = i_;
        while (!atEnd() && isSpace(t_[i_]))
            ++i_;
        return i_ > from;
    }
    bool name(QStringView* taken = nullptr) {
        const qsizetype from = i_;
        if (atEnd() || !isNameStart(t_[i_])) return false;
        while (!atEnd() && isNameChar(t_[i_]))
            ++i_;
        if (taken) *taken = t_.mid(from, i_ - from);
        return true;
    }
    bool equals() {
        spaces();
        if (!take(QLatin1StringView("="))) return false;
        spaces();
        return true;
    }
    // A quoted literal; its text without the quotes in `value`.
    bool quoted(QStringView* value) {
        if (atEnd() || (t_[i_] != u'"' && t_[i_] != u'\'')) return false;
        const qsizetype end = t_.indexOf(t_[i_], i_ + 1);
        if (end < 0) return false;
        *value = t_.mid(i_ + 1, end - i_ - 1);
        i_ = end + 1;
        return true;
    }

    // "<?xml" and a blank (a processing instruction's target may begin with the letters "xml").
    bool atDeclaration() const {
        return at(QLatin1StringView("<?xml")) && i_ + 5 < t_.size() && isSpace(t_[i_ + 5]);
    }
    // "<?xml" version, encoding and standalone "?>", where it stands; the encoding's name, if it
    // names one, in `encoding` (a view into the text).
    bool declaration(QStringView* encoding = nullptr) {
        if (!take(QLatin1StringView("<?xml")) || !spaces()) return false;
        QStringView v;
        if (!take(QLatin1StringView("version")) || !equals() || !quoted(&v) || !isVersion(v)) return false;
        bool space = spaces();
        if (space && take(QLatin1StringView("encoding"))) {
            if (!equals() || !quoted(&v) || !isEncodingName(v)) return false;
            if (encoding) *encoding = v;
            space = spaces();
        }
        if (space && take(QLatin1StringView("standalone"))) {
            if (!equals() || !quoted(&v) || (v != u"yes" && v != u"no")) return false;
            spaces();
        }
        return take(QLatin1StringView("?>"));
    }
    // Blanks, comments and processing instructions, as many as there are; false on a damaged one.
    bool misc() {
        for (;;) {
            if (spaces()) continue;
            if (at(QLatin1StringView("<!--"))) {
                if (!comment()) return false;
            } else if (at(QLatin1StringView("<?"))) {
                if (!instruction()) return false;
            } else {
                return true;
            }
        }
    }
    // "<!DOCTYPE" name and its external identifier, without an internal subset.
    bool doctype() {
        if (!take(QLatin1StringView("<!DOCTYPE")) || !spaces() || !name()) return false;
        const bool space = spaces();
        QStringView v;
        if (space && take(QLatin1StringView("SYSTEM"))) {
            if (!spaces() || !quoted(&v)) return false;
        } else if (space && take(QLatin1StringView("PUBLIC"))) {
            if (!spaces() || !quoted(&v) || !isPublicId(v) || !spaces() || !quoted(&v)) return false;
        }
        spaces();
        return take(QLatin1StringView(">"));
    }
    // The root's start tag "<plist" with well-formed attributes, each named once.
    bool plistTag() {
        if (!take(QLatin1StringView("<plist"))) return false;
        QSet<QStringView> names;
        for (;;) {
            const bool space = spaces();
            if (take(QLatin1StringView(">"))) return true;
            QStringView n, v;
            if (!space || !name(&n) || names.contains(n) || !equals() || !quoted(&v) || !isAttributeValue(v))
                return false;
            names.insert(n);
        }
    }

private:
    bool comment() {
        i_ += 4;
        const qsizetype end = t_.indexOf(u"--", i_);
        if (end < 0 || !t_.mid(end).startsWith(u"-->")) return false;
        i_ = end + 3;
        return true;
    }
    bool instruction() {
        i_ += 2;
        QStringView target;
        if (!name(&target) || target.compare(u"xml", Qt::CaseInsensitive) == 0) return false;
        if (take(QLatin1StringView("?>"))) return true;
        if (!spaces()) return false;
        const qsizetype end = t_.indexOf(u"?>", i_);
        if (end < 0) return false;
        i_ = end + 2;
        return true;
    }
    static bool isVersion(QStringView v) {
        if (v.size() < 3 || !v.startsWith(u"1.")) return false;
        for (QChar c : v.mid(2))
            if (!c.isDigit() || c.unicode() > 0x7F) return false;
        return true;
    }
    static bool isEncodingName(QStringView v) {
        if (v.isEmpty() || v[0].unicode() > 0x7F || !v[0].isLetter()) return false;
        for (QChar c : v)
            if (c.unicode() > 0x7F || !(c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'-'))
                return false;
        return true;
    }
    static bool isPublicId(QStringView v) {
        static const QLatin1StringView punctuation(" \r\n-'()+,./:=?;!*#@$_%");
        for (QChar c : v)
            if (c.unicode() > 0x7F || !(c.isLetterOrNumber() || punctuation.contains(c))) return false;
        return true;
    }
    // The digits of "&#...;" or "&#x...;", naming a character XML allows.
    static bool isCharacterReference(QStringView digits) {
        const int base = digits.startsWith(u'x') ? 16 : 10;
        if (base == 16) digits = digits.mid(1);
        if (digits.isEmpty() || digits.size() > 8) return false;
        char32_t code = 0;
        for (QChar c : digits) {
            const char16_t u = c.unicode();
            const int d = u >= u'0' && u <= u'9'   ? u - u'0'
                          : u >= u'a' && u <= u'f' ? u - u'a' + 10
                          : u >= u'A' && u <= u'F' ? u - u'A' + 10
                                                   : -1;
            if (d < 0 || d >= base) return false;
            code = code * char32_t(base) + char32_t(d);
        }
        return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
               (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
    }
    // No "<", and "&" only as a character reference or one of the five entities XML defines.
    static bool isAttributeValue(QStringView v) {
        for (qsizetype i = 0; i < v.size(); ++i) {
            if (v[i] == u'<') return false;
            if (v[i] != u'&') continue;
            const qsizetype end = v.indexOf(u';', i);
            if (end < 0) return false;
            const QStringView ref = v.mid(i + 1, end - i - 1);
            const bool ok = ref.startsWith(u'#') ? isCharacterReference(ref.mid(1))
                                                 : ref == u"amp" || ref == u"lt" || ref == u"gt" ||
                                                       ref == u"quot" || ref == u"apos";
            if (!ok) return false;
            i = end;
        }
        return true;
    }

    QStringView t_;
    qsizetype i_ = 0;
};

} // namespace

QString plistHeadEncoding(QStringView text) {
    Scan s(text);
    QStringView encoding;
    if (!s.atDeclaration() || !s.declaration(&encoding)) return QString();
    return encoding.toString();
}

bool plistHeadDeclareUtf8(QStringList& lines) {
    const QString text = lines.join(QLatin1Char('\n'));
    Scan s(text);
    QStringView encoding;
    if (!s.atDeclaration() || !s.declaration(&encoding) || encoding.isEmpty()) return false;
    const qsizetype at = encoding.data() - text.constData();
    lines =
        (text.left(at) + QLatin1String("UTF-8") + text.mid(at + encoding.size())).split(QLatin1Char('\n'));
    return true;
}

bool plistHeadIsSound(const QStringList& lines) {
    if (lines.isEmpty()) return false;
    QStringView last(lines.last());
    while (!last.isEmpty() && (last.front() == u' ' || last.front() == u'\t'))
        last = last.mid(1);
    while (!last.isEmpty() && (last.back() == u' ' || last.back() == u'\t'))
        last.chop(1);
    if (last != u"<dict>") return false;

    const QString text = lines.mid(0, lines.size() - 1).join(QLatin1Char('\n'));
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!isXmlChar(text[i], i + 1 < text.size() ? text[i + 1] : QChar(), i > 0 ? text[i - 1] : QChar()))
            return false;
    Scan s(text);
    QStringView encoding;
    if (s.atDeclaration() && !s.declaration(&encoding)) return false;
    // The file is written in UTF-8: a head that names another encoding would tell every other
    // reader to read it so.
    if (!encoding.isEmpty() && encoding.compare(u"UTF-8", Qt::CaseInsensitive) != 0) return false;
    if (!s.misc()) return false;
    if (s.at(QLatin1StringView("<!DOCTYPE")) && (!s.doctype() || !s.misc())) return false;
    return s.plistTag() && s.misc() && s.atEnd();
}
