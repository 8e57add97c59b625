// Window bounds, list contents, control values, colours and lists of texts, kept as small records
// in a node. The widgets themselves are read and restored in plistDict_Widgets.cpp.
#include "common/prefs/plistDict.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace {

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A colour component from a pair of hex digits: the leading hex digits count, anything else is 0.
int hexPair(const QString& pair) {
    int v = 0;
    for (const QChar c : pair) {
        const int d = c.isDigit() ? c.digitValue()
                      : (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
                          ? c.toLower().unicode() - 'a' + 10
                          : -1;
        if (d < 0) break;
        v = v * 16 + d;
    }
    return v;
}

QString colorText(const QColor& c) {
    return plistDict::meinhex(c.red()) + plistDict::meinhex(c.green()) + plistDict::meinhex(c.blue());
}

QList<QRect> applicationScreens() {
    QList<QRect> areas;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) areas << primary->availableGeometry();
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary) areas << s->availableGeometry();
    return areas;
}

// A window's edges in a range no stored bound overflows (a record may hold 2^31-1 for a size).
struct Edges {
    qint64 left, top, right, bottom; // right and bottom just past the window
};
Edges edgesOf(const plistWindow& w) {
    return {w.left, w.top, qint64(w.left) + std::max(w.width, 0), qint64(w.top) + std::max(w.height, 0)};
}

bool onAScreen(qint64 x, qint64 y, const QList<QRect>& screens) {
    for (const QRect& s : screens)
        if (x >= s.left() && x <= s.right() && y >= s.top() && y <= s.bottom()) return true;
    return false;
}

// The screen a window opens on: the one that holds most of it, else the one nearest to its corner.
const QRect& screenOf(const plistWindow& w, const QList<QRect>& screens) {
    const Edges e = edgesOf(w);
    const QRect* best = &screens.front();
    qint64 most = -1, nearest = std::numeric_limits<qint64>::max();
    for (const QRect& s : screens) {
        const qint64 across = std::min(e.right, qint64(s.right()) + 1) - std::max(e.left, qint64(s.left()));
        const qint64 down = std::min(e.bottom, qint64(s.bottom()) + 1) - std::max(e.top, qint64(s.top()));
        const qint64 area = across > 0 && down > 0 ? across * down : 0;
        const qint64 dx = e.left < s.left() ? s.left() - e.left : (e.left > s.right() ? e.left - s.right() : 0);
        const qint64 dy = e.top < s.top() ? s.top() - e.top : (e.top > s.bottom() ? e.top - s.bottom() : 0);
        // Past 2^30 pixels a distance counts as 2^30, so that its square stays in range.
        const qint64 cx = std::min(dx, qint64(1) << 30), cy = std::min(dy, qint64(1) << 30);
        const qint64 distance = cx * cx + cy * cy;
        if (area > most || (area == 0 && most == 0 && distance < nearest)) {
            if (area == 0) nearest = distance;
            most = area;
            best = &s;
        }
    }
    return *best;
}

void clip(const QStringList& items, qint32& first, qint32& last) {
    const qint32 upper = qint32(items.size()) - 1;
    if (first > upper) first = 0;
    if (last > upper) last = upper;
}

} // namespace

// ---- plistList ----

QString plistList::controlKey() const {
    return name + QLatin1Char('.') + QString::number(index);
}

QString plistList::text() const {
    return selected >= 0 && selected < rows.size() ? rows.at(selected).value(0) : QString();
}

void plistList::addRow(const QString& first) {
    rows.append(QStringList{first});
}

void plistList::setCell(int row, int column, const QString& text) {
    if (row < 0 || column < 0) return;
    while (rows.size() <= row)
        rows.append(QStringList{QString()});
    QStringList& r = rows[row];
    while (r.size() <= column)
        r.append(QString());
    r[column] = text;
}

// ---- Windows ----

void plistDict::SetWindow(const QString& key, const plistWindow& window) {
    const plistNode c = recordChild(key);
    searched.insert(key, false);
    c->SetString(QStringLiteral("windowName"), window.title);
    const plistNode pos = c->recordChild(QStringLiteral("WindowPos"));
    pos->SetInteger(QStringLiteral("left"), window.left);
    pos->SetInteger(QStringLiteral("top"), window.top);
    pos->SetInteger(QStringLiteral("width"), window.width);
    pos->SetInteger(QStringLiteral("height"), window.height);
}

