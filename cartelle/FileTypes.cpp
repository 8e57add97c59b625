#include "cartelle/FileTypes.h"

#include <QFileInfo>

namespace cartelle::FileTypes {

namespace {

struct Types {
    FileType text, logFile, adif;
};

Types make() {
    Types t;
    t.text = {QStringLiteral("text"), {}, QStringLiteral("TEXT"), QStringLiteral("R*ch")};
    t.logFile = {QStringLiteral("LogFile"), {QStringLiteral(".rsd")}, QStringLiteral("RSdb"), QStringLiteral("RBv2")};
    t.adif = {QStringLiteral("adif"),
              QStringLiteral(".adf;.adif;.adi").split(QLatin1Char(';')),
              QStringLiteral("????"),
              QStringLiteral("????")};
    return t;
}

// Built on first use, so a dialog asking before _Initialize still finds the types.
const Types& types() {
    static const Types t = make();
    return t;
}

} // namespace

QString FileType::filter() const {
    if (extensions.isEmpty()) return name + QStringLiteral(" (*)");
    QStringList globs;
    for (const QString& e : extensions)
        globs << QLatin1Char('*') + e;
    return name + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Endings are matched without regard to letter case.
bool FileType::matches(const QString& fileName) const {
    if (extensions.isEmpty()) return true;
    for (const QString& e : extensions)
        if (fileName.endsWith(e, Qt::CaseInsensitive)) return true;
    return false;
}

void _Initialize() {
    types();
}
const FileType& pText() {
    return types().text;
}
const FileType& pLogFile() {
    return types().logFile;
}
const FileType& pAdif() {
    return types().adif;
}
const FileType& byName(const QString& name) {
    for (const FileType* t : {&types().text, &types().logFile, &types().adif})
        if (t->name.compare(name, Qt::CaseInsensitive) == 0) return *t;
    return types().text;
}

} // namespace cartelle::FileTypes
