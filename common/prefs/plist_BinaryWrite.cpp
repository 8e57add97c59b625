// Writing the binary flavour of the settings file ("bplist00"): every node becomes a dictionary or
// array object, every scalar the object of its type. Texts are written as they stand (U+0000
// included), integers keep every value from -2^63 to 2^64 - 1 (and beyond, in 16 bytes), dates keep
// their seconds whatever the year, and a key that a dictionary holds twice stays twice.
#include "common/prefs/plist.h"

#include "common/prefs/plistBinary.h"
#include "common/prefs/plistReader.h"
#include "common/prefs/plistTypeNames.h"

#include <QHash>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

double plistTextToNumber(const QString& text);
bool plistParseDate(const QString& text, QDateTime& result);
int plistWriteFile(const QString& path, const QByteArray& bytes);

namespace {

using namespace plistTypeNames;

void appendBigEndian(QByteArray& out, quint64 v, int n) {
    for (int i = n - 1; i >= 0; --i)
        out += char((v >> (8 * i)) & 0xFF);
}

// Smallest of 1, 2, 4 or 8 bytes that holds `v`.
int bytesFor(quint64 v) {
    return v <= 0xFF ? 1 : v <= 0xFFFF ? 2 : v <= 0xFFFFFFFFu ? 4 : 8;
}

// A marker with its count: in the low four bits, or 15 followed by the count as an integer object.
void appendMarker(QByteArray& out, uchar kind, quint64 count) {
    if (count < 15) {
        out += char((kind << 4) | uchar(count));
        return;
    }
    out += char((kind << 4) | 0x0F);
    const int n = bytesFor(count);
    out += char(0x10 | (n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : 3));
    appendBigEndian(out, count, n);
}

void appendInt128(QByteArray& out, __int128 v) {
    out += char(0x14);
    const auto u = static_cast<unsigned __int128>(v);
    appendBigEndian(out, quint64(u >> 64), 8);
    appendBigEndian(out, quint64(u), 8);
}

// A whole decimal number of up to 39 digits with an optional sign, as a 128-bit number.
bool parseInt128(QStringView s, __int128& out) {
    bool negative = false;
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
        negative = s.front() == QLatin1Char('-');
        s = s.mid(1);
    }
    if (s.isEmpty()) return false;
    const auto limit =
        static_cast<unsigned __int128>(std::numeric_limits<__int128>::max()) + (negative ? 1 : 0);
    unsigned __int128 u = 0;
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        const unsigned digit = c.unicode() - '0';
        if (u > (limit - digit) / 10) return false;
        u = u * 10 + digit;
    }
    out = negative ? static_cast<__int128>(-u) : static_cast<__int128>(u);
    return true;
}

void appendInteger(QByteArray& out, const QString& text) {
    __int128 v = 0;
    if (!parseInt128(QStringView(text).trimmed(), v)) {
        // Not a whole number: the number the text begins with, cut to 8 bytes.
        const double d = plistTextToNumber(text);
        v = std::isnan(d)                 ? 0
            : d >= 9.2233720368547758e18  ? std::numeric_limits<qint64>::max()
            : d <= -9.2233720368547758e18 ? std::numeric_limits<qint64>::min()
                                          : qint64(d);
    }
    if (v < 0 && v >= std::numeric_limits<qint64>::min()) {
        out += char(0x13);
        appendBigEndian(out, quint64(qint64(v)), 8);
    } else if (v >= 0 && v <= std::numeric_limits<qint64>::max()) {
        const int n = bytesFor(quint64(v));
        out += char(0x10 | (n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : 3));
        appendBigEndian(out, quint64(v), n);
    } else {
        appendInt128(out, v); // 2^63 and up, below -2^63: readers take 16 bytes as signed
    }
}

void appendDouble(QByteArray& out, uchar marker, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    out += char(marker);
    appendBigEndian(out, bits, 8);
}

// One object of the file: its bytes, less the references of a container, which are written once
// the number of objects (and so the size of a reference) is known.
struct Object {
    QByteArray bytes;
    std::vector<quint32> refs;
};

} // namespace

// Builds the objects of a tree and lays them out as a binary file.
class plistBinaryWriter {
public:
    QString problem;

    bool write(const plistDict& root, QByteArray& out) {
        quint32 top = 0;
        if (!node(root, 0, top)) return false;
        const int refSize = bytesFor(objects_.size() - 1);
        out = QByteArrayLiteral("bplist00");
        std::vector<quint64> offsets;
        offsets.reserve(objects_.size());
        for (const Object& o : objects_) {
            offsets.push_back(quint64(out.size()));
            out += o.bytes;
            for (const quint32 r : o.refs)
                appendBigEndian(out, r, refSize);
        }
        const quint64 table = quint64(out.size());
        const int offsetSize = bytesFor(offsets.empty() ? 0 : offsets.back());
        for (const quint64 off : offsets)
            appendBigEndian(out, off, offsetSize);
        out += QByteArray(6, '\0');
        out += char(offsetSize);
        out += char(refSize);
        appendBigEndian(out, objects_.size(), 8);
        appendBigEndian(out, top, 8);
        appendBigEndian(out, table, 8);
        return true;
    }

private:
    quint32 add(Object o) {
        objects_.push_back(std::move(o));
        return quint32(objects_.size() - 1);
    }

