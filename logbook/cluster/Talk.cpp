// Talk: a call spelt in the phonetic alphabet, then the caller's text, through the logbook's speaker.
#include "logbook/cluster/Talk.h"

#include "common/platform/Resets.h"
#include "logbook/cluster/SpeechQueue.h"

#include <array>

namespace Talk {

namespace {

// Index 0 is "/", 1 to 26 the letters; each word ends in the blank before the next one. Some
// spellings are the program's own, as its users have always heard them.
std::array<QString, 27> SpellLetter;

} // namespace

// The start-up order of the main window is traced here.
AskedHook asked{lcCluster, AskedHook::Kind::Built};

void SpellInit() {
    asked(QStringLiteral("Talk.SpellInit"));
    static const char* const kWords[27] = {
        "slash ", "alpha ",  "bravo ", "charly ",  "delta ",  "echo ",     "foxtrot ", "golf ",   "hotel ",
        "india ", "juliet ", "kilo ",  "lema ",    "mike ",   "november ", "osker ",   "papa ",   "quebeck ",
        "romeo ", "sierra ", "tango ", "uniform ", "victor ", "whiskey ",  "x-ray ",   "yankey ", "zulu "};
    for (size_t i = 0; i < SpellLetter.size(); ++i)
        SpellLetter[i] = QString::fromLatin1(kWords[i]);
}

QString AnnounceText(const QString& call, const QString& text) {
    QString s;
    for (const QChar c : call.toUpper()) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            s += SpellLetter[size_t(u - u'A' + 1)];
        else if (u == u'/')
            s += SpellLetter[0];
        else if (u >= u'0' && u <= u'9')
            s += c + QLatin1Char(' ');
    }
    return s + QStringLiteral(", ") + text;
}

void Announce(const QString& call, const QString& text) {
    // Queued behind speech in progress, never cutting it off.
    SpeechQueue::Say(AnnounceText(call, text));
}

const Resets::Registration kReset(QStringLiteral("Talk"), [] {
    asked.install(nullptr);
    SpellLetter = {};
});

} // namespace Talk
