/*
 * Mode words are mapped in full here, while filling the form and tuning do nothing with their
 * arguments.
 */
#include "logbook/cluster/SpotTuning.h"

namespace SpotTuning {

QString MapModeWord(const QString& modeWord)
{
    // Case is ignored: "PHONE" also gives "SSB".
    if (modeWord.compare(QLatin1String("Phone"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SSB");
    if (modeWord.compare(QLatin1String("Digi"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("RTTY");
    return modeWord;
}

void FillFormFromSpot(const QString&, const QString&, const QString&, const QString&) {}

void TuneToSpot(double, const QString&) {}

} // namespace SpotTuning
