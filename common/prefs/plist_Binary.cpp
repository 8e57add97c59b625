// Reading the binary flavour of the settings file ("bplist00"): header, objects, offset table and
// trailer. The file is outside input, so every offset, count and reference is checked against the
// file before it is used, the tree is walked with an explicit stack (no recursion a deep file could
// overflow), nesting stops at the same depth as the XML reader's, and a file that refers to itself
// is refused. The nodes come out as the XML form would give them.
#include "common/prefs/plist.h"

#include "common/prefs/plistBinary.h"
#include "common/prefs/plistReader.h"
#include "common/prefs/plistTypeNames.h"

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <vector>

QString plistRealText(double value);
QString plistDateText(const QDateTime& value);

namespace {

using namespace plistTypeNames;

// One object's marker as the file gives it: its kind, its count (elements, bytes or characters)
// and where its contents start.
struct Object {
    uchar marker = 0;
    quint64 count = 0;
    quint64 data = 0;
    uchar kind() const { return marker >> 4; }
};

enum : uchar {
    kSingleton = 0x0, // null, false, true, fill
    kInt = 0x1,
    kRealKind = 0x2,
    kDateKind = 0x3,
    kDataKind = 0x4,
    kAscii = 0x5,
    kUtf16 = 0x6,
    kUid = 0x8,
    kArrayKind = 0xA,
    kSet = 0xC,
    kDictKind = 0xD,
};

bool isContainer(uchar kind) {
    return kind == kArrayKind || kind == kSet || kind == kDictKind;
}

QString int128Text(__int128 v) {
    if (v == 0) return QStringLiteral("0");
    const bool negative = v < 0;
    unsigned __int128 u = negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    char buf[48];
    int i = sizeof buf;
    while (u) {
        buf[--i] = char('0' + int(u % 10));
        u /= 10;
    }
    if (negative) buf[--i] = '-';
    return QString::fromLatin1(buf + i, int(sizeof buf) - i);
}

} // namespace

const QDateTime& plistBinaryEpoch() {
    static const QDateTime e(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return e;
}

// Builds the tree of one binary file. Use: construct on the file's bytes, read(root); on false,
// `problem` says why the file was refused. `damage` names the first entry that was passed over or
// merged into another (the file loads, but is not the same file after a save).
class plistBinaryReader {
public:
    explicit plistBinaryReader(const QByteArray& bytes)
        : d_(reinterpret_cast<const uchar*>(bytes.constData()))
        , size_(quint64(bytes.size())) {}

    QString problem;
    QString damage;

    bool read(plistDict& root) {
        if (!trailer()) return false;
        Object top;
        if (!object(topObject_, top)) return false;
        if (top.kind() != kDictKind) return refuse(QStringLiteral("the top object is no dictionary"));

        // Without containers shared between several others, every reference is visited once; the
        // budget lets sharing expand the tree a little, never without bound.
        quint64 budget = 4 * ((tableOffset_ - 8) / quint64(refSize_)) + 1024;
        std::vector<char> onPath(size_t(objectCount_), 0);
        struct Frame {
            plistDict* node;
            quint64 id;
            Object o;
            quint64 next;
        };
        std::vector<Frame> stack;
        stack.push_back({&root, topObject_, top, 0});
        onPath[size_t(topObject_)] = 1;

        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next == f.o.count) {
                onPath[size_t(f.id)] = 0;
                stack.pop_back();
                continue;
            }
            const quint64 i = f.next++;
            if (budget-- == 0) return refuse(QStringLiteral("more entries than the file can hold"));
            plistDict& node = *f.node;
            const bool dict = f.o.kind() == kDictKind;
            quint64 valueId = 0;
            QString key;
            if (dict) {
                quint64 keyId = 0;
                if (!ref(f.o.data + i * refSize_, keyId) ||
                    !ref(f.o.data + (f.o.count + i) * refSize_, valueId))
                    return false;
                Object k;
                if (!object(keyId, k)) return false;
                if (!text(k, key)) {
                    noteDamage(QStringLiteral("a key that is no text"));
                    continue;
                }
            } else {
                if (!ref(f.o.data + i * refSize_, valueId)) return false;
                key = QString::number(node.count()); // elements passed over leave no gap
            }
            Object v;
            if (!object(valueId, v)) return false;

            if (isContainer(v.kind())) {
                if (stack.size() > size_t(plistReader::kMaxDepth))
                    return refuse(QStringLiteral("nesting too deep"));
                if (onPath[size_t(valueId)]) return refuse(QStringLiteral("an object that contains itself"));
                if (v.kind() == kSet) noteDamage(QStringLiteral("a set, read as an array"));
                const bool array = v.kind() != kDictKind;
                if (!dict) node.indexOf = node.count();
                setType(node, key, array ? kArray : kDict, true);
                plistDict* child = node.makeChild(key, array).get();
                onPath[size_t(valueId)] = 1;
                stack.push_back({child, valueId, v, 0}); // `f` is not used past this point
                continue;
            }
            QString type, value;
            if (!scalar(v, type, value)) {
                if (!problem.isEmpty()) return false;
                continue; // passed over, noted as damage
            }
            if (!dict) node.indexOf = node.count();
            setType(node, key, type, false);
            node.values.insert(key, value);
        }
        return true;
    }

