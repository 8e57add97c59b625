/*
 * Reads and writes the label layout as a flat property list, driven by one table that ties each
 * key to a Layout member and its list limit. ReadFile hands a file's root to Read, which starts
 * from the defaults; WriteFile lets Write set the kind, the version and the keys, then saves.
 * Templates are told apart by the kind stored in each file, not by file name. The remaining
 * functions turn number texts into numbers and back, with a fixed point or the system's separator.
 */
#include "logbook/qsl/LabelLayout.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <variant>

namespace LabelLayout {

namespace {

using L = Layout;

// One key of the layout: its name, its member and, for a list index, the highest index of its list.
struct Key {
    const char* name;
    // The alternative held here also decides the stored type: string, integer or boolean.
    std::variant<QString L::*, int L::*, bool L::*> member;
    // -1 means the value is no list index and is taken unchecked.
    int maxIndex = -1;
    bool paper = false;  // one of the 12 sheet keys
    bool written = true; // label sizes: written, never read by the designer
};

// Writing order of the full layout (after "Talvor" and "Version").
const std::vector<Key>& keys() {
    // Read and Write both walk this table, so a new key needs one entry here and is then covered
    // both ways. The label sizes lack the paper flag, which keeps them out of paper-only
    // templates.
    static const std::vector<Key> k = {
        {"Unit", &L::unit, 1, true},
        {"PaperWidth", &L::paperWidth, -1, true},
        {"PaperHeigth", &L::paperHeigth, -1, true},
        {"LabelWidth", &L::labelWidth},
        {"LabelHeigth", &L::labelHeigth},
        {"Rows", &L::rows, 14, true},
        {"Columns", &L::columns, 5, true},
        {"VertGap", &L::vertGap, -1, true},
        {"HorGap", &L::horGap, -1, true},
        {"LeftGap", &L::leftGap, -1, true},
        {"RightGap", &L::rightGap, -1, true},
        {"UpperGap", &L::upperGap, -1, true},
        {"LowerGap", &L::lowerGap, -1, true},
        {"LabelMargin", &L::labelMargin, -1, true},
        {"ToRadioTop", &L::toRadioTop},
        {"ToRadioAlign", &L::toRadioAlign, 2},
        {"ToRadioBold", &L::toRadioBold},
        {"ToRadioItalic", &L::toRadioItalic},
        {"ToRadioFontSize", &L::toRadioFontSize, 13},
        {"ToRadioFont", &L::toRadioFont},
        {"ToRadioPrintManager", &L::toRadioPrintManager},
        {"IsGladPrint", &L::isGladPrint},
        {"IsGladText", &L::isGladText},
        {"IsGladTop", &L::isGladTop},
        {"IsGladAlign", &L::isGladAlign, 2},
        {"IsGladBold", &L::isGladBold},
        {"IsGladItalic", &L::isGladItalic},
        {"IsGladFontSize", &L::isGladFontSize, 13},
        {"IsGladFont", &L::isGladFont},
        {"HeaderPrint", &L::headerPrint},
        {"HeaderTop", &L::headerTop},
        {"HeaderAlign", &L::headerAlign, 2},
        {"HeaderBold", &L::headerBold},
        {"HeaderItalic", &L::headerItalic},
        {"HeaderUnderline", &L::headerUnderline},
        {"HeaderFontSize", &L::headerFontSize, 13},
        {"HeaderFont", &L::headerFont},
        {"QSO1Top", &L::qso1Top},
        {"QSO2Top", &L::qso2Top},
        {"QSOLines", &L::qsoLines, 8},
        {"TnxQSOPrint", &L::tnxQSOPrint},
        {"TnxQSOText", &L::tnxQSOText},
        {"TnxQSOTop", &L::tnxQSOTop},
        {"TnxQSOAlign", &L::tnxQSOAlign, 2},
        {"TnxQSOBold", &L::tnxQSOBold},
        {"TnxQSOItalic", &L::tnxQSOItalic},
        {"TnxQSOFontSize", &L::tnxQSOFontSize, 13},
        {"TnxQSOFont", &L::tnxQSOFont},
        {"RigPrint", &L::rigPrint},
        {"RigTop", &L::rigTop},
        {"RigAlign", &L::rigAlign, 2},
        {"RigBold", &L::rigBold},
        {"RigItalic", &L::rigItalic},
        {"RigFontSize", &L::rigFontSize, 13},
        {"RigFont", &L::rigFont},
    };
    return k;
}

bool isLabelSize(const Key& k) {
    // The type test has to come first, because std::get throws when the variant holds another
    // alternative.
    return std::holds_alternative<int L::*>(k.member) &&
           (std::get<int L::*>(k.member) == &L::labelWidth || std::get<int L::*>(k.member) == &L::labelHeigth);
}

// Stores a value under `key`, first removing a value of another type, which the settings layer
// would otherwise keep.
void put(const plistNode& root, const QString& key, const char* type) {
    // Only the removal happens here; each caller follows with the matching Set call. A "Rows" kept
    // as a string, for example, is removed and then written anew as an integer.
    if (root->Exists(key) && root->GetType(key) != QLatin1String(type)) root->Remove(key);
}

constexpr qint64 kLargestTemplate = 1024 * 1024;

QLocale systemLocale() {
    QLocale l;
    // With group separators, 1234.5 could print as "1,234.5", and leadingNumber would stop at the
    // comma and read it back as 1.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// The longest leading decimal number of `text` with `point` as separator; 0 when there is none.
double leadingNumber(const QString& text, QChar point) {
    QString digits;
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // Some locales write negative numbers with the Unicode minus sign U+2212 instead of the
    // hyphen.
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
            // With "," as separator, "12,5 mm" becomes "12.5". A second separator ends the number,
            // so "1.2.3" with "." reads as 1.2.
            digits += '.';
            seenPoint = true;
        } else {
            break;
        }
    }
    // A lone sign or separator has no digit and counts as no number.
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
    // The fresh Layout carries the defaults, and each member's present value is passed on as the
    // fallback of its own key.
    Layout l;
    l.kind = root->GetString(QStringLiteral("Talvor"), QString());
    for (const Key& k : keys()) {
        if (which == Keys::Paper && !k.paper) continue;
        // An absent label size stays 0.
        if (isLabelSize(k) && !root->Exists(QLatin1String(k.name))) continue;
        const QString name = QLatin1String(k.name);
        if (auto s = std::get_if<QString L::*>(&k.member)) {
            l.*(*s) = root->GetString(name, l.*(*s));
        } else if (auto n = std::get_if<int L::*>(&k.member)) {
            const int v = root->GetInteger(name, l.*(*n));
            // An index outside its list leaves the default: "Rows" of 20 is above 14, so rows
            // stays 7.
            if (k.maxIndex < 0 || (v >= 0 && v <= k.maxIndex)) l.*(*n) = v;
        } else if (auto b = std::get_if<bool L::*>(&k.member)) {
            l.*(*b) = root->GetBoolean(name, l.*(*b));
        }
    }
    return l;
}

void Write(const plistNode& root, const Layout& l, Keys which) {
    // The kind follows from the keys being written, not from l.kind, so a layout read from a full
    // template can be stored as a paper-only one.
    const QString kind = QLatin1String(which == Keys::Full ? kFullKind : kPaperKind);
    put(root, QStringLiteral("Talvor"), "string");
    root->SetString(QStringLiteral("Talvor"), kind);
    put(root, QStringLiteral("Version"), "integer");
    root->SetInteger(QStringLiteral("Version"), 1);
    for (const Key& k : keys()) {
        // Keys outside the paper set are left in root as they are, not removed.
        if (which == Keys::Paper && !k.paper) continue;
        const QString name = QLatin1String(k.name);
        if (auto s = std::get_if<QString L::*>(&k.member)) {
            put(root, name, "string");
            root->SetString(name, l.*(*s));
        } else if (auto n = std::get_if<int L::*>(&k.member)) {
            put(root, name, "integer");
            root->SetInteger(name, l.*(*n));
        } else if (auto b = std::get_if<bool L::*>(&k.member)) {
            put(root, name, "boolean");
            root->SetBoolean(name, l.*(*b));
        }
    }
}

Layout ReadFile(const QString& file, Keys which, QString* error) {
    plist p(file);
    // An error does not stop the read; the caller gets a layout either way and learns of the
    // problem only through this text.
    if (error) *error = p.error ? p.errorMessage : QString();
    Layout l = Read(p.root, which);
    p.Cleanup();
    return l;
}

bool WriteFile(const QString& file, const Layout& layout, Keys which, QString* error) {
    // Held by pointer so that the property list can be built a second time once the old file is
    // gone.
    auto p = std::make_unique<plist>(file);
    // The comparison needs the reader's exact message text. The isFile test limits the removal to
    // an existing regular file.
    if (p->error && p->errorMessage == QLatin1String("Not a plist file") && QFileInfo(file).isFile()) {
        // The operator chose to replace a file that holds no settings: it becomes a layout file.
        QFile::remove(file);
        p = std::make_unique<plist>(file);
    }
    // A missing file is no failure: it is written now.
    p->error = false;
    p->errorMessage.clear();
    Write(p->root, layout, which);
    // The error from opening was cleared above, so what is reported below comes from writing and
    // saving.
    p->Save(true);
    if (error) *error = p->error ? p->errorMessage : QString();
    return !p->error;
}

QString KindOf(const QString& file) {
    const QFileInfo info(file);
    // The size is checked before the file is parsed, so a huge file in the template folder costs
    // no more than this look.
    if (!info.isFile() || info.size() > kLargestTemplate) return {};
    plist p(file);
    const QString kind = p.error ? QString() : p.root->GetString(QStringLiteral("Talvor"), QString());
    // Runs after a failed read as well, before the kind is returned.
    p.Cleanup();
    return kind;
}

QStringList TemplateNames(const char* kind) {
    QStringList names;
    const QDir folder(TemplateFolder());
    if (!folder.exists()) return names;
    // Each file in the folder is opened to learn its kind. One that names none yields an empty
    // text and does not match the template kinds.
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        if (KindOf(f.filePath()).compare(QLatin1String(kind), Qt::CaseInsensitive) == 0) names << f.fileName();
    return names;
}

double PointReading(const QString& text) {
    // A comma ends the number here: "12,5" reads as 12, so typed text with a comma has to pass
    // through MakeWithDot first.
    return leadingNumber(text, QLatin1Char('.'));
}

int PositionReading(const QString& text) {
    // The conversion drops the fraction towards zero, so "-3.7 px" gives -3.
    return int(PointReading(text));
}

double SystemReading(const QString& text) {
    const QString point = QLocale().decimalPoint();
    // Only the first character of the separator is compared, with "." standing in should the
    // locale name none.
    return leadingNumber(text, point.isEmpty() ? QChar('.') : point.at(0));
}

QString SystemFormat(double value, int decimals) {
    return systemLocale().toString(value, 'f', decimals);
}

QString SystemFormatShort(double value) {
    QString t = SystemFormat(value, 3);
    const QString point = QLocale().decimalPoint();
    if (t.contains(point)) {
        // The separator stops this loop: "210.000" shrinks to "210." and then to "210", keeping
        // the zero that belongs to the whole number. "12.500" ends as "12.5".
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
    // Sizes rise by one point up to index 9 (14 points), then by two. An index out of range takes
    // the nearest end, so -1 gives 5 and 40 gives 22.
    return sizes[qBound(0, index, 13)];
}

} // namespace LabelLayout
