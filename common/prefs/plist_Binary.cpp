// The binary flavour of the settings file, converted in process by libplist: the binary tree
// becomes nodes as the XML form would give them, and the nodes become a binary tree again.
#include "common/prefs/plist.h"

#include <QDateTime>

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

double plistTextToNumber(const QString& text);
QString plistRealText(double value);
QString plistDateText(const QDateTime& value);
bool plistParseDate(const QString& text, QDateTime& result);
int plistWriteFile(const QString& path, const QByteArray& bytes);

namespace {

// Binary dates count seconds from the start of 2001, UTC.
const QDateTime& epoch2001() {
    static const QDateTime e(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return e;
}

constexpr int kMaxDepth = 400;

struct PlistFree {
    void operator()(plist_t p) const {
        if (p) plist_free(p);
    }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

} // namespace

// Builds the entries of `node` from the binary tree's dictionary or array `source`.
class plistBinaryReader {
public:
    static bool fill(plistDict& node, plist_t source, int depth) {
        if (depth > kMaxDepth) return false;
        if (plist_get_node_type(source) == PLIST_ARRAY) {
            const uint32_t n = plist_array_get_size(source);
            for (uint32_t i = 0; i < n; ++i) {
                node.indexOf = qint32(i);
                if (!entry(node, QString::number(i), plist_array_get_item(source, i), depth)) return false;
            }
            return true;
        }
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(source, &it);
        if (!it) return true;
        bool ok = true;
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(source, it, &key, &value);
            if (!value) {
                free(key);
                break;
            }
            const QString k = QString::fromUtf8(key);
            free(key);
            if (!entry(node, k, value, depth)) {
                ok = false;
                break;
            }
        }
        free(it);
        return ok;
    }

private:
    static bool entry(plistDict& node, const QString& key, plist_t v, int depth) {
        switch (plist_get_node_type(v)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(v, &b);
            scalar(node, key, QStringLiteral("boolean"),
                   b ? QStringLiteral("true") : QStringLiteral("false"));
            return true;
        }
        case PLIST_UINT: {
            // libplist keeps integers unsigned; the file's 8-byte integers are signed.
            uint64_t u = 0;
            plist_get_uint_val(v, &u);
            scalar(node, key, QStringLiteral("integer"), QString::number(qint64(u)));
            return true;
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(v, &d);
            scalar(node, key, QStringLiteral("real"), plistRealText(d));
            return true;
        }
        case PLIST_STRING: {
            char* s = nullptr;
            plist_get_string_val(v, &s);
            scalar(node, key, QStringLiteral("string"), QString::fromUtf8(s));
            free(s);
            return true;
        }
        case PLIST_DATA: {
            char* d = nullptr;
            uint64_t len = 0;
            plist_get_data_val(v, &d, &len);
            const QByteArray bytes(d, qsizetype(len));
            free(d);
            scalar(node, key, QStringLiteral("data"), QString::fromLatin1(bytes.toBase64()));
            return true;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(v, &sec, &usec);
            qint64 s = sec;
            if (usec < 0) // fractions are dropped: a moment before 2001 belongs to the earlier second
                --s;
            scalar(node, key, QStringLiteral("date"), plistDateText(epoch2001().addSecs(s)));
            return true;
        }
        case PLIST_DICT:
        case PLIST_ARRAY: {
            const bool array = plist_get_node_type(v) == PLIST_ARRAY;
            node.types.insert(key, array ? QStringLiteral("array") : QStringLiteral("dict"));
            return fill(*node.makeChild(key, array), v, depth + 1);
        }
        default: // keys, UIDs: not part of a settings file
            scalar(node, key, QStringLiteral("string"), QString());
            return true;
        }
    }

    static void scalar(plistDict& node, const QString& key, const QString& type, const QString& text) {
        node.types.insert(key, type);
        node.values.insert(key, text);
    }
};

// Builds the binary tree of `node`; false with `problem` set when a value has no binary form.
class plistBinaryWriter {
public:
    QString problem;

