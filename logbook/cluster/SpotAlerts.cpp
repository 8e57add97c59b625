// The alerts of a DX spot: the watched call, the IOTA reference, the band and mode class together,
// the country, the band or the mode class alone and the DX Marathon, each with its sound, its
// spoken text and its alert text; and the filter that keeps only spots some enabled alert wants.
#include "logbook/cluster/SpotAlerts.h"

#include "common/records/DXCC.h"
#include "logbook/cluster/SpotAnalysis.h"

namespace {

// The band's number as the texts say it ("20", "160", "70"; "0" outside the twelve bands) and
// whether it is counted in centimetres.
QString bandNumber(int band) {
    return QString::number(SpotStages::LeadingInt(DXCC::XtoMband(band)));
}

QString unit(int band, const char* centimetres, const char* metres) {
    return QLatin1String(bandNumber(band) == QLatin1String("70") ? centimetres : metres);
}

void play(SpotAnalysis& a, const char* sound, int times = 1) {
    a.sounds.push_back({SoundEvent::Play, QLatin1String(sound), times});
}

// The common alert step; `sound` null: the category has none.
void raise(SpotAnalysis& a, bool option, const char* sound, const QString& spoken, const QString& text,
           const QString& speechName) {
    if (!option) return;
    a.alertRaised = true;
    a.alertText = text;
    if (a.spotSoundMode == 1 && sound) play(a, sound);
    if (a.spotSoundMode > 1) a.speech.push_back({speechName, spoken});
}

} // namespace

