// The node's file form: reading its entries from the lines of a settings file and writing them
// back, one element per line, indented by tabs.
#include "common/prefs/plistDict.h"

#include "common/prefs/plist.h"
#include "common/prefs/plistReader.h"
#include "common/prefs/plistTypeNames.h"

namespace {

using namespace plistTypeNames;

bool same(QStringView a, QStringView b) {
    return plistSameKey(a, b);
}

bool startsWithCI(QStringView s, QStringView prefix) {
    return s.size() >= prefix.size() && plistSameKey(s.left(prefix.size()), prefix);
}

bool endsWithCI(QStringView s, QStringView suffix) {
    return s.size() >= suffix.size() && plistSameKey(s.right(suffix.size()), suffix);
}

// Position of `needle` in `hay` (letter case ignored), or -1. Every needle here starts with "<".
qsizetype findCI(QStringView hay, QStringView needle) {
    const qsizetype n = needle.size();
    if (n == 0) return 0;
    const QChar first = needle.at(0);
    for (qsizetype p = hay.indexOf(first); p >= 0 && p + n <= hay.size(); p = hay.indexOf(first, p + 1))
        if (plistSameKey(hay.mid(p, n), needle)) return p;
    return -1;
}

// Type names come in a handful of spellings: share their texts instead of allocating each.
QString typeName(QStringView v) {
    for (const QString* t : {&kString, &kInteger, &kReal, &kBoolean, &kDate, &kData, &kDict, &kArray})
        if (v == *t) return *t;
    return v.toString();
}

// `v` less its leading blanks and control characters.
QStringView trimmedLeft(QStringView v) {
    qsizetype i = 0;
    while (i < v.size() && (v.at(i).unicode() <= ' ' || v.at(i).isSpace()))
        ++i;
    return v.mid(i);
}

QString decoded(QStringView v) {
    if (!v.contains(QLatin1Char('&'))) return v.toString();
    return plistDict::CodeToBrackets(v.toString());
}

void appendTabs(QString& out, int depth) {
    static const QString tabs(64, QLatin1Char('\t'));
    for (; depth > 64; depth -= 64)
        out += tabs;
    if (depth > 0) out += QStringView(tabs).left(depth);
}

// How much of a value is written as character references besides "&", "<" and ">".
enum class Escape {
    Brackets,   // nothing more
    LineBreaks, // carriage returns and line feeds: the file is read line by line, and a value spread
                // over lines comes back changed (each line end read as a carriage return, one more
                // after the last line, leading tabs of a line dropped)
    Layout,     // also control characters and blanks at the value's ends: a data value stands on
                // a line of its own, whose leading control characters and surrounding blanks are
                // layout
};

// Appends `v` with "&", "<" and ">" written as entities, in runs between them, and what `escape`
// names as character references.
void appendValue(QString& out, const QString& v, Escape escape = Escape::Brackets) {
    const QChar* d = v.constData();
    const qsizetype n = v.size();
    // The characters [lead, trail) are not at an end that the reader takes for layout.
    qsizetype lead = 0, trail = n;
    if (escape == Escape::Layout) {
        while (lead < n && (d[lead].unicode() < 32 || d[lead].isSpace()))
            ++lead;
        while (trail > lead && (d[trail - 1].unicode() < 32 || d[trail - 1].isSpace()))
            --trail;
    }
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        QStringView code;
        switch (c) {
        case '&':
            code = u"&amp;";
            break;
        case '<':
            code = u"&lt;";
            break;
        case '>':
            code = u"&gt;";
            break;
        case '\r':
            if (escape != Escape::Brackets) code = u"&#13;";
            break;
        case '\n':
            if (escape != Escape::Brackets) code = u"&#10;";
            break;
        default:
            break;
        }
        const bool layout = code.isNull() && (i < lead || i >= trail);
        if (code.isNull() && !layout) continue;
        out += QStringView(d + run, i - run);
        if (layout)
            out += QStringLiteral("&#%1;").arg(int(c));
        else
            out += code;
        run = i + 1;
    }
    if (run == 0)
        out += v;
    else
        out += QStringView(d + run, n - run);
}

