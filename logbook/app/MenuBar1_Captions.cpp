// Captions of the menu bar come from the localised texts, looked up once while the bar is built.
#include "logbook/texts/Localisations.h"

QString menuCaption(const QString& key, const QString& english) {
    return Localisations::lookup(QStringLiteral("Localisations.") + key, english);
}
