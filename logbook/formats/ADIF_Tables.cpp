// The mode table, the power classes and the ADIF band names.

#include "logbook/formats/ADIF.h"
#include "logbook/formats/ADIF_Text.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ADIF {

QStringList subModes;
std::array<qint32, 4> power{0, 0, 0, 0};
static const Resets::Registration kReset(QStringLiteral("ADIF"), [] {
    subModes.clear();
    power = {0, 0, 0, 0};
});

namespace {

const QString kModeTableFile = QStringLiteral("Modes&Submodes.txt");

// Texts looked up by a view with a short hash: the writer looks up every record's mode, and the
// texts are a few letters long.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view t) const noexcept {
        std::uint64_t h = 14695981039346656037ull;
        for (const char16_t c : t)
            h = (h ^ c) * 1099511628211ull;
        return std::size_t(h ^ (h >> 29));
    }
};
using TextMap = std::unordered_map<std::u16string, ModeSplit, TextHash, std::equal_to<>>;

std::u16string_view u16(QStringView s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size())};
}

// The index of a mode table: the case-folded text, and each field as the table spells it, to what
// the writer writes.
std::shared_ptr<const detail::ModeTable> makeTable(const QStringList& lines);

} // namespace

namespace detail {

struct ModeTable {
    TextMap byText;  // case-folded text -> result
    TextMap byExact; // each field as the table spells it -> the same result
};

} // namespace detail

namespace {

std::shared_ptr<const detail::ModeTable> makeTable(const QStringList& lines) {
    auto index = std::make_shared<detail::ModeTable>();
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(','));
        // A line's mode is compared before its submodes, and an earlier line wins over a later one.
        index->byText.try_emplace(std::u16string(u16(fields.first().toCaseFolded())),
                                  ModeSplit{QString(), QString(), ModeSplit::Match::Mode});
        for (qsizetype k = 1; k < fields.size(); ++k)
            index->byText.try_emplace(std::u16string(u16(fields[k].toCaseFolded())),
                                      ModeSplit{fields.first(), fields[k], ModeSplit::Match::Submode});
    }
    // Most QSOs spell their mode as the table does: those need no case folding.
    for (const QString& line : lines)
        for (const QString& field : line.split(QLatin1Char(',')))
            if (!index->byExact.count(u16(field)))
                index->byExact.try_emplace(std::u16string(u16(field)),
                                           index->byText.at(std::u16string(u16(field.toCaseFolded()))));
    return index;
}

// The case-folded text of a mode into `buf` when it is ASCII (folding is then lowering A to Z);
// false for any other text, which Qt folds.
bool foldAscii(QStringView mode, QVarLengthArray<char16_t, 32>& buf) {
    buf.resize(mode.size());
    for (qsizetype i = 0; i < mode.size(); ++i) {
        const char16_t c = mode[i].unicode();
        if (c >= 0x80) return false;
        buf[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    return true;
}

} // namespace

void InitModesArray() {
    QString path = Paths::dataFile(kModeTableFile);
    if (!QFileInfo::exists(path)) path = Paths::resourceFolder() + QLatin1Char('/') + kModeTableFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QString all = QString::fromUtf8(file.readAll());
    QStringList lines = all.split(QLatin1Char('\n'));
    // The text after the last line end is a line only when it holds something.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        subModes.append(line);
    }
}

QString RemoveNull(const QString& text) {
    if (text.size() == 1 && text.at(0).unicode() == 0) return QString();
    return text;
}