void plistDict::GetWindow(const QString& key, plistWindow& window, plistWindowRestore how,
                          const QList<QRect>& screens, const QMargins& frame, const QSize& least,
                          const QSize& most) {
    const bool stored = Exists(key);
    if (!stored) SetWindow(key, window);
    // A value of another type (a file written elsewhere) is no record: the window keeps its bounds,
    // and its next record is written over it.
    if (!same(types.value(key), QStringLiteral("dict"))) return;
    const plistNode c = child(key);
    if (how == plistWindowRestore::TitleAndBounds) window.title = c->GetString(QStringLiteral("windowName"));
    const QString posType = c->types.value(QStringLiteral("WindowPos"));
    if (!posType.isEmpty() && !same(posType, QStringLiteral("dict"))) return;
    const plistNode pos = c->child(QStringLiteral("WindowPos"));
    window.left = pos->GetInteger(QStringLiteral("left"), 0);
    window.top = pos->GetInteger(QStringLiteral("top"), 0);
    window.width = pos->GetInteger(QStringLiteral("width"), 0);
    window.height = pos->GetInteger(QStringLiteral("height"), 0);
    const QList<QRect> areas = screens.isEmpty() ? applicationScreens() : screens;
    KeepOnScreen(window, areas);
    // Bounds the record brings, not the window's own design.
    if (!stored) return;
    window.width = std::clamp(window.width, std::min(least.width(), most.width()), most.width());
    window.height = std::clamp(window.height, std::min(least.height(), most.height()), most.height());
    FitOnScreen(window, areas, frame);
}

void plistDict::KeepOnScreen(plistWindow& w, const QList<QRect>& screens) {
    if (screens.size() == 1) {
        const QRect& s = screens.at(0);
        if (w.top > s.height() - 20) w.top = 50;
        if (w.left > s.width() - 20 || w.left < 0) w.left = 50;
    } else if (screens.size() == 2) {
        const QRect& a = screens.at(0);
        const QRect& b = screens.at(1);
        if ((w.left < a.left() && w.left < b.left()) || w.left > a.width() + b.width() - 140) w.left = 50;
    }
    if (w.top < 20) w.top = 50;
}

void plistDict::FitOnScreen(plistWindow& w, const QList<QRect>& screens, const QMargins& frame) {
    if (screens.isEmpty()) return;
    // What the screen shows of the window: its contents and the frame around them.
    const qint64 aside = qint64(frame.left()) + frame.right(), above = qint64(frame.top()) + frame.bottom();
    plistWindow outer = w;
    const Edges inner = edgesOf(w);
    outer.width = int(std::min<qint64>(inner.right - inner.left + aside, std::numeric_limits<int>::max()));
    outer.height = int(std::min<qint64>(inner.bottom - inner.top + above, std::numeric_limits<int>::max()));
    // A window whose every corner lies on a screen stands where the operator left it, across two
    // screens too.
    const Edges e = edgesOf(outer);
    const qint64 lastX = std::max(e.left, e.right - 1), lastY = std::max(e.top, e.bottom - 1);
    if (onAScreen(e.left, e.top, screens) && onAScreen(lastX, e.top, screens) && onAScreen(e.left, lastY, screens) &&
        onAScreen(lastX, lastY, screens))
        return;
    const QRect& s = screenOf(outer, screens);
    if (s.isEmpty()) return;
    // No larger than that screen, and within it at the nearest place to the one the rule gave it.
    w.width = int(std::clamp<qint64>(w.width, 0, std::max<qint64>(0, s.width() - aside)));
    w.height = int(std::clamp<qint64>(w.height, 0, std::max<qint64>(0, s.height() - above)));
    const qint64 outerWidth = w.width + aside, outerHeight = w.height + above;
    w.left = int(std::clamp<qint64>(w.left, s.left(), std::max<qint64>(s.left(), s.right() + 1 - outerWidth)));
    w.top = int(std::clamp<qint64>(w.top, s.top(), std::max<qint64>(s.top(), s.bottom() + 1 - outerHeight)));
}

void plistDict::AppendWindow(const plistWindow& window) {
    AppendDict();
    if (!isArray) return;
    const plistNode c = children.back();
    c->SetString(QStringLiteral("windowName"), window.title);
    c->AddChild(QStringLiteral("WindowPos"));
    const plistNode pos = c->child(QStringLiteral("WindowPos"));
    pos->SetInteger(QStringLiteral("left"), window.left);
    pos->SetInteger(QStringLiteral("top"), window.top);
    pos->SetInteger(QStringLiteral("width"), window.width);
    pos->SetInteger(QStringLiteral("height"), window.height);
}

// ---- List boxes and pop-up menus ----

void plistDict::writeList(const plistList& list, bool popup) {
    const QString key = list.controlKey();
    if (Exists(key)) Remove(key);
    AddChild(key);
    searched.insert(key, false);
    const plistNode c = child(key);
    c->SetString(QStringLiteral("default"), list.text());
    if (!c->AddArray(QStringLiteral("elements"))) return;
    const plistNode e = c->child(QStringLiteral("elements"));
    const bool oneText = popup || list.popup || list.columns < 2;
    for (const QStringList& row : list.rows) {
        if (oneText) {
            e->AppendString(row.value(0));
            continue;
        }
        e->AppendArray();
        const plistNode cells = e->children.back();
        for (int j = 0; j < list.columns; ++j)
            cells->AppendString(row.value(j));
    }
}

