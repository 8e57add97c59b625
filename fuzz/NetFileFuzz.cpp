// The net file as the net control window meets it, whoever wrote it: every net it lists and the
// stations of each are read; written into a fresh net file net by net and cell by cell, as the
// window writes them, every store is taken and the new file reads back the same nets, in the
// order they were added, with the same stations (one per call, the last row read for a call).
#include "FuzzSupport.h"

#include "logbook/db/NetFile.h"

#include <QFile>
#include <QMap>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using Stations = QMap<QString, NetFile::Station>;

// The nets of the file at NetFile::Path() with their stations by call; a net whose stations cannot
// be read is left out.
std::vector<std::pair<QString, Stations>> readAll() {
    std::vector<std::pair<QString, Stations>> nets;
    const std::optional<QStringList> names = NetFile::Nets();
    if (!names) return nets;
    for (const QString& net : *names) {
        const auto rows = NetFile::Stations(net);
        if (!rows) continue;
        Stations byCall;
        for (const NetFile::Station& s : *rows)
            if (!s.callsign.isEmpty()) byCall.insert(s.callsign, s);
        nets.emplace_back(net, byCall);
    }
    return nets;
}

void removeFile() {
    for (const char* tail : {"", "-journal", "-wal", "-shm"})
        QFile::remove(NetFile::Path() + QLatin1String(tail));
}

QString describe(const Stations& s) {
    QString out;
    for (const NetFile::Station& r : s)
        out += r.callsign + QLatin1Char('|') + r.name + QLatin1Char('|') + r.qth + QLatin1Char('|') + r.date +
               QLatin1Char('|') + r.note + QLatin1Char('\n');
    return out;
}

bool same(const NetFile::Station& a, const NetFile::Station& b) {
    return a.callsign == b.callsign && a.name == b.name && a.qth == b.qth && a.date == b.date && a.note == b.note;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    removeFile();
    fuzz::WriteFile(NetFile::Path(), QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const std::vector<std::pair<QString, Stations>> first = readAll();
    removeFile();

    QStringList added;
    std::vector<const Stations*> expected;
    for (const auto& [net, stations] : first) {
        // Names the editor would not make as they stand (blanks at an end, a name SQLite refuses
        // or holds already) are not written.
        if (net != net.trimmed() || NetFile::AddNet(net) != NetFile::AddResult::Added) continue;
        added << net;
        expected.push_back(&stations);
        for (const NetFile::Station& s : stations) {
            for (auto [column, text] : {std::pair{NetFile::Column::Name, s.name}, std::pair{NetFile::Column::Qth, s.qth},
                                        std::pair{NetFile::Column::Date, s.date}, std::pair{NetFile::Column::Note, s.note}}) {
                QString error;
                const NetFile::Outcome o = NetFile::Store(net, s.callsign, column, text, &error);
                FUZZ_CHECK(o == NetFile::Outcome::Done, "net " + net + ", " + s.callsign + ": " + error);
            }
        }
    }
    const std::vector<std::pair<QString, Stations>> second = readAll();
    QStringList names;
    for (const auto& n : second)
        names << n.first;
    FUZZ_CHECK(names == added, "added: " + added.join(QLatin1Char(',')) + "\nread: " + names.join(QLatin1Char(',')));
    for (size_t i = 0; i < second.size(); ++i) {
        const Stations& want = *expected[i];
        const Stations& got = second[i].second;
        bool equal = want.size() == got.size();
        for (auto w = want.cbegin(), g = got.cbegin(); equal && w != want.cend(); ++w, ++g)
            equal = w.key() == g.key() && same(*w, *g);
        FUZZ_CHECK(equal, "net " + second[i].first + "\nread:\n" + describe(want) + "written and read again:\n" +
                              describe(got));
    }
    removeFile();
    return 0;
}
