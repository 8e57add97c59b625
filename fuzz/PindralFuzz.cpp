// The sibling QSO program's QSO list and log rows. A list: every line after the heading but the
// last is handed out as a QSO or passed over with its reason, and a QSO carries a date-time the
// log can store (year 1 to 9999, seconds 00). A row (eight fields, one a line, when the input
// starts with a NUL): a QSO with such a date-time, or an error.
#include "FuzzSupport.h"

#include "Pindral.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

namespace {

// The log's date-time text, "YYYY-MM-DD HH:MM:00", of a real moment.
bool storable(const QString& dateTime) {
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:00$"));
    if (!form.match(dateTime).hasMatch()) return false;
    const QDateTime t = QDateTime::fromString(dateTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t.isValid() && t.date().year() >= 1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    fuzz::LoadCountries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!bytes.isEmpty() && bytes.front() == '\0') {
        const QStringList f = QString::fromUtf8(bytes.sliced(1)).split(QLatin1Char('\n'));
        const auto field = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
        const Pindral::Row row{field(0), field(1), field(2), field(3),
                               field(4), field(5), field(6), field(7)};
        QString error;
        const std::optional<QSO> q = Pindral::GetNextQSO(row, &error);
        FUZZ_CHECK(q || !error.isEmpty(), "a row refused without a reason: " + row.datetime);
        if (q) FUZZ_CHECK(storable(q->DateTime), "row " + row.datetime + " gave " + q->DateTime);
        return 0;
    }
    const QString path = fuzz::Scratch(QStringLiteral("list.txt"));
    fuzz::WriteFile(path, bytes);
    const int count = Pindral::PindralInit(path);
    int handed = 0;
    while (const std::optional<QSO> q = Pindral::GetPindralQSO()) {
        ++handed;
        FUZZ_CHECK(storable(q->DateTime), "a list line gave " + q->DateTime);
        FUZZ_CHECK(handed <= count, QStringLiteral("more QSOs than the list holds (%1)").arg(count));
    }
    FUZZ_CHECK(handed + Pindral::RejectedCount() == qMax(count, 0),
               QStringLiteral("%1 lines, %2 QSOs, %3 passed over:\n")
                       .arg(count)
                       .arg(handed)
                       .arg(Pindral::RejectedCount()) +
                   Pindral::Rejected().join(QLatin1Char('\n')));
    return 0;
}
