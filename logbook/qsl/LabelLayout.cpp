#include "logbook/qsl/LabelLayout.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "logbook/qsl/LabelSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <variant>

namespace LabelLayout {

namespace {

using L = Layout;
using E = TextElement;

// A value of the layout: one of its own members, or a member of one of its text elements.
template <typename T>
struct Field {
    Field(T L::*own)
        : own(own) {}
    Field(E L::*element, T E::*member)
        : element(element), member(member) {}
    T& of(L& l) const { return element ? l.*element.*member : l.*own; }
    const T& of(const L& l) const { return element ? l.*element.*member : l.*own; }

    T L::*own = nullptr;
    E L::*element = nullptr;
    T E::*member = nullptr;
};

// What a number text of a key measures: nothing (free text, font), a sheet length in the layout's
// unit, or points inside a label.
enum class Length { None, Sheet, Points };

// One key of the layout: its name, its member and, for a list index, the highest index of its list.
struct Key {
    const char* name;
    std::variant<Field<QString>, Field<int>, Field<bool>> member;
    int maxIndex = -1;
    bool paper = false;  // one of the 12 sheet keys
    Length length = Length::None;
    bool written = true; // label sizes: written, never read by the designer
};

constexpr Length S = Length::Sheet, P = Length::Points;

// Writing order of the full layout (after "Talvor" and "Version").
const std::vector<Key>& keys() {
    static const std::vector<Key> k = {
        {"Unit", &L::unit, 1, true},
        {"PaperWidth", &L::paperWidth, -1, true, S},
        {"PaperHeigth", &L::paperHeigth, -1, true, S},
        {"LabelWidth", &L::labelWidth, -1, false, P},
        {"LabelHeigth", &L::labelHeigth, -1, false, P},
        {"Rows", &L::rows, 14, true},
        {"Columns", &L::columns, 5, true},
        {"VertGap", &L::vertGap, -1, true, S},
        {"HorGap", &L::horGap, -1, true, S},
        {"LeftGap", &L::leftGap, -1, true, S},
        {"RightGap", &L::rightGap, -1, true, S},
        {"UpperGap", &L::upperGap, -1, true, S},
        {"LowerGap", &L::lowerGap, -1, true, S},
        {"LabelMargin", &L::labelMargin, -1, true, P},
        {"ToRadioTop", Field<QString>(&L::toRadio, &E::top), -1, false, P},
        {"ToRadioAlign", Field<int>(&L::toRadio, &E::align), 2},
        {"ToRadioBold", Field<bool>(&L::toRadio, &E::bold)},
        {"ToRadioItalic", Field<bool>(&L::toRadio, &E::italic)},
        {"ToRadioFontSize", Field<int>(&L::toRadio, &E::fontSize), 13},
        {"ToRadioFont", Field<QString>(&L::toRadio, &E::font)},
        {"ToRadioPrintManager", &L::toRadioPrintManager},
        {"IsGladPrint", Field<bool>(&L::isGlad, &E::print)},
        {"IsGladText", Field<QString>(&L::isGlad, &E::text)},
        {"IsGladTop", Field<QString>(&L::isGlad, &E::top), -1, false, P},
        {"IsGladAlign", Field<int>(&L::isGlad, &E::align), 2},
        {"IsGladBold", Field<bool>(&L::isGlad, &E::bold)},
        {"IsGladItalic", Field<bool>(&L::isGlad, &E::italic)},
        {"IsGladFontSize", Field<int>(&L::isGlad, &E::fontSize), 13},
        {"IsGladFont", Field<QString>(&L::isGlad, &E::font)},
        {"HeaderPrint", Field<bool>(&L::header, &E::print)},
        {"HeaderTop", Field<QString>(&L::header, &E::top), -1, false, P},
        {"HeaderAlign", Field<int>(&L::header, &E::align), 2},
        {"HeaderBold", Field<bool>(&L::header, &E::bold)},
        {"HeaderItalic", Field<bool>(&L::header, &E::italic)},
        {"HeaderUnderline", Field<bool>(&L::header, &E::underline)},
        {"HeaderFontSize", Field<int>(&L::header, &E::fontSize), 13},
        {"HeaderFont", Field<QString>(&L::header, &E::font)},
        {"QSO1Top", &L::qso1Top, -1, false, P},
        {"QSO2Top", &L::qso2Top, -1, false, P},
        {"QSOLines", &L::qsoLines, 8},
        {"TnxQSOPrint", Field<bool>(&L::tnxQSO, &E::print)},
        {"TnxQSOText", Field<QString>(&L::tnxQSO, &E::text)},
        {"TnxQSOTop", Field<QString>(&L::tnxQSO, &E::top), -1, false, P},
        {"TnxQSOAlign", Field<int>(&L::tnxQSO, &E::align), 2},
        {"TnxQSOBold", Field<bool>(&L::tnxQSO, &E::bold)},
        {"TnxQSOItalic", Field<bool>(&L::tnxQSO, &E::italic)},
        {"TnxQSOFontSize", Field<int>(&L::tnxQSO, &E::fontSize), 13},
        {"TnxQSOFont", Field<QString>(&L::tnxQSO, &E::font)},
        {"RigPrint", Field<bool>(&L::rig, &E::print)},
        {"RigTop", Field<QString>(&L::rig, &E::top), -1, false, P},
        {"RigAlign", Field<int>(&L::rig, &E::align), 2},
        {"RigBold", Field<bool>(&L::rig, &E::bold)},
        {"RigItalic", Field<bool>(&L::rig, &E::italic)},
        {"RigFontSize", Field<int>(&L::rig, &E::fontSize), 13},
        {"RigFont", Field<QString>(&L::rig, &E::font)},
    };
    return k;
}

bool isLabelSize(const Key& k) {
    const auto* n = std::get_if<Field<int>>(&k.member);
    return n && (n->own == &L::labelWidth || n->own == &L::labelHeigth);
}

// Stores a value under `key`, first removing a value of another type, which the settings layer
// would otherwise keep.
void put(const plistNode& root, const QString& key, const char* type) {
    if (root->Exists(key) && root->GetType(key) != QLatin1String(type)) root->Remove(key);
}

constexpr qint64 kLargestTemplate = 1024 * 1024;

QLocale systemLocale() {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// The longest leading decimal number of `text` with `point` as separator; 0 when there is none.
double leadingNumber(const QString& text, QChar point) {
    QString digits;
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == '-' || text.at(i) == QChar(0x2212))) {
        digits += '-';
        ++i;
    } else if (i < text.size() && text.at(i) == '+') {
        ++i;
    }
    bool any = false, seenPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= '0' && c <= '9') {
            digits += c;
            any = true;
        } else if (c == point && !seenPoint) {
            digits += '.';
            seenPoint = true;
        } else {
            break;
        }
    }
    return any ? digits.toDouble() : 0.0;
}

} // namespace

