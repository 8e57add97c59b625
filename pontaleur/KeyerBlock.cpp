#include "pontaleur/KeyerBlock.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"

namespace pontaleur::KeyerBlockFile {

KeyerBlock Load(const QString& name) {
    plist prefs(Paths::preferencesFile(name));
    KeyerBlock block{};
    for (int i = 0; i < int(block.size()); ++i)
        block[std::size_t(i)] = qBound(0, prefs.root->GetInteger(QStringLiteral("X_%1").arg(i), 0), 255);
    return block;
}

void Save(const QString& name, const KeyerBlock& block) {
    plist prefs(Paths::preferencesFile(name));
    prefs.replaceOtherTypes = true;
    for (int i = 0; i < int(block.size()); ++i)
        prefs.root->SetInteger(QStringLiteral("X_%1").arg(i), block[std::size_t(i)]);
    prefs.Save();
}

QByteArray Bytes(const KeyerBlock& block) {
    QByteArray out;
    out.reserve(qsizetype(block.size()));
    for (int v : block)
        out.append(char(v));
    return out;
}

} // namespace pontaleur::KeyerBlockFile