namespace SpotAlerts {

void PrepareSounds(SpotAnalysis& a, const SpotOptions& o) {
    if (a.spotSoundMode != 1) return;
    for (const char* s : {"Purr", "Glass", "Alert"})
        a.sounds.push_back({SoundEvent::SetVolume, QLatin1String(s), o.volume});
}

void WatchedCall(SpotAnalysis& a, const SpotOptions& o) {
    if (!a.watchedCall || !o.FromList) return;
    a.alertRaised = true;
    const QString text = QStringLiteral(" on ") + bandNumber(a.band) +
                         unit(a.band, " centimeters in ", " meters in ") + a.modeName;
    if (a.spotSoundMode == 2) a.speech.push_back({a.dxCall, text});
    a.alertText = a.dxCall + text;
    if (a.spotSoundMode == 2) a.spotSoundMode = 0;
}

void Iota(SpotAnalysis& a, const SpotOptions& o) {
    if (a.iotaRef.trimmed().isEmpty()) return;
    if (a.iotaNeverWorked)
        raise(a, o.IotaNotWkd, "Alert",
              QStringLiteral("Iota ") + a.iotaSpokenText + QStringLiteral(", never worked!"),
              QStringLiteral("Iota ") + a.iotaRef + QStringLiteral(" never worked!"), QString());
    else if (a.iotaUnconfirmed)
        raise(a, o.IotaNotCfd, "Purr",
              QStringLiteral("Iota ") + a.iotaSpokenText + QStringLiteral(", not confirmed yet!"),
              QStringLiteral("Iota ") + a.iotaRef + QStringLiteral(" not confirmed yet!"), QString());
}

void BandMode(SpotAnalysis& a, const SpotOptions& o) {
    if (a.bandNeverWorked || a.modeNeverWorked || a.bandUnconfirmed || a.modeUnconfirmed) return;
    const QChar c = SpotStages::BandModeCell(a);
    const QString& p = a.dxCountry.DXCC;
    const QString n = bandNumber(a.band), m = DXCC::xToMode(a.modeClass);
    if (c == u'.') {
        a.bandModeNeverWorked = a.bandModeUnconfirmed = true;
        raise(a, o.BandModeNotWkd, "Temple",
              QStringLiteral(" new on ") + n + unit(a.band, " centimeters, in ", " meters, in ") + m,
              p + QStringLiteral(" new on ") + n + unit(a.band, " centimeters in ", " meters in ") + m, p);
    } else if (c == u'W') {
        a.bandModeUnconfirmed = true;
        raise(a, o.BandModeNotCfd, "Glass",
              QStringLiteral(" on ") + n + unit(a.band, " centimeters, in ", " meters, in ") + m +
                  QStringLiteral(" not confirmed yet"),
              p + QStringLiteral(" on ") + n + unit(a.band, " centimeters in ", " meters in ") + m +
                  QStringLiteral(" not confirmed yet"),
              p);
    }
}

bool PassesNewOnesOnly(const SpotAnalysis& a, const SpotOptions& o) {
    if (!o.NewOnesOnly) return true;
    if (a.dxCountry.DXCC == QLatin1String("??")) return false;
    const bool iota = !a.iotaRef.trimmed().isEmpty();
    return (o.FromList && a.watchedCall) || (o.NeverCfd && a.countryUnconfirmed) ||
           (o.NeverWkd && a.countryNeverWorked) || (o.ModeNotCfd && a.modeUnconfirmed) ||
           (o.ModeNotWkd && a.modeNeverWorked) || (o.BandNotCfd && a.bandUnconfirmed) ||
           (o.BandNotWkd && a.bandNeverWorked) || (o.BandModeNotCfd && a.bandModeUnconfirmed) ||
           (o.BandModeNotWkd && a.bandModeNeverWorked) || (iota && o.IotaNotCfd && a.iotaUnconfirmed) ||
           (iota && o.IotaNotWkd && a.iotaNeverWorked) || (o.AnnounceDxMarathon && a.marathonNewCountry) ||
           (o.AnnounceDxMarathonPerBand && a.marathonNewCountryOnBand);
}

void Country(SpotAnalysis& a, const SpotOptions& o) {
    const QString& p = a.dxCountry.DXCC;
    if (a.countryNeverWorked) {
        a.callColor = a.callStatusColor = o.red;
        if (!o.NeverWkd) return;
        if (a.spotSoundMode == 1) {
            // The telnet terminal plays a new country at full scale whatever the volume; the packet
            // terminal raises it 20 above the other alerts, never past full scale.
            const int raised = o.packet ? qMin(255, o.volume + 20) : 255;
            a.sounds.push_back({SoundEvent::SetVolume, QStringLiteral("Alert"), raised});
            play(a, "Alert", 2);
        }
        if (a.spotSoundMode > 1)
            a.speech.push_back({p, QStringLiteral("  never worked before, any band, any mode")});
        a.alertRaised = true;
        a.alertText = p + QStringLiteral("  never worked before on any band in any mode");
        return;
    }
    a.callColor = a.callStatusColor = a.callWorkedOnBandMode ? o.blue : o.yellow;
    raise(a, o.NeverCfd, "Alert", QStringLiteral(" not confirmed yet, any band, any mode"),
          p + QStringLiteral(" not confirmed yet on any band in any mode"), p);
}

void BandOrMode(SpotAnalysis& a, const SpotOptions& o) {
    const QString& p = a.dxCountry.DXCC;
    const QString n = bandNumber(a.band), m = DXCC::xToMode(a.modeClass);
    auto alert = [&](bool option, const char* sound, const QString& spoken) {
        raise(a, option, sound, spoken, p + spoken, p);
    };
    if (a.bandNeverWorked && a.modeNeverWorked) {
        const QString tail = a.modeName;
        raise(
            a, o.BandNotWkd || o.ModeNotWkd, "Alert",
            QStringLiteral(" never worked on ") + n +
                unit(a.band, " centimeters, and also never worked in ",
                     " meters, and also never worked in ") +
                tail,
            p + QStringLiteral(" never worked on ") + n +
                unit(a.band, " centimeters and also never worked in ", " meters and also never worked in ") +
                tail,
            p);
    } else if (a.bandNeverWorked && o.packet) {
        // The packet terminal sounds for either switch but speaks only for the band's own.
        const QString spoken = QStringLiteral(" never worked on ") + n + unit(a.band, " centimeters", " meters");
        if (o.BandNotWkd || o.ModeNotWkd) {
            a.alertRaised = true;
            a.alertText = p + spoken;
            if (a.spotSoundMode == 1) play(a, "Alert");
        }
        if (o.BandNotWkd && a.spotSoundMode > 1) a.speech.push_back({p, spoken});
    } else if (a.bandNeverWorked) {
        alert(o.BandNotWkd, "Alert",
              QStringLiteral(" never worked on ") + n + unit(a.band, " centimeters", " meters"));
    } else if (a.modeNeverWorked) {
        alert(o.ModeNotWkd, "Alert", QStringLiteral(" never worked in ") + m);
    } else if (a.bandUnconfirmed && a.modeUnconfirmed) {
        alert(o.BandNotCfd || o.ModeNotCfd, nullptr,
              QStringLiteral(" on ") + n +
                  unit(a.band, " centimeters not confirmed yet and also in ",
                       " meters not confirmed yet and also in ") +
                  m + QStringLiteral(" not confirmed yet"));
    } else if (a.bandUnconfirmed) {
        alert(o.BandNotCfd, "Purr",
              QStringLiteral(" on ") + n +
                  unit(a.band, " centimeters not confirmed yet", " meters not confirmed yet"));
    } else if (a.modeUnconfirmed) {
        alert(o.ModeNotCfd, "Purr", QStringLiteral(" in ") + m + QStringLiteral(" not confirmed yet"));
    }
    // The DX Marathon speaks or sounds, but sends no mail.
    QString marathon;
    if (o.AnnounceDxMarathon && a.marathonNewCountry)
        marathon = QStringLiteral(" not worked this year yet");
    else if (o.AnnounceDxMarathonPerBand && a.marathonNewCountryOnBand)
        marathon = QStringLiteral(" on ") + n +
                   unit(a.band, " centimeters not worked this year yet", " meters not worked this year yet");
    if (marathon.isEmpty()) return;
    if (a.spotSoundMode == 1) play(a, "Purr");
    if (a.spotSoundMode > 1) a.speech.push_back({p, marathon});
}

void Unresolved(SpotAnalysis& a) {
    if (a.dxCall.right(3).compare(QLatin1String("/MM"), Qt::CaseInsensitive) == 0) return;
    if (a.spotSoundMode == 1) play(a, "Blow");
    if (a.spotSoundMode == 2) a.speech.push_back({a.dxCall, QStringLiteral(" Unknown country")});
}

} // namespace SpotAlerts