QString CurrentFile() {
    return Paths::preferencesFile(QStringLiteral("org.talvor.QSL-Label.plist"));
}

QString TemplateFolder() {
    return Paths::dataFile(QStringLiteral("LabelTemplates"));
}

Layout Read(const plistNode& root, Keys which) {
    Layout l;
    l.kind = root->GetString(QStringLiteral("Talvor"), QString());
    // "Unit" comes first in the table, so the sheet lengths after it are measured in it.
    auto onPage = [&l](Length length, double value) {
        return length == Length::None || OnPage(length == Length::Sheet ? value * LabelSheet::UnitFactor(l.unit) : value);
    };
    for (const Key& k : keys()) {
        if (which == Keys::Paper && !k.paper) continue;
        if (isLabelSize(k) && !root->Exists(QLatin1String(k.name))) continue;
        const QString name = QLatin1String(k.name);
        if (auto s = std::get_if<Field<QString>>(&k.member)) {
            const QString v = root->GetString(name, s->of(l));
            if (onPage(k.length, PointReading(v))) s->of(l) = v;
            else if (k.length == Length::Sheet) s->of(l) = SheetDefault(s->of(l), l.unit);
        } else if (auto n = std::get_if<Field<int>>(&k.member)) {
            const int v = root->GetInteger(name, n->of(l));
            if ((k.maxIndex < 0 || (v >= 0 && v <= k.maxIndex)) && onPage(k.length, v)) n->of(l) = v;
        } else if (auto b = std::get_if<Field<bool>>(&k.member)) {
            b->of(l) = root->GetBoolean(name, b->of(l));
        }
    }
    return l;
}

