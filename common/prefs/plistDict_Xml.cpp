// The node's file form: reading its entries from the lines of a settings file and writing them
// back, one element per line, indented by tabs.
#include "plistDict.h"

#include "plist.h"
#include "plistReader.h"

namespace {

const QString kString = QStringLiteral("string");
const QString kInteger = QStringLiteral("integer");
const QString kReal = QStringLiteral("real");
const QString kBoolean = QStringLiteral("boolean");
const QString kDate = QStringLiteral("date");
const QString kData = QStringLiteral("data");
const QString kDict = QStringLiteral("dict");
const QString kArray = QStringLiteral("array");
const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

bool same(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Type names come in a handful of spellings: share their texts instead of allocating each.
QString typeName(QStringView v) {
    for (const QString* t : {&kString, &kInteger, &kReal, &kBoolean, &kDate, &kData, &kDict, &kArray})
        if (v == *t)
            return *t;
    return v.toString();
}

QString decoded(QStringView v) {
    if (!v.contains(QLatin1Char('&')))
        return v.toString();
    return plistDict::CodeToBrackets(v.toString());
}

void appendTabs(QString& out, int depth) {
    static const QString tabs(64, QLatin1Char('\t'));
    for (; depth > 64; depth -= 64)
        out += tabs;
    if (depth > 0)
        out += QStringView(tabs).left(depth);
}

void appendEscaped(QString& out, const QString& v) {
    for (const QChar c : v) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
}

void appendValue(QString& out, const QString& v) {
    bool plain = true;
    for (const QChar c : v)
        if (c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            plain = false;
            break;
        }
    if (plain)
        out += v;
    else
        appendEscaped(out, v);
}

} // namespace

QString plistDict::StripAll(const QString& text) {
    qsizetype s = 0;
    while (s < text.size() && text.at(s).unicode() < 32)
        ++s;
    return text.mid(s);
}

QString plistDict::BracketsToCode(const QString& text) {
    QString s = text;
    s.replace(QLatin1String("&"), QLatin1String("&amp;"));
    s.replace(QLatin1String("<"), QLatin1String("&lt;"));
    s.replace(QLatin1String(">"), QLatin1String("&gt;"));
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
    if (!read || !stream)
        return;
    readEntries(*stream, 0);
}

void plistDict::readEntries(plistReader& in, int) {
    const QString closing = isArray ? QStringLiteral("</array>") : QStringLiteral("</dict>");
    QString key;
    bool open = false; // a value spans lines
    QString openType;
    QString closeTag; // "</" + openType + ">"
    QString value;
    auto store = [&](QStringView v) { values.insert(key, decoded(v)); };
    auto takeIndex = [&] {
        if (isArray)
            key = QString::number(++indexOf);
    };

    QStringView f;
    while (in.next(f)) {
        if (f.startsWith(QLatin1String("<key>"), Qt::CaseInsensitive)) {
            QStringView k = f.mid(5);
            if (k.endsWith(QLatin1String("</key>"), Qt::CaseInsensitive))
                k.chop(6);
            key = decoded(k);
            continue;
        }
        if (same(f, closing))
            break;
        if (open && !same(f, closeTag)) {
            const qsizetype end = f.indexOf(closeTag, 0, Qt::CaseInsensitive);
            value += end >= 0 ? f.left(end) : f;
            if (!same(openType, kData))
                value += QLatin1Char('\r');
            if (end >= 0) {
                store(value);
                open = false;
            }
            continue;
        }
        const qsizetype gt = f.indexOf(QLatin1Char('>'));
        if (gt < 0)
            continue; // blank line or stray text
        QStringView tag = f.left(gt);
        if (tag.startsWith(QLatin1Char('<')))
            tag = tag.mid(1);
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
        if (tag.contains(QLatin1Char('<')))
            continue;
        const bool empty = tag.endsWith(QLatin1Char('/'));
        if (empty)
            tag.chop(1);
        if (tag.isEmpty())
            continue;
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
            if (after.mid(p + 2).startsWith(type, Qt::CaseInsensitive)) {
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
        if (!same(type, kData))
            value += QLatin1Char('\r');
    }
    // A value still open where the file or the node ended keeps what was read of it.
    if (open)
        store(value);
}

void plistDict::Write(QString& out, qint32 depth) const {
    for (int p = 0; p < types.count(); ++p) {
        const QString& key = types.keyAt(p);
        const QString& type = types.valueAt(p);
        if (!isArray) {
            appendTabs(out, depth);
            out += QLatin1String("<key>");
            appendValue(out, key);
            out += QLatin1String("</key>\n");
        }
        const bool isDict = same(type, kDict);
        if (isDict || same(type, kArray)) {
            const QLatin1String tag = isDict ? QLatin1String("dict") : QLatin1String("array");
            const auto* pos = childPositions(key);
            if (!pos) {
                appendTabs(out, depth);
                out += QLatin1Char('<');
                out += tag;
                out += QLatin1String("/>\n");
                continue;
            }
            for (const int c : *pos) {
                const plistDict& node = *children[size_t(c)];
                appendTabs(out, depth);
                out += QLatin1Char('<');
                out += tag;
                if (node.count() == 0) {
                    out += QLatin1String("/>\n");
                    continue;
                }
                out += QLatin1String(">\n");
                node.Write(out, depth + 1);
                appendTabs(out, depth);
                out += QLatin1String("</");
                out += tag;
                out += QLatin1String(">\n");
            }
            continue;
        }
        const int v = values.find(key);
        const QString text = v >= 0 ? values.valueAt(v) : QString();
        appendTabs(out, depth);
        if (same(type, kBoolean)) {
            out += same(text, kTrue) ? QLatin1String("<true/>\n") : QLatin1String("<false/>\n");
        } else if (same(type, kData)) {
            out += QLatin1String("<data>\n");
            appendTabs(out, depth);
            appendValue(out, text);
            out += QLatin1Char('\n');
            appendTabs(out, depth);
            out += QLatin1String("</data>\n");
        } else {
            out += QLatin1Char('<');
            out += type;
            out += QLatin1Char('>');
            appendValue(out, text);
            out += QLatin1String("</");
            out += type;
            out += QLatin1String(">\n");
        }
    }
}
