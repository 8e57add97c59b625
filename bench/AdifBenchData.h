#pragma once

// What the ADIF benches read and write with: the shipped mode table, power thresholds as an
// operator sets them, and QSOs generated over the test countries (the same ones every run).

#include "logbook/formats/ADIF.h"
#include "logbook/formats/tests/AdifTestCountries.h"
#include "logbook/formats/tests/QsoGenerator.h"

#include <QFile>

#include <vector>

// False when the mode table cannot be read.
inline bool loadAdifBenchTables() {
    QFile modes(QStringLiteral(TALVOR_SOURCE_DIR "/data/Modes&Submodes.txt"));
    if (!modes.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : modes.readAll().split('\n'))
        if (!line.isEmpty()) ADIF::subModes.append(QString::fromUtf8(line));
    ADIF::power = {1000, 100, 5, 1};
    return true;
}

// `count` QSOs; the test country list must be loaded (TestCountryList).
inline std::vector<QSO> generatedBenchQsos(int count) {
    std::vector<GeneratedCountry> countries;
    for (const TestCountry& c : kTestCountries)
        countries.push_back({c.key, c.cnt, c.adif});
    QsoGenerator gen(42, countries.data(), int(countries.size()), true);
    std::vector<QSO> out;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        out.push_back(gen.next());
    return out;
}