void plistDict::readList(plistList& list, bool select, bool popup) {
    const QString key = list.controlKey();
    if (!Exists(key)) writeList(list, popup);
    const plistNode c = child(key);
    const QString def = c->GetString(QStringLiteral("default"));
    const plistNode e = c->child(QStringLiteral("elements"));
    const bool oneText = popup || list.popup || list.columns < 2;
    const qint32 n = e->count();
    for (qint32 i = 0; i < n; ++i) {
        const QString k = QString::number(i);
        if (oneText) {
            list.addRow(e->GetString(k));
        } else {
            list.addRow(QString());
            if (const plistNode cells = e->index(i)) {
                for (qint32 j = 0; j < cells->count(); ++j)
                    if (j < list.columns) list.setCell(i, j, cells->GetString(QString::number(j)));
            } else {
                list.setCell(i, 0, e->GetString(k)); // a one-column record read into more columns
            }
        }
        const QString rowText = i < list.rows.size() ? list.rows.at(i).value(0) : QString();
        if (select && same(rowText, def)) list.selected = i;
    }
}

void plistDict::SetListbox(const plistList& list) {
    writeList(list, false);
}
void plistDict::SetPopup(const plistList& list) {
    writeList(list, true);
}
void plistDict::GetListbox(plistList& list, bool select) {
    readList(list, select, false);
}
void plistDict::GetPopup(plistList& list, bool select) {
    readList(list, select, true);
}

void plistDict::AppendListbox(const plistList& list) {
    if (CheckArray()) writeList(list, false);
}

void plistDict::AppendPopup(const plistList& list) {
    if (CheckArray()) writeList(list, true);
}

// ---- Colours ----

void plistDict::SetColor(const QString& key, const QColor& color) {
    if (CheckType(key, QStringLiteral("string")) == 0) return;
    values.insert(key, colorText(color));
    types.insert(key, QStringLiteral("string"));
    searched.insert(key, false);
}

QColor plistDict::GetColor(const QString& key, const QColor& defaultValue) {
    if (!Exists(key)) SetColor(key, defaultValue);
    const QString type = types.value(key);
    if (!same(type, QStringLiteral("string"))) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + type);
        return QColor(0, 0, 0);
    }
    const QString t = GetValue(key);
    return QColor(hexPair(t.mid(0, 2)), hexPair(t.mid(2, 2)), hexPair(t.right(2)));
}

QColor plistDict::GetColor(const QString& key) {
    return GetColor(key, QColor(0, 0, 0));
}

void plistDict::AppendColor(const QColor& color) {
    appendScalar(QStringLiteral("string"), colorText(color));
}

// ---- Lists of texts ----

void plistDict::SetList(const QString& key, const QStringList& items, qint32 first, qint32 last) {
    if (Exists(key)) Remove(key);
    clip(items, first, last);
    if (!AddArray(key)) return;
    searched.insert(key, false);
    const plistNode a = child(key);
    for (qint32 i = qMax(first, 0); i <= last; ++i)
        a->AppendString(items.at(i));
}

void plistDict::GetList(const QString& key, QStringList& items, qint32 keep) {
    QStringList list;
    if (keep != 0) list.append(QString());
    const plistNode c = child(key);
    const qint32 n = c->count();
    for (qint32 i = 0; i < n; ++i)
        list.append(c->GetString(QString::number(i)));
    items = list;
}

void plistDict::AppendList(const QStringList& items, qint32 first, qint32 last) {
    clip(items, first, last);
    AppendArray();
    if (!isArray) return;
    const plistNode a = children.back();
    for (qint32 i = qMax(first, 0); i <= last; ++i)
        a->AppendString(items.at(i));
}

// ---- Control values ----

void plistDict::SetEditField(const QString& name, const QString& text) {
    SetString(name, text);
}
QString plistDict::GetEditField(const QString& name, const QString& current) {
    return GetString(name, current);
}
void plistDict::SetStaticText(const QString& name, const QString& text) {
    SetString(name, text);
}
QString plistDict::GetStaticText(const QString& name, const QString& current) {
    return GetString(name, current);
}
void plistDict::SetCheckbox(const QString& name, bool value) {
    SetBoolean(name, value);
}
bool plistDict::GetCheckbox(const QString& name, bool current) {
    return GetBoolean(name, current);
}
void plistDict::SetRadio(const QString& name, bool value) {
    SetBoolean(name, value);
}
bool plistDict::GetRadio(const QString& name, bool current) {
    return GetBoolean(name, current);
}
