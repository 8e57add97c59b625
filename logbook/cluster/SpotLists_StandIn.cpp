// SpotLists_StandIn: the spot and announcement windows, until their subsystem is built; they keep
// what the terminal gives them.
#include "logbook/cluster/SpotLists.h"

#include "common/platform/Resets.h"

#include <memory>

namespace {
std::unique_ptr<WinAnnDx> gAnnDx;
} // namespace

QStringList WinAnnWWV::texts;
QStringList WinAnnAnn::texts;

namespace {
const Resets::Registration kReset(QStringLiteral("SpotLists"), [] {
    WinAnnDx::reset();
    WinAnnWWV::texts.clear();
    WinAnnAnn::texts.clear();
});
} // namespace

WinAnnDx& WinAnnDx::Get() {
    if (!gAnnDx) {
        gAnnDx = std::make_unique<WinAnnDx>();
        for (int i = 1; i < 12; ++i)
            gAnnDx->TabCaptions[size_t(i)] = QString::number(i);
        gAnnDx->TabCaptions[12] = QStringLiteral("WWV");
        gAnnDx->TabCaptions[13] = QStringLiteral("Ann");
    }
    return *gAnnDx;
}

bool WinAnnDx::Exists() {
    return gAnnDx != nullptr;
}

void WinAnnDx::reset() {
    gAnnDx.reset();
}

void WinAnnDx::AddText(const QString& text, const QColor& colour) {
    EditOut << colour.name() + u':' + text;
}

void WinAnnDx::RecalcTimesInCollector() {
    ++recalcs;
}

void WinAnnDx::SortAllLists() {
    ++sorts;
}

void WinAnnWWV::AddText(const QString& text) {
    texts << text;
}

void WinAnnAnn::AddText(const QString& text) {
    texts << text;
}
