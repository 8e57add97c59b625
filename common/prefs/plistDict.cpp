// The node itself: children, arrays and their elements, removal, the key cursor and paths.
#include "common/prefs/plistDict.h"

#include "common/prefs/plist.h"
#include "common/prefs/plistTypeNames.h"

#include <limits>

namespace {

using namespace plistTypeNames;

bool isChildType(const QString& type) {
    return type.compare(kDict, Qt::CaseInsensitive) == 0 || type.compare(kArray, Qt::CaseInsensitive) == 0;
}

// A whole decimal number with an optional leading minus sign.
bool readsAsNumber(const QString& s, qint64& n) {
    if (s.isEmpty()) return false;
    const qsizetype start = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (start == s.size()) return false;
    for (qsizetype i = start; i < s.size(); ++i)
        if (s.at(i) < QLatin1Char('0') || s.at(i) > QLatin1Char('9')) return false;
    bool ok = false;
    n = s.toLongLong(&ok);
    if (!ok) // too many digits: certainly outside every array
        n = start ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return true;
}

} // namespace

plistDict::plistDict()
    : children(1)
    , childrenNames(1) {}

plist* plistDict::owner() const {
    return rootClass ? *rootClass : nullptr;
}

plistNode plistDict::makeChild(const QString& key, bool array) {
    auto node = std::make_shared<plistDict>();
    node->name = key;
    node->isArray = array;
    node->parent = weak_from_this();
    node->rootClass = rootClass;
    childIndex_[key].push_back(int(children.size()));
    childrenNames.append(key);
    children.push_back(node);
    return node;
}

const std::vector<int>* plistDict::childPositions(const QString& key) const {
    const int i = childIndex_.find(key);
    return i < 0 || childIndex_.valueAt(i).empty() ? nullptr : &childIndex_.valueAt(i);
}

void plistDict::reindexChildren() {
    childIndex_.clear();
    for (qsizetype p = 1; p < childrenNames.size(); ++p)
        childIndex_[childrenNames.at(p)].push_back(int(p));
}

plistNode plistDict::child(const QString& key) {
    if (const auto* pos = childPositions(key)) return children[size_t(pos->front())];
    AddChild(key);
    if (const auto* pos = childPositions(key)) return children[size_t(pos->front())];
    // The key holds a scalar: hand out a node that belongs to nothing, so the caller's reads and
    // writes go nowhere instead of failing. The refusal of AddChild stands.
    auto detached = std::make_shared<plistDict>();
    detached->name = key;
    return detached;
}

bool plistDict::emptyForStore(const QString& key) {
    const plist* file = owner();
    if (!file || !file->replaceOtherTypes) return false;
    values.remove(key);
    if (const auto* pos = childPositions(key)) {
        const std::vector<int> at = *pos;
        for (auto p = at.rbegin(); p != at.rend(); ++p)
            removeChildAt(size_t(*p));
        reindexChildren();
    }
    return true;
}

plistNode plistDict::recordChild(const QString& key) {
    const QString type = types.value(key);
    if (type.isEmpty()) {
        AddChild(key);
    } else if (type.compare(kDict, Qt::CaseInsensitive) != 0 && emptyForStore(key)) {
        types.insert(key, kDict);
        makeChild(key, false);
    }
    return child(key);
}

plistNode plistDict::index(qint32 i) {
    if (const auto* pos = childPositions(QString::number(i))) return children[size_t(pos->front())];
    return nullptr;
}

void plistDict::AddChild(const QString& key) {
    SetError(false, QString());
    if (types.contains(key)) {
        SetError(true, QStringLiteral("Child exists: ") + key + QStringLiteral(" already exists"));
        return;
    }
    types.insert(key, kDict);
    makeChild(key, false);
    searched.insert(key, false);
}

bool plistDict::AddArray(const QString& key) {
    SetError(false, QString());
    if (types.contains(key)) {
        SetError(true, QStringLiteral("Array exists: ") + key + QStringLiteral(" already exists"));
        return false;
    }
    types.insert(key, kArray);
    makeChild(key, true);
    searched.insert(key, false);
    return true;
}

bool plistDict::CheckArray() {
    SetError(false, QString());
    if (isArray) return true;
    SetError(true, name + QStringLiteral(" is not an array"));
    return false;
}

void plistDict::appendScalar(const QString& type, const QString& text) {
    if (!CheckArray()) return;
    indexOf = count();
    const QString k = QString::number(indexOf);
    types.insert(k, type);
    values.insert(k, text);
}