void Write(const plistNode& root, const Layout& l, Keys which) {
    const QString kind = QLatin1String(which == Keys::Full ? kFullKind : kPaperKind);
    put(root, QStringLiteral("Talvor"), "string");
    root->SetString(QStringLiteral("Talvor"), kind);
    put(root, QStringLiteral("Version"), "integer");
    root->SetInteger(QStringLiteral("Version"), 1);
    for (const Key& k : keys()) {
        if (which == Keys::Paper && !k.paper) continue;
        const QString name = QLatin1String(k.name);
        if (auto s = std::get_if<Field<QString>>(&k.member)) {
            put(root, name, "string");
            root->SetString(name, s->of(l));
        } else if (auto n = std::get_if<Field<int>>(&k.member)) {
            put(root, name, "integer");
            root->SetInteger(name, n->of(l));
        } else if (auto b = std::get_if<Field<bool>>(&k.member)) {
            put(root, name, "boolean");
            root->SetBoolean(name, b->of(l));
        }
    }
}

Layout ReadFile(const QString& file, Keys which, QString* error) {
    plist p(file);
    if (error) *error = p.error ? p.errorMessage : QString();
    Layout l = Read(p.root, which);
    p.Cleanup();
    return l;
}

bool WriteFile(const QString& file, const Layout& layout, Keys which, QString* error) {
    auto p = std::make_unique<plist>(file);
    if (p->error && p->errorMessage == QLatin1String("Not a plist file") && QFileInfo(file).isFile()) {
        // The operator chose to replace a file that holds no settings: it becomes a layout file.
        QFile::remove(file);
        p = std::make_unique<plist>(file);
    }
    // A missing file is no failure: it is written now.
    p->error = false;
    p->errorMessage.clear();
    Write(p->root, layout, which);
    p->Save(true);
    if (error) *error = p->error ? p->errorMessage : QString();
    return !p->error;
}

QString KindOf(const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile() || info.size() > kLargestTemplate) return {};
    plist p(file);
    const QString kind = p.error ? QString() : p.root->GetString(QStringLiteral("Talvor"), QString());
    p.Cleanup();
    return kind;
}

QStringList TemplateNames(const char* kind) {
    QStringList names;
    const QDir folder(TemplateFolder());
    if (!folder.exists()) return names;
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        if (KindOf(f.filePath()).compare(QLatin1String(kind), Qt::CaseInsensitive) == 0) names << f.fileName();
    return names;
}

double PointReading(const QString& text) {
    return leadingNumber(text, QLatin1Char('.'));
}

bool OnPage(double points) {
    return std::isfinite(points) && std::abs(points) <= kLargestLength;
}

int WholePoints(double points, int fallback) {
    return OnPage(points) ? int(points) : fallback;
}

QString SheetDefault(const QString& millimetres, int unit) {
    if (unit == 0) return millimetres;
    return QString::number(PointReading(millimetres) / LabelSheet::kMmPerInch, 'f', 3);
}

int PositionReading(const QString& text, int fallback) {
    return WholePoints(PointReading(text), fallback);
}

double SystemReading(const QString& text) {
    const QString point = QLocale().decimalPoint();
    return leadingNumber(text, point.isEmpty() ? QChar('.') : point.at(0));
}

QString SystemFormat(double value, int decimals) {
    return systemLocale().toString(value, 'f', decimals);
}

QString SystemFormatShort(double value) {
    QString t = SystemFormat(value, 3);
    const QString point = QLocale().decimalPoint();
    if (t.contains(point)) {
        while (t.endsWith('0'))
            t.chop(1);
        if (t.endsWith(point)) t.chop(point.size());
    }
    return t;
}

QString MakeWithDot(const QString& text) {
    QString t = text;
    return t.replace(QLatin1Char(','), QLatin1Char('.'));
}

int FontSizeIndex2FontSize(int index) {
    static constexpr int sizes[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 22};
    return sizes[qBound(0, index, 13)];
}

} // namespace LabelLayout