    plist_t build(const plistDict& node, int depth) {
        if (depth > kMaxDepth) {
            problem = QStringLiteral("nesting too deep");
            return nullptr;
        }
        PlistPtr out(node.isArray ? plist_new_array() : plist_new_dict());
        for (int p = 0; p < node.types.count(); ++p) {
            const QString& key = node.types.keyAt(p);
            plist_t item = value(node, key, node.types.valueAt(p), depth);
            if (!item) return nullptr;
            if (node.isArray)
                plist_array_append_item(out.get(), item);
            else
                plist_dict_set_item(out.get(), key.toUtf8().constData(), item);
        }
        return out.release();
    }

private:
    plist_t value(const plistDict& node, const QString& key, const QString& type, int depth) {
        auto is = [&type](const char* t) { return type.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
        const QString text = node.values.value(key);
        if (is("dict") || is("array")) {
            const auto* pos = node.childPositions(key);
            if (!pos) return is("array") ? plist_new_array() : plist_new_dict();
            return build(*node.children[size_t(pos->front())], depth + 1);
        }
        if (is("integer")) {
            bool ok = false;
            qint64 n = text.trimmed().toLongLong(&ok);
            if (!ok) {
                const double d = plistTextToNumber(text);
                n = std::isnan(d)                 ? 0
                    : d >= 9.2233720368547758e18  ? std::numeric_limits<qint64>::max()
                    : d <= -9.2233720368547758e18 ? std::numeric_limits<qint64>::min()
                                                  : qint64(d);
            }
            return plist_new_uint(uint64_t(n)); // two's complement: read back as signed 8 bytes
        }
        if (is("real")) return plist_new_real(plistTextToNumber(text));
        if (is("boolean"))
            return plist_new_bool(text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
        if (is("date")) {
            QDateTime dt;
            if (!plistParseDate(text, dt)) {
                problem = QStringLiteral("the date under ") + key + QStringLiteral(" is no date: ") + text;
                return nullptr;
            }
            qint64 s = epoch2001().secsTo(dt);
            // The binary tree's dates hold 32-bit seconds.
            s = std::clamp<qint64>(s, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max());
            return plist_new_date(int32_t(s), 0);
        }
        if (is("data")) {
            QByteArray b64 = text.toLatin1();
            b64.replace(' ', QByteArray())
                .replace('\r', QByteArray())
                .replace('\n', QByteArray())
                .replace('\t', QByteArray());
            const auto r = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
            if (!r) {
                problem = QStringLiteral("the data under ") + key + QStringLiteral(" is not base64");
                return nullptr;
            }
            return plist_new_data(r.decoded.constData(), uint64_t(r.decoded.size()));
        }
        // "string" and any other element name the XML form may carry stay text.
        const QByteArray u = text.toUtf8();
        return plist_new_string(u.constData());
    }
};

bool plist::loadBinary(const QByteArray& bytes, const QString&) {
    if (bytes.size() > qsizetype(std::numeric_limits<uint32_t>::max())) return false;
    plist_t tree = nullptr; // libplist requires a null output pointer on entry
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &tree);
    PlistPtr owned(tree);
    if (!tree || plist_get_node_type(tree) != PLIST_DICT) return false;
    root->Load(nullptr, QStringLiteral("root"), false, nullptr, this, false);
    if (!plistBinaryReader::fill(*root, tree, 0)) {
        root = std::make_shared<plistDict>();
        return false;
    }
    return true;
}

bool plist::saveBinary() {
    plistBinaryWriter w;
    PlistPtr tree(w.build(*root, 0));
    if (!tree) {
        error = true;
        errorMessage = QStringLiteral("Could not convert to binary: ") + w.problem;
        return false;
    }
    char* out = nullptr;
    uint32_t len = 0;
    plist_to_bin(tree.get(), &out, &len);
    if (!out) {
        error = true;
        errorMessage = QStringLiteral("Could not convert to binary");
        return false;
    }
    const QByteArray bytes(out, qsizetype(len));
    plist_to_bin_free(out);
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
