// One ADIF record through the record reader: a record that reads is saved and read again, and the
// second read gives the QSO the first gave (and so on for every further save and read).
#include "FuzzSupport.h"
#include "QsoText.h"

#include "ADIF.h"
#include "AdifSettings.h"

#include <QHash>

#include <cstddef>
#include <cstdint>

namespace {

// The QSO as the property compares it: the spellings a save settles on are the same QSO (a
// frequency "21000" saved as "21.000" MHz reads back as "21000.0"; a power class in any letter
// case is written as the class).
QString comparable(const QSO& q) {
    QSO c = q;
    bool number = false;
    const double kHz = c.QRG.toDouble(&number);
    if (number) c.QRG = QString::number(kHz, 'f', 3);
    for (const char* powerClass : {"QRPP", "QRP", "Mid Power", "High Power"})
        if (c.Power.compare(QLatin1String(powerClass), Qt::CaseInsensitive) == 0)
            c.Power = QLatin1String(powerClass);
    return fuzz::QsoText(c);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    fuzz::LoadCountries(); // entity numbers give their continents and zones
    ADIF::subModes.clear();
    ADIF::InitModesArray(); // the shipped mode table
    ADIF::power = {1000, 100, 5, 1};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString record = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // A log that keeps power as classes, or as watts: each input picks one, the same at every run.
    AdifSettings::current().PowerAsText = qHash(record) % 2 == 0;
    QSO loaded = ADIF::GetADIFQSO(record);
    if (loaded.id == -1) return 0;                   // refused, with its reason in the note: nothing to save
    const QString saved = ADIF::MakeADIFQSO(loaded); // also cleans `loaded` as a save does
    QSO reloaded = ADIF::GetADIFQSO(saved);
    FUZZ_CHECK(reloaded.id != -1, "saved:\n" + saved + "\nrefused: " + reloaded.note);
    FUZZ_CHECK(comparable(reloaded) == comparable(loaded), "saved:\n" + saved +
                                                               "\nfirst read:  " + fuzz::QsoText(loaded) +
                                                               "\nsecond read: " + fuzz::QsoText(reloaded));
    // And from there on nothing changes any more.
    const QString savedAgain = ADIF::MakeADIFQSO(reloaded);
    const QSO third = ADIF::GetADIFQSO(savedAgain);
    FUZZ_CHECK(comparable(third) == comparable(reloaded), "second save:\n" + savedAgain +
                                                              "\nsecond read: " + fuzz::QsoText(reloaded) +
                                                              "\nthird read:  " + fuzz::QsoText(third));
    return 0;
}
