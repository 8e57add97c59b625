// Band, mode-class, continent and entity-number conversions.
#include "common/records/DXCC.h"
#include "common/records/DXCC_State.h"

#include <array>
#include <cstring>

namespace DXCC {

namespace {

struct Band {
    const char* name;
    const char* qrg; // default frequency, kHz
};

// Index i + 1 is the band index, which the stored country status strings rely on.
const Band bands[24] = {
    {"160m", "1810"},    {"80m", "3500"},     {"40m", "7000"},       {"30m", "10100"},    {"20m", "14000"},
    {"17m", "18100"},    {"15m", "21000"},    {"12m", "24900"},      {"10m", "28000"},    {"6m", "50100"},
    {"2m", "144000"},    {"70cm", "432000"},  {"23cm", "1240000"},   {"13cm", "2320000"}, {"9cm", "3400000"},
    {"6cm", "5700000"},  {"3cm", "10000000"}, {"1.2cm", "24000000"}, {"60m", "5400"},     {"4m", "70000"},
    {"1.25m", "222000"}, {"2.2km", "135"},    {"630m", "472"},       {"33cm", "902000"},
};

// The order is the number: ContToX returns the position plus one, so "Eu" is 1 and "An" is 7.
const char* const continents[7] = {"Eu", "NA", "SA", "Af", "As", "Oc", "An"};

// The names and default frequencies as shared texts, so a look-up hands out a reference, not a
// fresh copy: the reader takes a band for every record of a file.
struct BandTexts {
    std::array<QString, 24> names, qrgs;
    BandTexts() {
        for (int i = 0; i < 24; ++i) {
            names[std::size_t(i)] = QLatin1String(bands[i].name);
            qrgs[std::size_t(i)] = QLatin1String(bands[i].qrg);
        }
    }
};

// Built on the first call and never changed afterwards, so the references handed out stay good and
// threads can share them.
const BandTexts& bandTexts() {
    static const BandTexts t;
    return t;
}

} // namespace

// Returns 1 to 24, or 0 for a text that names no band; "20M" gives 5.
qint32 mBandtox(QStringView band) {
    // The names are short ASCII: compared by hand, ASCII letter case ignored.
    if (band.isEmpty() || band.size() > 6) return 0;
    // Holds no terminating zero, so the match below needs the length as well as the bytes. Its
    // size and the limit of 6 above must change together if a longer name is ever added.
    char low[6];
    for (qsizetype i = 0; i < band.size(); ++i) {
        const char16_t c = band[i].unicode();
        // The cast to char below would cut a wider character down, and it could then pass for an
        // ASCII one.
        if (c >= 0x80) return 0;
        low[i] = (c >= u'A' && c <= u'Z') ? char(c + 32) : char(c);
    }
    for (int i = 0; i < 24; ++i) {
        const char* name = bands[i].name;
        if (name[0] == low[0] && std::strlen(name) == std::size_t(band.size()) &&
            std::memcmp(name, low, std::size_t(band.size())) == 0)
            return i + 1;
    }
    return 0;
}

QString XtoMband(qint32 band) {
    if (band < 1 || band > 24) return QStringLiteral("??");
    return bandTexts().names[std::size_t(band - 1)];
}

QString mBandToQRG(QStringView band) {
    const qint32 b = mBandtox(band);
    return b ? bandTexts().qrgs[std::size_t(b - 1)] : QString();
}

namespace {

// Takes f in kHz and returns the band index, or -1 when no row holds it. Rows count from 1 and
// both edges belong to the band. The first match wins, in the order of the loops.
qint32 bandOf(double f, const double (&qrg)[13][5], const double (&qrgtwo)[12][3], const double (&qrgfour)[2][3]) {
    for (int r = 1; r <= 12; ++r)
        if (f >= qrg[r][1] && f <= qrg[r][4]) return r;
    // Rows 7 to 11 are still in kHz and become bands 19 (60m) to 23 (630m).
    for (int r = 7; r <= 11; ++r)
        if (f >= qrgtwo[r][1] && f <= qrgtwo[r][2]) return r + 12;
    // The remaining rows are in MHz, so 1296000 kHz is compared as 1296. They give band 24 (33cm)
    // and bands 13 (23cm) to 18 (1.2cm).
    const double mhz = f / 1000;
    if (mhz >= qrgfour[1][1] && mhz <= qrgfour[1][2]) return 24;
    for (int r = 1; r <= 6; ++r)
        if (mhz >= qrgtwo[r][1] && mhz <= qrgtwo[r][2]) return r + 12;
    return -1;
}

} // namespace

qint32 QRGtoxBand(double f) {
    return bandOf(f, qrg, qrgtwo, qrgfour);
}

qint32 QRGtoxBand(double f, const TablesSnapshot& snapshot) {
    return bandOf(f, snapshot.qrg, snapshot.qrgtwo, snapshot.qrgfour);
}

QString QRGtomBand(double f) {
    return XtoMband(QRGtoxBand(f));
}

// Only bands 1 to 12 have the inner limits in columns 2 and 3; other frequencies give -1. A
// frequency exactly on a limit belongs to the class above it.
qint32 QRGtoxMode(double f) {
    const qint32 b = QRGtoxBand(f);
    if (b < 1 || b > 12) return -1;
    if (f < qrg[b][2]) return 1;
    if (f < qrg[b][3]) return 2;
    return 3;
}

QString QRGtoMode(double f) {
    const qint32 b = QRGtoxBand(f);
    switch (QRGtoxMode(f)) {
    case 1:
        return QStringLiteral("CW");
    case 2:
        return QStringLiteral("RTTY");
    case 3:
        // Bands 1 to 3 are 160m, 80m and 40m. A b of -1 can't get here, because QRGtoxMode then
        // returns -1 too.
        return b <= 3 ? QStringLiteral("LSB") : QStringLiteral("USB");
    default:
        return {};
    }
}

// Whatever is neither CW nor a listed voice mode counts as 2, even an empty text.
qint32 ModeToxMode(const QString& mode) {
    if (mode.compare(QLatin1String("CW"), Qt::CaseInsensitive) == 0) return 1;
    for (const char* m : {"SSB", "FM", "AM", "LSB", "USB"})
        if (mode.compare(QLatin1String(m), Qt::CaseInsensitive) == 0) return 3;
    return 2;
}

// These are names of classes, not modes: "Phone" passed to ModeToxMode gives 2, not 3.
QString xToMode(qint32 modeClass) {
    switch (modeClass) {
    case 1:
        return QStringLiteral("CW");
    case 2:
        return QStringLiteral("Digi");
    case 3:
        return QStringLiteral("Phone");
    default:
        return QStringLiteral("????");
    }
}

qint32 ContToX(const QString& continent) {
    for (int i = 0; i < 7; ++i)
        if (continent.compare(QLatin1String(continents[i]), Qt::CaseInsensitive) == 0) return i + 1;
    return -1;
}

// 0 stands for both an empty key and one the tables lack.
qint32 GetAdifNumber(const QString& key) {
    if (key.isEmpty()) return 0;
    const Country* c = detail::entryOf(key);
    return c ? c->ADIF : 0;
}

qint32 GetAdifNumber(const QString& key, const TablesSnapshot& snapshot) {
    if (key.isEmpty()) return 0;
    const Country* c = detail::entryOf(key, *snapshot.tables);
    return c ? c->ADIF : 0;
}

// When several entries share a number, the index holds the first of them. A number without an
// entry gives an empty text, which AdifToDXCC turns into "##".
QString ADIFtoDxcc(qint32 adif) {
    const detail::Tables& t = detail::tables();
    const auto it = t.adifIndex.constFind(adif);
    return it == t.adifIndex.constEnd() ? QString() : t.DXEntry[std::size_t(*it)].DXCC;
}

QString AdifToDXCC(qint32 adif) {
    if (adif <= 0) return QStringLiteral("##");
    const QString key = ADIFtoDxcc(adif);
    return key.isEmpty() ? QStringLiteral("##") : key;
}

namespace {

// The pointer leads into the entries of `t`, so it must not be kept longer than those tables live.
const Country* entryOfAdif(qint32 adif, const detail::Tables& t) {
    if (adif <= 0) return nullptr;
    const auto it = t.adifIndex.constFind(adif);
    return it == t.adifIndex.constEnd() ? nullptr : &t.DXEntry[std::size_t(*it)];
}

// The Country of an entry found for the number (or of none).
Country countryOfAdif(qint32 adif, const Country* found, Variant v) {
    // Only the five fields set below are filled; the others, such as Cntry and Locator, keep their
    // defaults even when an entry is found.
    Country c;
    c.DXCC = v == Variant::Editor ? QStringLiteral("##") : QStringLiteral("??");
    if (!found) return c;
    const Country& e = *found;
    c.DXCC = e.DXCC;
    c.Cnt = e.Cnt;
    c.Zone = e.Zone;
    c.ITU = e.ITU;
    c.ADIF = adif;
    return c;
}

} // namespace

const Country* EntryOfAdif(qint32 adif) {
    if (adif <= 0) return nullptr;
    return entryOfAdif(adif, detail::tables());
}

Country ADIFtoCountry(qint32 adif) {
    return countryOfAdif(adif, EntryOfAdif(adif), variant());
}

// The variant comes from the snapshot as well, so the text for an unknown number doesn't depend on
// the module's current state.
Country ADIFtoCountry(qint32 adif, const TablesSnapshot& snapshot) {
    return countryOfAdif(adif, entryOfAdif(adif, *snapshot.tables), snapshot.variant);
}

} // namespace DXCC