    // Equal texts share one object, as every reader allows; keys repeat in every list record.
    quint32 text(const QString& s) {
        const auto it = texts_.constFind(s);
        if (it != texts_.constEnd()) return it.value();
        Object o;
        bool ascii = true;
        for (const QChar c : s)
            if (c.unicode() > 0x7F) {
                ascii = false;
                break;
            }
        if (ascii) {
            appendMarker(o.bytes, 0x5, quint64(s.size()));
            o.bytes += s.toLatin1();
        } else {
            appendMarker(o.bytes, 0x6, quint64(s.size()));
            for (const QChar c : s)
                appendBigEndian(o.bytes, c.unicode(), 2);
        }
        const quint32 id = add(std::move(o));
        texts_.insert(s, id);
        return id;
    }

    bool node(const plistDict& n, int depth, quint32& id) {
        if (depth > plistReader::kMaxDepth) {
            problem = QStringLiteral("nesting too deep");
            return false;
        }
        id = add(Object());
        std::vector<quint32> keys, values;
        for (int p = 0; p < n.types.count(); ++p) {
            const QString& key = n.types.keyAt(p);
            const QString& type = n.types.valueAt(p);
            const bool isDict = plistSameKey(type, kDict);
            if (isDict || plistSameKey(type, kArray)) {
                const auto* pos = n.childPositions(key);
                if (!pos) { // no child node: an empty one of the type
                    Object empty;
                    empty.bytes += char(isDict ? 0xD0 : 0xA0);
                    if (!n.isArray) keys.push_back(text(key));
                    values.push_back(add(std::move(empty)));
                    continue;
                }
                // Each child under the key is an entry of its own, under its own spelling.
                for (const int c : *pos) {
                    const plistDict& child = *n.children[size_t(c)];
                    quint32 childId = 0;
                    if (!node(child, depth + 1, childId)) return false;
                    if (!n.isArray) keys.push_back(text(child.name));
                    values.push_back(childId);
                }
                continue;
            }
            quint32 v = 0;
            if (!scalar(key, type, n.values.value(key), v)) return false;
            if (!n.isArray) keys.push_back(text(key));
            values.push_back(v);
        }
        Object& o = objects_[id];
        appendMarker(o.bytes, n.isArray ? 0xA : 0xD, quint64(values.size()));
        o.refs = std::move(keys);
        o.refs.insert(o.refs.end(), values.begin(), values.end());
        return true;
    }

    bool scalar(const QString& key, const QString& type, const QString& value, quint32& id) {
        auto is = [&type](const QString& t) { return plistSameKey(type, t); };
        Object o;
        if (is(kInteger)) {
            appendInteger(o.bytes, value);
        } else if (is(kReal)) {
            appendDouble(o.bytes, 0x23, plistTextToNumber(value));
        } else if (is(kBoolean)) {
            o.bytes += char(plistSameKey(value, kTrue) ? 0x09 : 0x08);
        } else if (is(kDate)) {
            QDateTime dt;
            if (!plistParseDate(value, dt)) {
                problem = QStringLiteral("the date under ") + key + QStringLiteral(" is no date: ") + value;
                return false;
            }
            appendDouble(o.bytes, 0x33, double(plistBinaryEpoch().msecsTo(dt)) / 1000.0);
        } else if (is(kData)) {
            QByteArray b64 = value.toLatin1();
            b64.replace(' ', QByteArray())
                .replace('\r', QByteArray())
                .replace('\n', QByteArray())
                .replace('\t', QByteArray());
            const auto r = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
            if (!r) {
                problem = QStringLiteral("the data under ") + key + QStringLiteral(" is not base64");
                return false;
            }
            appendMarker(o.bytes, 0x4, quint64(r.decoded.size()));
            o.bytes += r.decoded;
        } else {
            // "string" and any other element name the XML form may carry stay text.
            id = text(value);
            return true;
        }
        id = add(std::move(o));
        return true;
    }

    std::vector<Object> objects_;
    QHash<QString, quint32> texts_;
};

bool plist::saveBinary() {
    plistBinaryWriter w;
    QByteArray bytes;
    if (!w.write(*root, bytes)) {
        error = true;
        errorMessage = QStringLiteral("Could not convert to binary: ") + w.problem;
        return false;
    }
    switch (plistWriteFile(org, bytes)) {
    case 0:
        return true;
    case 1:
        error = true;
        errorMessage = QStringLiteral("Could not open file for saving");
        return false;
    default:
        error = true;
        errorMessage = QStringLiteral("Could not write ") + org;
        return false;
    }
}