// The character of a reference "&#NN;" or "&#xHH;" at the start of `s`, and the reference's length;
// 0 when `s` starts with none (or one of no character a text can hold).
qsizetype characterReference(QStringView s, char32_t& c) {
    if (s.size() < 4 || s.at(0) != QLatin1Char('&') || s.at(1) != QLatin1Char('#')) return 0;
    const bool hex = s.at(2) == QLatin1Char('x') || s.at(2) == QLatin1Char('X');
    qsizetype i = hex ? 3 : 2;
    const qsizetype digitsFrom = i;
    char32_t v = 0;
    for (; i < s.size() && i - digitsFrom < 8; ++i) {
        const char16_t ch = s.at(i).unicode();
        int digit = -1;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (hex && ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (hex && ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        if (digit < 0) break;
        v = v * (hex ? 16 : 10) + char32_t(digit);
    }
    if (i == digitsFrom || i >= s.size() || s.at(i) != QLatin1Char(';')) return 0;
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    c = v;
    return i + 1;
}

enum class Kind { Dict, Array, Boolean, Data, Scalar };

// What a type name is written as; the length picks the one name it can be.
Kind kindOf(const QString& t) {
    switch (t.size()) {
    case 4:
        return same(t, kDict) ? Kind::Dict : same(t, kData) ? Kind::Data : Kind::Scalar;
    case 5:
        return same(t, kArray) ? Kind::Array : Kind::Scalar;
    case 7:
        return same(t, kBoolean) ? Kind::Boolean : Kind::Scalar;
    default:
        return Kind::Scalar;
    }
}

} // namespace

QString plistDict::StripAll(const QString& text) {
    qsizetype s = 0;
    while (s < text.size() && text.at(s).unicode() < 32)
        ++s;
    return text.mid(s);
}

QString plistDict::BracketsToCode(const QString& text) {
    QString s;
    appendValue(s, text);
    return s;
}

// One pass over the text, so that each entity is decoded exactly once ("&amp;lt;" gives "&lt;").
QString plistDict::CodeToBrackets(const QString& text) {
    const QStringView t(text);
    QString s;
    s.reserve(text.size());
    qsizetype run = 0;
    for (qsizetype i = t.indexOf(QLatin1Char('&')); i >= 0; i = t.indexOf(QLatin1Char('&'), i)) {
        const QStringView at = t.sliced(i);
        QStringView with;
        qsizetype length = 0;
        char32_t c = 0;
        if (at.startsWith(u"&lt;")) {
            with = u"<", length = 4;
        } else if (at.startsWith(u"&gt;")) {
            with = u">", length = 4;
        } else if (at.startsWith(u"&amp;")) {
            with = u"&", length = 5;
        } else if ((length = characterReference(at, c)) == 0) {
            ++i;
            continue;
        }
        s += t.sliced(run, i - run);
        if (with.isNull())
            s += QStringView(QChar::fromUcs4(c));
        else
            s += with;
        i += length;
        run = i;
    }
    if (run == 0) return text;
    s += t.sliced(run);
    return s;
}

void plistDict::Load(plistReader* stream, const QString& nodeName, bool array, const plistNode& parentNode,
                     plist* owner, bool read) {
    values.clear();
    types.clear();
    children.assign(1, nullptr);
    childrenNames = QStringList(QString());
    childIndex_.clear();
    name = nodeName;
    parent = parentNode;
    isArray = array;
    indexOf = -1;
    if (parentNode)
        rootClass = parentNode->rootClass;
    else if (owner)
        rootClass = owner->self_;
    if (!read || !stream) return;
    readEntries(*stream);
}

void plistDict::readEntries(plistReader& in) {
    const QString closing = isArray ? QStringLiteral("</array>") : QStringLiteral("</dict>");
    QString key;
    bool haveKey = false;     // a key was read that no entry has taken yet
    bool keyHasChild = false; // the last entry was a child under `key`
    bool open = false;        // a value spans lines
    bool discard = false;     // the open value has no place in the node: it is read past
    QString openType;
    QString closeTag; // "</" + openType + ">"
    QString value;
    auto store = [&](QStringView v) {
        if (!discard) values.insert(key, decoded(v));
    };
    // Where an entry that begins here goes: the next element number in an array, the key just
    // read in a dictionary. An entry without a key of its own has no place; it is read past and
    // the file counts as damaged. Older files give the children of a repeated key one key line.
    auto beginEntry = [&](bool child) {
        if (isArray) {
            key = QString::number(++indexOf);
            return true;
        }
        const bool fresh = haveKey;
        haveKey = false;
        const bool again = keyHasChild && child;
        keyHasChild = child;
        if (fresh || again) return true;
        in.noteDamage(QStringLiteral("an entry without its key"));
        return false;
    };
    // Stores the type of the entry just begun. A key the node holds already keeps two children
    // both; anything else replaces what the key held.
    auto setType = [&](const QString& type, bool child) {
        QString had;
        if (types.replace(key, type, had) && !(child && (same(had, kDict) || same(had, kArray))))
            in.noteDamage(QStringLiteral("the key \"") + key + QStringLiteral("\" twice"));
    };
    auto takeKey = [&](const QString& k) {
        if (isArray) {
            in.noteDamage(QStringLiteral("a key inside an array"));
            return;
        }
        if (haveKey) in.noteDamage(QStringLiteral("the key \"") + key + QStringLiteral("\" without a value"));
        key = k;
        haveKey = true;
        keyHasChild = false;
    };

    bool ended = false; // the node's closing tag was read
    QStringView f;
    while (in.next(f)) {
        // Indentation with blanks, and blanks between the elements of a line, are layout.
        const QStringView g = open ? f : trimmedLeft(f);
        if (startsWithCI(g, u"<key>")) {
            QStringView k = g.mid(5);
            if (endsWithCI(k, u"</key>")) { // the common case: the key's line ends with it
                k.chop(6);
            } else if (const qsizetype end = findCI(k, u"</key>"); end >= 0) {
                in.pushBack(trimmedLeft(k.mid(end + 6)));
                k = k.left(end);
            }
            takeKey(decoded(k));
            continue;
        }
        const bool closes = open || (g.size() > 1 && g.at(1) == QLatin1Char('/'));
        if (closes && (open ? same(f.trimmed(), closing) : startsWithCI(g, closing))) {
            if (!open) in.pushBack(trimmedLeft(g.mid(closing.size())));
            ended = true;
            break;
        }
        if (open && same(f.trimmed(), closeTag)) { // the closing tag on a line of its own
            store(value == QLatin1String("\r") ? QStringView() : QStringView(value));
            open = false;
            continue;
        }
        if (open) {
            const qsizetype end = findCI(f, closeTag);
            const QStringView piece = end >= 0 ? f.left(end) : f;
            if (same(openType, kData)) {
                value += piece.trimmed(); // blanks around base64 lines are layout
            } else {
                value += piece;
                value += QLatin1Char('\r');
            }
            if (end >= 0) {
                store(value);
                open = false;
                in.pushBack(trimmedLeft(f.mid(end + closeTag.size())));
            }
            continue;
        }
        const qsizetype gt = g.indexOf(QLatin1Char('>'));
        if (!g.startsWith(QLatin1Char('<')) || gt < 0) {
            if (!g.trimmed().isEmpty())
                in.noteDamage(QStringLiteral("text outside the elements: ") + g.toString());
            continue;
        }
        QStringView tag = g.mid(1, gt - 1);
        const QStringView rest = trimmedLeft(g.mid(gt + 1));
        if (tag.startsWith(QLatin1Char('/'))) {
            if (!(haveKey && same(tag.mid(1), u"key"))) { // "<key></key>" comes in two fragments
                in.noteDamage(QStringLiteral("a closing tag out of place: ") + g.left(gt + 1).toString());
            }
            in.pushBack(rest);
            continue;
        }
        if (tag.startsWith(QLatin1Char('?')) || tag.startsWith(QLatin1Char('!'))) {
            in.noteDamage(QStringLiteral("a comment or instruction: ") + g.toString());
            continue;
        }
        // A trailing "/" marks an empty element.
        const bool empty = tag.endsWith(QLatin1Char('/'));
        if (empty) tag.chop(1);
        for (qsizetype i = 0; i < tag.size(); ++i)
            if (tag.at(i).isSpace()) {
                in.noteDamage(QStringLiteral("attributes: ") + g.left(gt + 1).toString());
                tag = tag.left(i); // attributes are not part of this format
                break;
            }
        // A name the file could not give back as this element: a "/" inside it ("<false//>"), or
        // a key's name for a value ("<key id=...>"), which the next load would read as a key.
        if (tag.isEmpty() || tag.contains(QLatin1Char('<')) || tag.contains(QLatin1Char('/')) ||
            (!empty && same(tag, u"key"))) {
            in.noteDamage(QStringLiteral("a damaged element: ") + g.toString());
            continue;
        }
        if (empty && (same(tag, u"true") || same(tag, u"false"))) {
            if (beginEntry(false)) {
                setType(kBoolean, false);
                values.insert(key, same(tag, u"true") ? kTrue : kFalse);
            }
            in.pushBack(rest);
            continue;
        }
        if (empty && same(tag, u"key")) { // the empty key
            takeKey(QString());
            in.pushBack(rest);
            continue;
        }
        const QString type = typeName(tag);
        const bool isDict = same(type, kDict);
        const bool child = isDict || same(type, kArray);
        const bool placed = beginEntry(child);
        if (child) {
            plistNode c;
            if (placed) {
                setType(type, true);
                c = makeChild(key, !isDict);
            } else {
                c = std::make_shared<plistDict>(); // read past, into a node that belongs to nothing
            }
            in.pushBack(rest);
            if (++in.depth > plistReader::kMaxDepth)
                in.abandoned = true;
            else
                c->Load(&in, key, !isDict, shared_from_this(), nullptr, !empty);
            --in.depth;
            continue;
        }
        discard = !placed;
        if (placed) setType(type, false);
        if (empty) {
            store(QStringView());
            in.pushBack(rest);
            continue;
        }
        const QStringView after = g.mid(gt + 1);
        const qsizetype end = after.indexOf(QStringView(u"</"), 0);
        qsizetype close = -1;
        for (qsizetype p = end; p >= 0; p = after.indexOf(QStringView(u"</"), p + 1))
            if (startsWithCI(after.mid(p + 2), type)) {
                close = p;
                break;
            }
        if (close >= 0) {
            store(after.left(close));
            const qsizetype tagEnd = close + 2 + type.size(); // where the closing tag's ">" stands
            if (after.size() > tagEnd + 1 ||
                (after.size() == tagEnd + 1 && after.at(tagEnd) != QLatin1Char('>'))) {
                const qsizetype e = after.indexOf(QLatin1Char('>'), close);
                if (e >= 0) in.pushBack(trimmedLeft(after.mid(e + 1)));
            }
            continue;
        }
        open = true;
        openType = type;
        closeTag = QStringLiteral("</") + type + QLatin1Char('>');
        if (after.contains(QLatin1Char('>'))) {
            in.noteDamage(QStringLiteral("a damaged value under \"") + key + QLatin1Char('"'));
            value = same(type, kData) ? QString() : QStringLiteral("\r");
        } else if (same(type, kData)) {
            value = after.trimmed().toString();
        } else {
            value = after.toString();
            value += QLatin1Char('\r');
        }
    }
    // A value still open where the file or the node ended keeps what was read of it.
    if (open) {
        store(value);
        in.noteDamage(QStringLiteral("a value cut off under \"") + key + QLatin1Char('"'));
    }
    if (haveKey) in.noteDamage(QStringLiteral("the key \"") + key + QStringLiteral("\" without a value"));
    if (!ended && !in.abandoned) in.noteDamage(QStringLiteral("the file ends early"));
}

void plistDict::Write(QString& out, qint32 depth) const {
    int nextValue = 0; // values and children mostly stand in the order of the keys
    int nextChild = 0;
    for (int p = 0; p < types.count(); ++p) {
        const QString& key = types.keyAt(p);
        const QString& type = types.valueAt(p);
        auto keyLine = [&](const QString& k) {
            if (isArray) return;
            appendTabs(out, depth);
            out += QStringView(u"<key>");
            appendValue(out, k, Escape::LineBreaks);
            out += QStringView(u"</key>\n");
        };
        const Kind kind = kindOf(type);
        const bool isDict = kind == Kind::Dict;
        if (isDict || kind == Kind::Array) {
            const int ci = childIndex_.findNear(key, nextChild);
            const std::vector<int>* pos =
                ci >= 0 && !childIndex_.valueAt(ci).empty() ? &childIndex_.valueAt(ci) : nullptr;
            nextChild = ci + 1;
            if (!pos) {
                keyLine(key);
                appendTabs(out, depth);
                out += isDict ? QStringView(u"<dict/>\n") : QStringView(u"<array/>\n");
                continue;
            }
            // A key that a file held twice keeps each child, each with its key line, as the
            // child's own kind and spelling.
            for (const int c : *pos) {
                const plistDict& node = *children[size_t(c)];
                const QStringView tag = node.isArray ? QStringView(u"array") : QStringView(u"dict");
                keyLine(node.name);
                appendTabs(out, depth);
                out += QLatin1Char('<');
                out += tag;
                if (node.count() == 0) {
                    out += QStringView(u"/>\n");
                    continue;
                }
                out += QStringView(u">\n");
                node.Write(out, depth + 1);
                appendTabs(out, depth);
                out += QStringView(u"</");
                out += tag;
                out += QStringView(u">\n");
            }
            continue;
        }
        keyLine(key);
        const int v = values.findNear(key, nextValue);
        if (v >= 0) nextValue = v + 1;
        const QString text = v >= 0 ? values.valueAt(v) : QString();
        appendTabs(out, depth);
        if (kind == Kind::Boolean) {
            out += same(text, kTrue) ? QStringView(u"<true/>\n") : QStringView(u"<false/>\n");
        } else if (kind == Kind::Data) {
            out += QStringView(u"<data>\n");
            appendTabs(out, depth);
            appendValue(out, text, Escape::Layout);
            out += QLatin1Char('\n');
            appendTabs(out, depth);
            out += QStringView(u"</data>\n");
        } else {
            out += QLatin1Char('<');
            out += type;
            out += QLatin1Char('>');
            appendValue(out, text, Escape::LineBreaks);
            out += QStringView(u"</");
            out += type;
            out += QStringView(u">\n");
        }
    }
}
