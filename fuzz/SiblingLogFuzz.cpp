// The sibling program's log file (a database of any content): opened, its rows read and made
// QSOs or refused with a reason, and nothing ever written to it or beside it.
#include "FuzzSupport.h"

#include "logbook/formats/Pindral.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    fuzz::LoadCountries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = fuzz::Scratch(QStringLiteral("sibling.db"));
    for (const char* tail : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(tail));
    fuzz::WriteFile(path, bytes);
    const QDir folder = QFileInfo(path).dir();
    const QStringList before = folder.entryList(QDir::Files);
    {
        Pindral::LogFile log;
        if (log.Open(path) == Pindral::LogFile::Check::Ok && log.SelectAll()) {
            Pindral::Row row;
            for (int n = 0; n < 2000 && log.NextRow(row); ++n) {
                QString error;
                const std::optional<QSO> q = Pindral::GetNextQSO(row, &error);
                FUZZ_CHECK(q || !error.isEmpty(), "a row refused without a reason: " + row.datetime);
            }
        }
    }
    FUZZ_CHECK(folder.entryList(QDir::Files) == before,
               "files beside the log: " + folder.entryList(QDir::Files).join(u' '));
    FUZZ_CHECK(fuzz::ReadFile(path) == bytes, QStringLiteral("the log was written"));
    return 0;
}
