#include "logbook/qsl/LabelFonts.h"

#include "common/platform/Resets.h"
#include "common/ui/FormControls.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace LabelFonts {

namespace {

Source& current() {
    // Built on the first call, so it is ready whatever the order in which the static objects of
    // different files are set up.
    static Source s = SystemSource();
    return s;
}

const Resets::Registration kReset(QStringLiteral("LabelFonts"), [] { current() = SystemSource(); });

// The faces with the same metrics as a name.
QStringList metricFaces(const QString& name) {
    const QString n = name.toLower();
    if (n == "arial" || n == "helvetica") return {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans")};
    if (n == "times" || n == "times new roman")
        return {QStringLiteral("Nimbus Roman"), QStringLiteral("Liberation Serif")};
    if (n == "courier") return {QStringLiteral("Nimbus Mono PS"), QStringLiteral("Liberation Mono")};
    return {};
}

// A family as fontconfig names it, without the foundry the toolkit adds when several foundries
// make a face of that name ("Nimbus Sans [urw]" is the family "Nimbus Sans").
QString withoutFoundry(const QString& family) {
    const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
    // "Nimbus Sans [urw]" has its bracket part at position 11, so the first 11 characters remain.
    // A name without a closing bracket at its end stays whole.
    return open > 0 && family.endsWith(QLatin1Char(']')) ? family.left(open) : family;
}

bool isMonospacedName(const QString& name) {
    const QString n = name.toLower();
    return n == "andale mono" || n == "menlo regular" || n == "monaco";
}

} // namespace

const QStringList& KnownNames() {
    static const QStringList names = {"Arial",  "Baskerville", "Big Caslon",      "Comic Sans MS", "Courier",
                                      "Didot",  "Georgia",     "Helvetica",       "Textile",       "Times",
                                      "Times New Roman", "Verdana", "Andale Mono", "Menlo Regular", "Monaco"};
    return names;
}

Source SystemSource() {
    return {[] { return QFontDatabase::families(); },
            [](const QString& name) { return QFontInfo(QFont(name)).family(); },
            [](const QString& name) { return QFontInfo(formFont(name, 12)).fixedPitch(); }};
}

void SetSource(Source source) {
    current() = std::move(source);
}

QStringList Offered() {
    // Nothing is cached, so a source set later takes effect on the next call. A source function
    // left empty is skipped and simply adds no names.
    const Source& s = current();
    QStringList offered;
    auto has = [&offered](const QString& name) { return offered.contains(name, Qt::CaseInsensitive); };
    for (const QString& spelled : s.families ? s.families() : QStringList()) {
        const QString family = withoutFoundry(spelled);
        // Two foundries' faces shrink to the same family, so the second one is dropped here.
        if (KnownNames().contains(family, Qt::CaseInsensitive) && !has(family)) offered << family;
    }
    for (const QString& name : KnownNames()) {
        if (has(name)) continue;
        const QStringList faces = metricFaces(name);
        if (!faces.isEmpty() && s.resolve && faces.contains(withoutFoundry(s.resolve(name)), Qt::CaseInsensitive))
            offered << name;
        else if (isMonospacedName(name) && s.monospaced && s.monospaced(name))
            offered << name;
    }
    return offered;
}

} // namespace LabelFonts
