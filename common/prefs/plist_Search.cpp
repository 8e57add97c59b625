// Searching the stored values of a whole tree, hit by hit, and the debug listing of the tree.
#include "common/prefs/plist.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

bool isChild(const QString& type) {
    return type.compare(QLatin1String("dict"), Qt::CaseInsensitive) == 0 ||
           type.compare(QLatin1String("array"), Qt::CaseInsensitive) == 0;
}

// Visits the keys of `node` in its cursor's order; `visit` returns true to stop the walk.
template <class F> bool walk(plistDict& node, F visit) {
    if (node.count() == 0) return false;
    node.MoveFirst();
    while (!node.eof) {
        const QString key = node.CurrentKey();
        if (node.eof) break;
        if (visit(key)) return true;
        node.MoveNext();
    }
    return false;
}

} // namespace

bool plist::Find(const QString& text) {
    foundDict.reset();
    foundKey.clear();
    foundValue.clear();
    foundType.clear();
    ClearSearch(root);
    lastSearch = text;
    return ReadStructure(root, text, QStringLiteral("valueSearch"));
}

bool plist::FindNext(const QString& text) {
    if (text.compare(lastSearch, Qt::CaseInsensitive) != 0) {
        ClearSearch(root);
        lastSearch = text;
    }
    return ReadStructure(root, text, QStringLiteral("valueSearch"));
}

void plist::ClearSearch(const plistNode& node) {
    walk(*node, [&](const QString& key) {
        if (isChild(node->GetType(key)))
            ClearSearch(node->child(key));
        else
            node->searched.insert(key, false);
        return false;
    });
}

bool plist::ReadStructure(const plistNode& node, const QString& text, const QString& searchKind) {
    return walk(*node, [&](const QString& key) {
        const QString type = node->GetType(key);
        if (isChild(type)) return ReadStructure(node->child(key), text, searchKind);
        const QString value = node->GetValue(key);
        if (!value.contains(text, Qt::CaseInsensitive)) return false;
        if (!node->searched.contains(key)) node->searched.insert(key, false);
        if (node->searched.value(key)) return false;
        foundDict = node;
        foundKey = key;
        foundType = type;
        foundValue = value;
        node->searched.insert(key, true);
        return true;
    });
}

QString plist::Dump() {
    QString out;
    for (qsizetype i = 1; i < headers.size(); ++i)
        out += headers.at(i) + QLatin1Char('\r');
    root->Dump(1, out);
    out += QLatin1String("</dict>\r</plist>\r");
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->clipboard()->setText(out);
    return out;
}

void plistDict::Dump(qint32 depth, QString& out) {
    const QString tabs(qMax(depth, 0), QLatin1Char('\t'));
    auto line = [&](const QString& s) { out += tabs + s + QLatin1Char('\r'); };
    walk(*this, [&](const QString& key) {
        if (!isArray) {
            line(QStringLiteral("<key>") + key + QStringLiteral("</key>"));
            line(searched.contains(key) ? QStringLiteral("<search/>") : QStringLiteral("<nosearch/>"));
        }
        const QString type = GetType(key);
        const QString lower = type.toLower();
        if (lower == QLatin1String("dict") || lower == QLatin1String("array")) {
            const plistNode c = child(key);
            if (c->count() == 0) {
                line(QLatin1Char('<') + lower + QStringLiteral("/>"));
            } else {
                line(QLatin1Char('<') + lower + QLatin1Char('>'));
                c->Dump(depth + 1, out);
                line(QStringLiteral("</") + lower + QLatin1Char('>'));
            }
            return false;
        }
        const QString value = BracketsToCode(values.value(key));
        if (lower == QLatin1String("data")) {
            line(QStringLiteral("<data>"));
            line(value);
            line(QStringLiteral("</data>"));
        } else if (lower == QLatin1String("boolean")) {
            line(value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? QStringLiteral("<true/>")
                                                                                : QStringLiteral("<false/>"));
        } else {
            line(QLatin1Char('<') + type + QLatin1Char('>') + value + QStringLiteral("</") + type +
                 QLatin1Char('>'));
        }
        return false;
    });
}