private:
    bool refuse(const QString& why) {
        if (problem.isEmpty()) problem = why;
        return false;
    }
    void noteDamage(const QString& what) {
        if (damage.isEmpty()) damage = what;
    }

    // A dictionary that holds a key twice keeps two children both (as the XML reader keeps
    // them); anything else replaces what the key held.
    void setType(plistDict& node, const QString& key, const QString& type, bool child) {
        QString had;
        if (node.types.replace(key, type, had) &&
            !(child && (plistSameKey(had, kDict) || plistSameKey(had, kArray))))
            noteDamage(QStringLiteral("the key \"") + key + QStringLiteral("\" twice"));
    }

    // Big-endian unsigned number of `n` bytes at `pos`, which must lie before `end`.
    bool number(quint64 pos, int n, quint64 end, quint64& v) const {
        if (pos > end || quint64(n) > end - pos) return false;
        v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | d_[pos + quint64(i)];
        return true;
    }

    bool trailer() {
        if (size_ < 8 + 1 + 32 || std::memcmp(d_, "bplist00", 8) != 0)
            return refuse(QStringLiteral("no binary property list"));
        const quint64 t = size_ - 32;
        offsetSize_ = d_[t + 6];
        refSize_ = d_[t + 7];
        quint64 objects = 0, top = 0, table = 0;
        number(t + 8, 8, size_, objects);
        number(t + 16, 8, size_, top);
        number(t + 24, 8, size_, table);
        // Writers use the fewest bytes that hold every number: 3 bytes are as common as 4.
        auto validSize = [](int n) { return n >= 1 && n <= 8; };
        if (!validSize(offsetSize_) || !validSize(refSize_))
            return refuse(QStringLiteral("a damaged trailer"));
        // Objects lie between the header and the offset table, which ends where the trailer begins.
        if (objects == 0 || top >= objects || table < 9 || table > t ||
            objects > (t - table) / quint64(offsetSize_))
            return refuse(QStringLiteral("a damaged trailer"));
        objectCount_ = objects;
        topObject_ = top;
        tableOffset_ = table;
        return true;
    }

    // The object a reference at `pos` (inside a container's contents) names.
    bool ref(quint64 pos, quint64& id) {
        if (!number(pos, refSize_, tableOffset_, id))
            return refuse(QStringLiteral("a container that runs past its end"));
        if (id >= objectCount_) return refuse(QStringLiteral("a reference to no object"));
        return true;
    }

    bool object(quint64 id, Object& o) {
        quint64 off = 0;
        number(tableOffset_ + id * quint64(offsetSize_), offsetSize_, size_, off);
        if (off < 8 || off >= tableOffset_) return refuse(QStringLiteral("an object outside the file"));
        o.marker = d_[off];
        o.data = off + 1;
        const uchar low = o.marker & 0x0F;
        quint64 unit = 0; // bytes per counted item
        switch (o.kind()) {
        case kSingleton:
            if (low != 0 && low != 8 && low != 9 && low != 15)
                return refuse(QStringLiteral("an unknown object"));
            return true;
        case kInt:
            if (low > 4) return refuse(QStringLiteral("an integer of an unknown size"));
            o.count = quint64(1) << low;
            unit = 1;
            break;
        case kRealKind:
            if (low != 2 && low != 3) return refuse(QStringLiteral("a real number of an unknown size"));
            o.count = quint64(1) << low;
            unit = 1;
            break;
        case kDateKind:
            if (low != 3) return refuse(QStringLiteral("a date of an unknown size"));
            o.count = 8;
            unit = 1;
            break;
        case kUid:
            o.count = quint64(low) + 1;
            unit = 1;
            break;
        case kDataKind:
        case kAscii:
        case kUtf16:
        case kArrayKind:
        case kSet:
        case kDictKind: {
            o.count = low;
            if (low == 15) { // the count follows as an integer object
                if (o.data >= tableOffset_) return refuse(QStringLiteral("an object that runs past its end"));
                const uchar m = d_[o.data];
                if ((m >> 4) != kInt || (m & 0x0F) > 3) return refuse(QStringLiteral("a damaged count"));
                const int n = 1 << (m & 0x0F);
                if (!number(o.data + 1, n, tableOffset_, o.count))
                    return refuse(QStringLiteral("an object that runs past its end"));
                o.data += 1 + quint64(n);
            }
            unit = o.kind() == kDataKind || o.kind() == kAscii ? 1
                   : o.kind() == kUtf16                        ? 2
                   : o.kind() == kDictKind                     ? 2 * quint64(refSize_)
                                                               : quint64(refSize_);
            break;
        }
        default:
            return refuse(QStringLiteral("an unknown object"));
        }
        if (o.data > tableOffset_ || o.count > (tableOffset_ - o.data) / unit)
            return refuse(QStringLiteral("an object that runs past its end"));
        return true;
    }

    // An ASCII or UTF-16 string object's text; false for any other object.
    bool text(const Object& o, QString& out) const {
        const uchar* p = d_ + o.data;
        if (o.kind() == kAscii) {
            out = QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(o.count));
            return true;
        }
        if (o.kind() != kUtf16) return false;
        out.resize(qsizetype(o.count));
        char16_t* w = reinterpret_cast<char16_t*>(out.data());
        for (quint64 i = 0; i < o.count; ++i)
            w[i] = char16_t((p[2 * i] << 8) | p[2 * i + 1]);
        return true;
    }

    // A scalar object as the XML form holds it; false when it has none (noted as damage).
    bool scalar(const Object& o, QString& type, QString& value) {
        const uchar* p = d_ + o.data;
        auto be = [p](int at, int n) {
            quint64 v = 0;
            for (int i = at; i < at + n; ++i)
                v = (v << 8) | p[i];
            return v;
        };
        auto toDouble = [&](int n) {
            if (n == 4) {
                const quint32 bits = quint32(be(0, 4));
                float f;
                std::memcpy(&f, &bits, 4);
                return double(f);
            }
            const quint64 bits = be(0, 8);
            double v;
            std::memcpy(&v, &bits, 8);
            return v;
        };
        switch (o.kind()) {
        case kSingleton:
            if ((o.marker & 0x0F) == 8 || (o.marker & 0x0F) == 9) {
                type = kBoolean;
                value = (o.marker & 0x0F) == 9 ? kTrue : kFalse;
                return true;
            }
            noteDamage(QStringLiteral("an empty value"));
            return false;
        case kInt:
            type = kInteger;
            if (o.count < 8) // 1, 2 and 4 bytes are unsigned
                value = QString::number(be(0, int(o.count)));
            else if (o.count == 8) // signed
                value = QString::number(qint64(be(0, 8)));
            else // 16 bytes, signed: the form for 2^63 to 2^64 - 1
                value = int128Text(__int128((static_cast<unsigned __int128>(be(0, 8)) << 64) | be(8, 8)));
            return true;
        case kRealKind:
            type = kReal;
            value = plistRealText(toDouble(int(o.count)));
            return true;
        case kDateKind: {
            // Seconds from the start of 2001; fractions are dropped, so a moment before a whole
            // second belongs to the earlier one. A date text holds years 1 to 9999 only.
            const double s = std::floor(toDouble(8));
            static const double first =
                double(plistBinaryEpoch().secsTo(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)));
            static const double last =
                double(plistBinaryEpoch().secsTo(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC)));
            if (!(s >= first && s <= last)) {
                noteDamage(QStringLiteral("a date outside the years 1 to 9999"));
                return false;
            }
            type = kDate;
            value = plistDateText(plistBinaryEpoch().addSecs(qint64(s)));
            return true;
        }
        case kDataKind:
            type = kData;
            value = QString::fromLatin1(
                QByteArray::fromRawData(reinterpret_cast<const char*>(p), qsizetype(o.count)).toBase64());
            return true;
        case kAscii:
        case kUtf16:
            type = kString;
            text(o, value);
            return true;
        default: // UIDs belong to archived objects, not to settings
            noteDamage(QStringLiteral("an object reference"));
            return false;
        }
    }

    const uchar* d_;
    quint64 size_;
    int offsetSize_ = 0;
    int refSize_ = 0;
    quint64 objectCount_ = 0;
    quint64 topObject_ = 0;
    quint64 tableOffset_ = 0;
};

bool plist::loadBinary(const QByteArray& bytes, QString& note) {
    root->Load(nullptr, QStringLiteral("root"), false, nullptr, this, false);
    plistBinaryReader reader(bytes);
    if (!reader.read(*root)) {
        root = std::make_shared<plistDict>();
        note = reader.problem;
        return false;
    }
    note = reader.damage;
    return true;
}
