// A file written on another thread by the state taken when its writing began, while the window's
// thread changes that state and writes records of its own.

#include "logbook/formats/ADIF_Text.h"
#include "logbook/formats/AdifFile.h"
#include "logbook/formats/tests/AdifTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using AdifWriterStateTest = AdifTest;

// QSOs whose records read every part of the state: submodes and modes of the table in any letter
// case, power classes, entities numbered by the country list and continents it implies.
std::vector<QSO> stateQsos(int count) {
    static const char* const modes[] = {"USB", "cw", "PSK31", "jt65", "FT8", "BPSK31"};
    static const char* const powers[] = {"QRP", "High Power", "Mid Power", "100", "QRPP"};
    static const char* const entities[][2] = {{"DL", "EU"}, {"K", "NA"}, {"JA", "AS"}, {"VK", "EU"}};
    std::vector<QSO> qsos;
    for (int i = 0; i < count; ++i) {
        QSO q = makeQSO(QStringLiteral("DL%1AB").arg(i % 10), QStringLiteral("2024-03-05 14:07:09"));
        q.Band = QStringLiteral("20m");
        q.QRG = QStringLiteral("14025.5");
        q.Mode = QLatin1StringView(modes[i % 6]);
        q.Power = QLatin1StringView(powers[i % 5]);
        q.dxcc->DXCC = QLatin1StringView(entities[i % 4][0]);
        q.dxcc->Cnt = QLatin1StringView(entities[i % 4][1]);
        qsos.push_back(std::move(q));
    }
    return qsos;
}

TEST_F(AdifWriterStateTest, AFileWrittenOnAnotherThreadHoldsTheStateOfItsStart) {
    auto countries = std::make_unique<TestCountryList>();
    AdifSettings::current().MyCall = QStringLiteral("DL1ABC");
    AdifSettings::current().MyName = QStringLiteral("Jörg");
    const std::vector<QSO> qsos = stateQsos(20000);

    // What the file holds when nothing changes meanwhile, written on this thread.
    QByteArray expected = ADIF::MakeADIFHead().toUtf8();
    for (QSO q : qsos)
        expected += ADIF::MakeADIFQSO(q).toUtf8();

    QTemporaryDir dir;
    const QString path = dir.filePath("log.adi");
    const ADIF::WriterState state = ADIF::WriterState::snapshot();
    std::atomic<bool> changed{false};
    std::atomic<bool> done{false};
    bool committed = false;
    std::thread exporter([&] {
        // The header and the records are written only once the state has changed.
        for (int waited = 0; !changed && waited < 10000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        AdifFileWriter writer(path);
        if (writer.open()) {
            writer.writeHeader(state);
            for (QSO q : qsos)
                writer.writeQSO(q, state);
            committed = writer.commit();
        }
        done = true;
    });

    // Another log opened: another own call and name, another mode table, other power classes, and
    // another country list, where VK lies in Europe and JA has another number.
    AdifSettings::current().MyCall = QStringLiteral("XX9ZZZ");
    AdifSettings::current().MyName.clear();
    const QStringList otherModes = {QStringLiteral("USB"), QStringLiteral("DATA,FT8,JT65,BPSK31")};
    ADIF::subModes = otherModes;
    ADIF::power = {400, 50, 10, 2};
    countries.reset();
    QTemporaryDir otherDir;
    const TestCountry otherCountries[] = {{"DL", "EU", 14, 28, 230},
                                          {"K", "NA", 5, 8, 291},
                                          {"JA", "AS", 25, 45, 999},
                                          {"VK", "EU", 30, 59, 150}};
    writeCountryFile(otherDir.filePath("DXCC.rsd"), otherCountries);
    DXCC::DXCCInitFrom(otherDir.filePath("DXCC.rsd"), QString());
    changed = true;

    // Meanwhile the window's thread keeps changing the table and writing records of its own (an
    // upload, the clipboard), each by the state as it stands.
    int rounds = 0;
    QSO own = qsos.front();
    while (!done) {
        AdifSettings::current().MyCall = QStringLiteral("XX%1ZZZ").arg(rounds % 10);
        ADIF::subModes =
            rounds % 2 ? otherModes : QStringList{QStringLiteral("SSB,USB"), QStringLiteral("CW")};
        if (rounds % 3 == 0) ADIF::subModes.clear(); // filled again from the file by the next record
        ADIF::detail::findMode(QStringLiteral("usb"));
        ADIF::LookupMode(QStringLiteral("FT8"));
        own.Mode = QStringLiteral("USB");
        EXPECT_FALSE(ADIF::MakeADIFQSO(own).isEmpty());
        ++rounds;
    }
    exporter.join();
    DXCC::Reset();

    ASSERT_TRUE(committed);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("<station_callsign:6>DL1ABC")) << written.left(400).toStdString();
    EXPECT_FALSE(written.contains("XX9ZZZ"));
    // Record by record, so a failure names the first that differs.
    const QList<QByteArray> want = expected.split('\n');
    const QList<QByteArray> got = written.split('\n');
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i)
        ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i;
    EXPECT_GT(rounds, 0);
}

} // namespace
