// Captions of the menu bar come from the localised texts, looked up once while the bar is built.
#include "logbook/texts/Localisations.h"

QString menuLanguage() {
    return Localisations::userLanguage();
}

QString menuCaption(const char* key, const QString& english, const QString& language) {
    const QLatin1StringView prefix("Localisations.");
    const QLatin1StringView name(key);
    QString full;
    full.reserve(prefix.size() + name.size());
    full.append(prefix).append(name);
    return Localisations::lookup(full, english, language);
}
