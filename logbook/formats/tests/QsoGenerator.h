#pragma once

// Generated QSOs for round trips through the ADIF writer and reader (tests and benchmark). Every
// field is filled with what the log may hold, in the form the reader gives back (upper-case calls,
// kHz with one decimal), with odd characters where the log keeps text as it is: tag characters,
// line breaks, letters outside ASCII and outside the Basic Multilingual Plane, NUL inside a value.

#include "common/records/DXCC.h"
#include "common/records/QSO.h"
#include "logbook/formats/ADIF.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <random>
#include <utility>

struct GeneratedCountry {
    const char* key;
    const char* cnt;
    int adif;
};

class QsoGenerator {
public:
    // `countries` are the entities of the loaded country list (key, continent, ADIF number).
    QsoGenerator(std::uint32_t seed, const GeneratedCountry* countries, int countryCount, bool powerAsText)
        : rng_(seed)
        , countries_(countries)
        , countryCount_(countryCount)
        , powerAsText_(powerAsText) {
        modes_ = {"CW",   "SSB",   "USB",  "LSB",          "FM",      "AM",   "FT8", "FT4",   "JT65",
                  "RTTY", "PSK31", "QRSS", "OLIVIA 8-250", "VARA HF", "WSPR", "JS8", "DSTAR", "T10"};
    }

    // The edges in kHz of a band of the log's band plan (the band-edge tables hold some in MHz).
    static std::pair<double, double> bandEdgesKHz(int band) {
        if (band <= 12) return {DXCC::qrg[band][1], DXCC::qrg[band][4]};
        if (band <= 18) return {DXCC::qrgtwo[band - 12][1] * 1000, DXCC::qrgtwo[band - 12][2] * 1000};
        if (band <= 23) return {DXCC::qrgtwo[band - 12][1], DXCC::qrgtwo[band - 12][2]};
        return {DXCC::qrgfour[1][1] * 1000, DXCC::qrgfour[1][2] * 1000};
    }

    QSO next() {
        QSO q;
        const QDate date = QDate(1980, 1, 1).addDays(pick(0, 365 * 50));
        q.DateTime = QStringLiteral("%1 %2:%3:%4")
                         .arg(date.toString(QStringLiteral("yyyy-MM-dd")))
                         .arg(pick(0, 23), 2, 10, QLatin1Char('0'))
                         .arg(pick(0, 59), 2, 10, QLatin1Char('0'))
                         .arg(pick(0, 59), 2, 10, QLatin1Char('0'));
        static const char* prefixes[] = {"DL", "K",  "JA", "VK",  "G",   "EA",
                                         "OH", "ZL", "PY", "UA9", "3D2", "VP8"};
        q.Callsign = QString::fromLatin1(prefixes[pick(0, 11)]) + QString::number(pick(0, 9)) + letters(1, 3);
        if (pick(0, 9) == 0) q.Callsign += QStringLiteral("/P");
        q.Prefix = DXCC::GetPrefix(q.Callsign);

        const int band = pick(1, 24);
        q.Band = DXCC::XtoMband(band);
        const auto [loKHz, hiKHz] = bandEdgesKHz(band);
        const qint64 tenths = qint64(loKHz * 10) + pick64(0, qint64((hiKHz - loKHz) * 10));
        q.QRG = QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10);
        q.Mode = QString::fromLatin1(modes_[pick(0, int(modes_.size()) - 1)]);
        q.rstTX = pick(0, 1) ? QStringLiteral("599") : QString::number(pick(-30, 30));
        q.rstRX = pick(0, 1) ? QStringLiteral("57") : QStringLiteral("5NN");
        if (pick(0, 9) == 0) q.rstTX.clear(); // not given, whatever the mode's default
        if (pick(0, 9) == 0) q.rstRX.clear();

        q.Name = maybe(odd());
        q.QTH = maybe(odd());
        q.note = maybe(odd() + QStringLiteral("\r\nsecond line\nthird <eor> line"));
        q.Manager =
            maybe(QStringLiteral("EA5XX") + (pick(0, 3) ? QString() : QStringLiteral(" via <bureau>")));
        q.Locator = maybe(QStringLiteral("JO%1%2").arg(pick(10, 99)).arg(letters(2, 2)));
        q.Iota = maybe(QStringLiteral("EU-%1").arg(pick(1, 199), 3, 10, QLatin1Char('0')));
        q.State = maybe(letters(2, 2));
        q.County = maybe(QString::fromUtf8("Bäreck, Cty:") + QString::number(pick(1, 99)));

