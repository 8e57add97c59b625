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

// Appends `v` with "&", "<" and ">" written as entities, in runs between them.
void appendValue(QString& out, const QString& v) {
    const QChar* d = v.constData();
    const qsizetype n = v.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c != '&' && c != '<' && c != '>') continue;
        out += QStringView(d + run, i - run);
        out += c == '&' ? QStringView(u"&amp;") : c == '<' ? QStringView(u"&lt;") : QStringView(u"&gt;");
        run = i + 1;
    }
    if (run == 0)
        out += v;
    else
        out += QStringView(d + run, n - run);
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

QString plistDict::CodeToBrackets(const QString& text) {
    QString s = text;
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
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
    bool open = false; // a value spans lines
    QString openType;
    QString closeTag; // "</" + openType + ">"
    QString value;
    auto store = [&](QStringView v) { values.insert(key, decoded(v)); };
    auto takeIndex = [&] {
        if (isArray) key = QString::number(++indexOf);
    };

    QStringView f;
    while (in.next(f)) {
        if (startsWithCI(f, u"<key>")) {
            QStringView k = f.mid(5);
            if (endsWithCI(k, u"</key>")) k.chop(6);
            key = decoded(k);
            continue;
        }
        if (same(f, closing)) break;
        if (open && !same(f, closeTag)) {
            const qsizetype end = findCI(f, closeTag);
            value += end >= 0 ? f.left(end) : f;
            if (!same(openType, kData)) value += QLatin1Char('\r');
            if (end >= 0) {
                store(value);
                open = false;
            }
            continue;
        }
        const qsizetype gt = f.indexOf(QLatin1Char('>'));
        if (gt < 0) continue; // blank line or stray text
        QStringView tag = f.left(gt);
        if (tag.startsWith(QLatin1Char('<'))) tag = tag.mid(1);
        if (same(tag, u"true/") || same(tag, u"false/")) {
            takeIndex();
            types.insert(key, kBoolean);
            values.insert(key, same(tag, u"true/") ? kTrue : kFalse);
            continue;
        }
        if (tag.startsWith(QLatin1Char('/'))) {
            const QStringView closed = tag.mid(1);
            if (open && (same(closed, openType) || same(closed, u"key"))) {
                store(value == QLatin1String("\r") ? QStringView() : QStringView(value));
                open = false;
            }
            continue; // any other closing tag is out of place: skipped
        }
        if (tag.startsWith(QLatin1Char('?')) || tag.startsWith(QLatin1Char('!')))
            continue; // processing instruction or comment
        for (qsizetype i = 0; i < tag.size(); ++i)
            if (tag.at(i).isSpace()) {
                tag = tag.left(i); // attributes are not part of this format
                break;
            }
        if (tag.contains(QLatin1Char('<'))) continue;
        const bool empty = tag.endsWith(QLatin1Char('/'));
        if (empty) tag.chop(1);
        if (tag.isEmpty()) continue;
        takeIndex();
        const QString type = typeName(tag);
        types.insert(key, type);
        const bool isDict = same(type, kDict);
        if (isDict || same(type, kArray)) {
            const plistNode c = makeChild(key, !isDict);
            if (++in.depth > plistReader::kMaxDepth)
                in.abandoned = true;
            else
                c->Load(&in, key, !isDict, shared_from_this(), nullptr, !empty);
            --in.depth;
            continue;
        }
        if (empty) {
            values.insert(key, QString());
            continue;
        }
        const QStringView after = f.mid(gt + 1);
        const qsizetype end = after.indexOf(QStringView(u"</"), 0);
        qsizetype close = -1;
        for (qsizetype p = end; p >= 0; p = after.indexOf(QStringView(u"</"), p + 1))
            if (startsWithCI(after.mid(p + 2), type)) {
                close = p;
                break;
            }
        if (close >= 0) {
            store(after.left(close));
            continue;
        }
        open = true;
        openType = type;
        closeTag = QStringLiteral("</") + type + QLatin1Char('>');
        value = after.contains(QLatin1Char('>')) ? QString() : after.toString();
        if (!same(type, kData)) value += QLatin1Char('\r');
    }
    // A value still open where the file or the node ended keeps what was read of it.
    if (open) store(value);
}

void plistDict::Write(QString& out, qint32 depth) const {
    int nextValue = 0; // values and children mostly stand in the order of the keys
    int nextChild = 0;
    for (int p = 0; p < types.count(); ++p) {
        const QString& key = types.keyAt(p);
        const QString& type = types.valueAt(p);
        if (!isArray) {
            appendTabs(out, depth);
            out += QStringView(u"<key>");
            appendValue(out, key);
            out += QStringView(u"</key>\n");
        }
        const Kind kind = kindOf(type);
        const bool isDict = kind == Kind::Dict;
        if (isDict || kind == Kind::Array) {
            const QStringView tag = isDict ? QStringView(u"dict") : QStringView(u"array");
            const int ci = childIndex_.findNear(key, nextChild);
            const std::vector<int>* pos =
                ci >= 0 && !childIndex_.valueAt(ci).empty() ? &childIndex_.valueAt(ci) : nullptr;
            nextChild = ci + 1;
            if (!pos) {
                appendTabs(out, depth);
                out += QLatin1Char('<');
                out += tag;
                out += QStringView(u"/>\n");
                continue;
            }
            for (const int c : *pos) {
                const plistDict& node = *children[size_t(c)];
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
        const int v = values.findNear(key, nextValue);
        if (v >= 0) nextValue = v + 1;
        const QString text = v >= 0 ? values.valueAt(v) : QString();
        appendTabs(out, depth);
        if (kind == Kind::Boolean) {
            out += same(text, kTrue) ? QStringView(u"<true/>\n") : QStringView(u"<false/>\n");
        } else if (kind == Kind::Data) {
            out += QStringView(u"<data>\n");
            appendTabs(out, depth);
            appendValue(out, text);
            out += QLatin1Char('\n');
            appendTabs(out, depth);
            out += QStringView(u"</data>\n");
        } else {
            out += QLatin1Char('<');
            out += type;
            out += QLatin1Char('>');
            appendValue(out, text);
            out += QStringView(u"</");
            out += type;
            out += QStringView(u">\n");
        }
    }
}
