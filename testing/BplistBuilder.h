#pragma once

// Builds binary property lists ("bplist00") object by object, so that tests and benchmarks can
// hand the settings reader files that no writer makes: nested very deep, containing themselves,
// with a key twice, cut off, or with offsets, references and counts that point outside the file.
//
//     BplistBuilder b;
//     const int root = b.reserve();
//     b.set(root, b.dict({{b.ascii("Call"), b.ascii("DL1ABC")}}));
//     const QByteArray file = b.bytes();
#include <QByteArray>
#include <QString>

#include <cstring>
#include <utility>
#include <vector>

class BplistBuilder {
public:
    // Bytes per reference and per offset-table entry (1 to 8).
    int refSize = 4;
    int offsetSize = 4;
    // The top object's number.
    quint64 top = 0;
    // When not 0, written into the trailer in place of the true values.
    quint64 objectCountInTrailer = 0;
    quint64 tableOffsetInTrailer = 0;

    // A number for an object whose bytes follow with set(); objects are laid out by number.
    int reserve() {
        objects_.emplace_back();
        return int(objects_.size()) - 1;
    }
    void set(int id, const QByteArray& object) { objects_[size_t(id)] = object; }
    int add(const QByteArray& object) {
        const int id = reserve();
        set(id, object);
        return id;
    }

    // Object bytes, for add() or set().
    static QByteArray marker(uchar kind, quint64 count) {
        QByteArray out;
        if (count < 15) {
            out += char((kind << 4) | count);
            return out;
        }
        out += char((kind << 4) | 0x0F);
        out += char(0x13);
        appendBigEndian(out, count, 8);
        return out;
    }
    static QByteArray ascii(const QByteArray& s) { return marker(0x5, quint64(s.size())) + s; }
    static QByteArray utf16(const QString& s) {
        QByteArray out = marker(0x6, quint64(s.size()));
        for (const QChar c : s)
            appendBigEndian(out, c.unicode(), 2);
        return out;
    }
    static QByteArray integer(qint64 v) {
        QByteArray out(1, char(0x13));
        appendBigEndian(out, quint64(v), 8);
        return out;
    }
    // A 16-byte integer, high half first.
    static QByteArray integer128(quint64 high, quint64 low) {
        QByteArray out(1, char(0x14));
        appendBigEndian(out, high, 8);
        appendBigEndian(out, low, 8);
        return out;
    }
    static QByteArray date(double secondsFrom2001) {
        quint64 bits;
        static_assert(sizeof bits == sizeof secondsFrom2001);
        std::memcpy(&bits, &secondsFrom2001, 8);
        QByteArray out(1, char(0x33));
        appendBigEndian(out, bits, 8);
        return out;
    }
    static QByteArray boolean(bool v) { return QByteArray(1, char(v ? 0x09 : 0x08)); }
    static QByteArray null() { return QByteArray(1, '\0'); }
    static QByteArray uid(uchar v) { return QByteArray(1, char(0x80)) + char(v); }

    // Containers: `kind` 0xA for an array, 0xC for a set.
    QByteArray array(const std::vector<int>& items, uchar kind = 0xA) const {
        QByteArray out = marker(kind, items.size());
        for (const int r : items)
            appendBigEndian(out, quint64(r), refSize);
        return out;
    }
    QByteArray dict(const std::vector<std::pair<int, int>>& entries) const {
        QByteArray out = marker(0xD, entries.size());
        for (const auto& e : entries)
            appendBigEndian(out, quint64(e.first), refSize);
        for (const auto& e : entries)
            appendBigEndian(out, quint64(e.second), refSize);
        return out;
    }

    // The whole file: header, objects, offset table, trailer.
    QByteArray bytes() const {
        QByteArray out("bplist00");
        std::vector<quint64> offsets;
        for (const QByteArray& o : objects_) {
            offsets.push_back(quint64(out.size()));
            out += o;
        }
        const quint64 table = quint64(out.size());
        for (const quint64 off : offsets)
            appendBigEndian(out, off, offsetSize);
        out += QByteArray(6, '\0');
        out += char(offsetSize);
        out += char(refSize);
        appendBigEndian(out, objectCountInTrailer ? objectCountInTrailer : objects_.size(), 8);
        appendBigEndian(out, top, 8);
        appendBigEndian(out, tableOffsetInTrailer ? tableOffsetInTrailer : table, 8);
        return out;
    }

    // A settings file whose key "k" holds an array in an array ... `depth` arrays deep.
    static QByteArray nested(int depth) {
        BplistBuilder b;
        const int root = b.reserve();
        const int key = b.add(ascii("k"));
        const int first = int(b.objects_.size());
        for (int i = 0; i < depth; ++i)
            b.add(b.array(i + 1 < depth ? std::vector<int>{first + i + 1} : std::vector<int>{}));
        b.set(root, b.dict({{key, first}}));
        return b.bytes();
    }

    static void appendBigEndian(QByteArray& out, quint64 v, int n) {
        for (int i = n - 1; i >= 0; --i)
            out += char((v >> (8 * i)) & 0xFF);
    }

private:
    std::vector<QByteArray> objects_;
};