        static const char* qsl[] = {"", "X", "R", "S", "W", "-", "x"};
        q.QSL = QLatin1String(qsl[pick(0, 6)]);
        q.QSLInDate = maybe(QDate(2000, 1, 1).addDays(pick(0, 9000)).toString(QStringLiteral("yyyy-MM-dd")));
        q.QSLOutDate = maybe(QDate(2000, 1, 1).addDays(pick(0, 9000)).toString(QStringLiteral("yyyy-MM-dd")));
        static const char* lotw[] = {"X", "S", "-", "W"};
        q.LotWQSL = QLatin1String(lotw[pick(0, 3)]);
        static const char* eqsl[] = {"X", "S", "R", "W"};
        q.eQSL = QLatin1String(eqsl[pick(0, 3)]);

        static const char* classes[] = {"High Power", "Mid Power", "QRP", "QRPP",
                                        "-",          "Unknown",   "",    "2xQRP"};
        static const char* watts[] = {"5", "100", "1500", "0", "", "Unknown", "-", "2"};
        q.Power = QLatin1String(powerAsText_ ? classes[pick(0, 7)] : watts[pick(0, 7)]);

        if (pick(0, 4) == 0) {
            static const char* sats[] = {"AO-7", "SO-50", "QO-100", "ISS <ARISS>", "FO-29"};
            q.SatName = QLatin1String(sats[pick(0, 4)]);
            q.SatMode = pick(0, 1) ? QStringLiteral("B") : QString();
            q.SatRxBand = DXCC::XtoMband(pick(1, 24));
        } else if (pick(0, 9) == 0) {
            q.SatMode = QStringLiteral("U/V"); // a satellite mode without a satellite
        }

        q.dxcc = std::make_shared<Country>();
        if (pick(0, 7) == 0) {
            q.dxcc->ADIF = -1; // no entity named: the record carries no dxcc field
        } else {
            const GeneratedCountry& c = countries_[pick(0, countryCount_ - 1)];
            q.dxcc->DXCC = QLatin1String(c.key);
            q.dxcc->Cnt = QLatin1String(c.cnt);
            q.dxcc->ADIF = c.adif;
        }
        // A continent that is not the entity's, or none of the list (the unknown one only with an
        // entity: without one it says nothing, and the record leaves it out).
        static const char* otherContinents[] = {"AS", "An", "XX", "??"};
        if (pick(0, 9) == 0) q.dxcc->Cnt = QLatin1String(otherContinents[pick(0, q.dxcc->ADIF < 0 ? 2 : 3)]);
        q.dxcc->Zone = pick(1, 40);
        q.dxcc->ITU = pick(1, 90);
        return q;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    qint64 pick64(qint64 lo, qint64 hi) { return std::uniform_int_distribution<qint64>(lo, hi)(rng_); }
    QString letters(int min, int max) {
        QString s;
        for (int i = pick(min, max); i > 0; --i)
            s += QLatin1Char(char('A' + pick(0, 25)));
        return s;
    }
    QString maybe(const QString& s) { return pick(0, 5) == 0 ? QString() : s; }
    QString odd() {
        static const QString pieces[] = {
            QStringLiteral("Fritz"),       QString::fromUtf8("Jörg Müßig"),
            QStringLiteral("<call:3>XX1"), QStringLiteral("a:b>c<d"),
            QString::fromUtf8("Ζήνων"),    QString::fromUtf8("\xF0\x9F\x93\xBB radio"),
            QStringLiteral("tab\there"),   QStringLiteral("nul") + QChar(0) + QStringLiteral("inside"),
            QString::fromUtf8("東京"),     QStringLiteral("<eor>"),
        };
        QString s = pieces[pick(0, 9)];
        if (pick(0, 1)) s += QLatin1Char(' ') + pieces[pick(0, 9)];
        return s;
    }

    std::mt19937 rng_;
    const GeneratedCountry* countries_;
    int countryCount_;
    bool powerAsText_;
    std::vector<const char*> modes_;
};