void plistDict::AppendInteger(qint32 value) {
    appendScalar(kInteger, QString::number(value));
}

void plistDict::AppendBoolean(bool value) {
    appendScalar(kBoolean, value ? kTrue : kFalse);
}

void plistDict::AppendString(const QString& value) {
    appendScalar(kString, value);
}

void plistDict::AppendData(const QString& value) {
    appendScalar(kData, value);
}

void plistDict::AppendDict() {
    if (!CheckArray()) return;
    indexOf = count();
    const QString k = QString::number(indexOf);
    types.insert(k, kDict);
    makeChild(k, false);
}

void plistDict::AppendArray() {
    if (!CheckArray()) return;
    indexOf = count();
    const QString k = QString::number(indexOf);
    types.insert(k, kArray);
    makeChild(k, true);
}

void plistDict::removeChildAt(size_t position) {
    children.erase(children.begin() + qsizetype(position));
    childrenNames.removeAt(qsizetype(position));
}

void plistDict::Remove(qint32 which) {
    removeElement(which);
}

void plistDict::Remove(const QString& which) {
    qint64 n = 0;
    if (readsAsNumber(which, n)) {
        removeElement(n);
        return;
    }
    values.remove(which);
    types.remove(which);
    if (const auto* pos = childPositions(which)) {
        removeChildAt(size_t(pos->back()));
        reindexChildren();
    }
}

void plistDict::removeElement(qint64 i) {
    if (!CheckArray()) return;
    const qint64 n = count();
    if (i < 0 || i > n - 1) {
        SetError(true, QStringLiteral("Subscript out of range"));
        return;
    }
    const QString k = QString::number(i);
    if (isChildType(types.value(k)))
        if (const auto* pos = childPositions(k)) removeChildAt(size_t(pos->front()));

    // Every later element takes the number below its own.
    auto renumber = [i](const QString& key) {
        bool ok = false;
        const qint64 j = key.toLongLong(&ok);
        return ok && j > i ? QString::number(j - 1) : key;
    };
    plistKeyMap<QString> newTypes;
    plistKeyMap<QString> newValues;
    for (int p = 0; p < types.count(); ++p) {
        const QString& key = types.keyAt(p);
        if (key == k) continue;
        const QString nk = renumber(key);
        newTypes.insert(nk, types.valueAt(p));
        const int v = values.find(key);
        if (v >= 0) newValues.insert(nk, values.valueAt(v));
    }
    types = std::move(newTypes);
    values = std::move(newValues);
    for (qsizetype p = 1; p < childrenNames.size(); ++p) {
        const QString nk = renumber(childrenNames.at(p));
        childrenNames[p] = nk;
        children[size_t(p)]->name = nk;
    }
    reindexChildren();
}

qint32 plistDict::count() const {
    return types.count();
}

bool plistDict::Exists(const QString& key) const {
    return types.contains(key);
}

void plistDict::MoveFirst() {
    currentIndex = 0;
    eof = false;
}

void plistDict::MoveNext() {
    ++currentIndex;
    if (currentIndex > count() - 1) {
        currentIndex = 0;
        eof = true;
    }
}

void plistDict::MoveLast() {
    currentIndex = count() - 1;
}

QString plistDict::CurrentKey() {
    if (currentIndex < 0 || currentIndex > count() - 1) {
        eof = true;
        currentIndex = 0;
        return QString();
    }
    return types.keyAt(currentIndex);
}

QString plistDict::AbsolutePath() {
    path = QLatin1Char(':') + name;
    BuildPath(parent.lock());
    return path;
}

void plistDict::BuildPath(const plistNode& ancestor) {
    if (!ancestor) return;
    if (ancestor->name.compare(QLatin1String("root"), Qt::CaseInsensitive) == 0) {
        path.prepend(QLatin1String(":root"));
        return;
    }
    path.prepend(QLatin1Char(':') + ancestor->name);
    BuildPath(ancestor->parent.lock());
}

QString plistDict::MakeTwo(qint32 n) {
    return n <= 9 ? QLatin1Char('0') + QString::number(n) : QString::number(n);
}

QString plistDict::meinhex(qint32 n) {
    QString s = QString::number(quint32(n), 16).toUpper();
    if (s.size() == 1) s.prepend(QLatin1Char('0'));
    return s;
}
