// Talk_StandIn: the spoken announcements through the logbook's one speaker, one after the other,
// until the speech settings of the cluster windows are built.
#include "common/platform/Resets.h"
#include "logbook/cluster/Talk.h"

#include "logbook/cluster/SpeechQueue.h"

namespace Talk {

AskedHook asked{lcCluster};

void SpellInit() {
    asked(QStringLiteral("Talk.SpellInit"));
}

QString AnnounceText(const QString& call, const QString& text) {
    static const char* const words[26] = {
        "Alpha",   "Bravo", "Charlie", "Delta",  "Echo",     "Foxtrot", "Golf",   "Hotel",  "India",
        "Juliett", "Kilo",  "Lima",    "Mike",   "November", "Oscar",   "Papa",   "Quebec", "Romeo",
        "Sierra",  "Tango", "Uniform", "Victor", "Whiskey",  "X-ray",   "Yankee", "Zulu"};
    QString s;
    for (const QChar c : call.toUpper()) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            s += QLatin1String(words[c.unicode() - 'A']) + QLatin1Char(' ');
        else if (c == QLatin1Char('/'))
            s += QStringLiteral("slash ");
        else if (c.isDigit() && c.unicode() < 128)
            s += c + QLatin1Char(' ');
    }
    return s + QStringLiteral(", ") + text;
}

void Announce(const QString& call, const QString& text) {
    // Never over speech in progress: each sentence waits for the one before.
    SpeechQueue::Say(AnnounceText(call, text));
}

const Resets::Registration kReset(QStringLiteral("Talk"), [] { asked.install(nullptr); });

} // namespace Talk