namespace detail {

std::shared_ptr<const ModeTable> currentModeTable() {
    // A table handed out is never changed: a change of subModes makes a new one, and the old one
    // lives on with whoever holds it.
    static std::shared_ptr<const ModeTable> table;
    static QStringList source; // the subModes the table was made from
    if (!table) {
        table = makeTable(subModes);
        source = subModes;
    } else if (!source.isSharedWith(subModes)) {
        // The list was copied or changed. Unchanged, it is shared again, so the next record does
        // not compare the whole table.
        if (source != subModes) table = makeTable(subModes);
        source = subModes;
    }
    return table;
}

const ModeSplit* findMode(const ModeTable& index, const QString& mode) {
    if (const auto exact = index.byExact.find(u16(mode)); exact != index.byExact.end()) return &exact->second;
    QVarLengthArray<char16_t, 32> ascii;
    const auto folded = foldAscii(mode, ascii) ? index.byText.find(std::u16string_view(ascii.data(), std::size_t(ascii.size())))
                                               : index.byText.find(u16(mode.toCaseFolded()));
    return folded == index.byText.end() ? nullptr : &folded->second;
}

const ModeSplit* findMode(const QString& mode) {
    return findMode(*currentModeTable(), mode);
}

} // namespace detail

ModeSplit LookupMode(const QString& mode) {
    const ModeSplit* found = detail::findMode(mode);
    if (!found) return ModeSplit{mode, QString(), ModeSplit::Match::None};
    if (found->match == ModeSplit::Match::Mode)
        return ModeSplit{mode, QString(), ModeSplit::Match::Mode}; // as the QSO spells it
    return *found;
}

QString PowerClass(qint64 watts) {
    return detail::powerClass(watts, power);
}

namespace detail {

QString powerClass(qint64 watts, const std::array<qint32, 4>& thresholds) {
    if (watts <= thresholds[3]) return QStringLiteral("QRPP");
    if (watts <= thresholds[2]) return QStringLiteral("QRP");
    if (watts <= thresholds[1]) return QStringLiteral("Mid Power");
    return QStringLiteral("High Power");
}

int powerClassIndex(QStringView text) {
    // Every class name has three characters or more and ends in a letter: a number (the usual
    // case in a log of watts) needs no comparison.
    if (text.size() < 3 || text.back().isDigit()) return -1;
    // An ASCII text compares letter by letter (as Qt's case folding does for ASCII); any other as
    // Qt compares it.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    const auto is = [text, ascii](QLatin1StringView name) {
        if (text.size() != name.size()) return false;
        if (!ascii) return text.compare(name, Qt::CaseInsensitive) == 0;
        for (qsizetype k = 0; k < text.size(); ++k) {
            const char16_t c = text[k].unicode();
            const char16_t n = char16_t(name[k].unicode());
            const auto low = [](char16_t x) { return x >= u'A' && x <= u'Z' ? char16_t(x + 32) : x; };
            if (low(c) != low(n)) return false;
        }
        return true;
    };
    if (is(QLatin1StringView("High Power"))) return 0;
    if (is(QLatin1StringView("Mid Power"))) return 1;
    if (is(QLatin1StringView("QRP")) || is(QLatin1StringView("2xQRP"))) return 2;
    if (is(QLatin1StringView("QRPP"))) return 3;
    return -1;
}

} // namespace detail

QString ClassWattage(const QString& text) {
    const int k = detail::powerClassIndex(text);
    return k < 0 ? text : QString::number(power[k]);
}

// --- Bands ------------------------------------------------------------------------------------

namespace {

// The log's names of the two bands ADIF names differently.
struct BandAlias {
    QLatin1StringView log;
    QLatin1StringView adif;
};
constexpr BandAlias kAliases[] = {
    {QLatin1StringView("2.2km"), QLatin1StringView("2190m")},
    {QLatin1StringView("1.2cm"), QLatin1StringView("1.25cm")},
};

} // namespace

QString AdifBandName(const QString& logBand) {
    for (const BandAlias& a : kAliases)
        if (logBand.compare(a.log, Qt::CaseInsensitive) == 0) return a.adif;
    return logBand.toLower();
}

QString LogBandName(QStringView adifBand) {
    for (const BandAlias& a : kAliases)
        if (adifBand.compare(a.adif, Qt::CaseInsensitive) == 0) return a.log;
    return adifBand.toString().toLower();
}

} // namespace ADIF
