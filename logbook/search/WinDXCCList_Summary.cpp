// The summary file of the DXCC statistics window: what the list, the rule and the count labels
// show, as a fixed-width text file.
#include "logbook/search/WinDXCCList.h"

#include "common/platform/Clock.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/SaveFile.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/search/DXCCStatistics.h"
#include "logbook/texts/Localisations.h"

#include <QDir>
#include <QFileInfo>

QString WinDXCCList::SummaryText(const QDateTime& utc) const {
    DXCCStatistics::Shown s;
    s.ownCall = AdifSettings::current().MyCall;
    s.utc = utc;
    s.rows.reserve(std::size_t(ListDXList->topLevelItemCount()));
    for (int row = 0; row < ListDXList->topLevelItemCount(); ++row)
        s.rows.push_back({ListDXList->cell(row, 0), ListDXList->cell(row, 1), ListDXList->cell(row, 2)});
    s.rule = PopQSL->currentText();
    for (int i = 0; i < DXCCStatistics::kCells; ++i) {
        s.worked[std::size_t(i)] = Staticwkd(i)->text();
        s.confirmed[std::size_t(i)] = Staticcfm(i)->text();
    }
    const auto fields = AwardFields();
    for (std::size_t k = 0; k < fields.size(); ++k)
        s.awards[k] = fields[k]->text();
    return DXCCStatistics::SummaryText(s);
}

void WinDXCCList::PushSave_Action() {
    // The time of the press, before the dialog.
    const QDateTime utc = Clock::nowUtc();
    const QString chosen = Notifier::current().saveFileName(
        QString(), QDir::homePath() + QStringLiteral("/DXCC-Summary.txt"), QString());
    if (chosen.isEmpty()) return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    // An export in the operator's folder: a killed write's work file there goes at the next start.
    SaveFile::Writer file(path, SaveFile::Writer::Readers::AsTarget);
    const QByteArray bytes = SummaryText(utc).toUtf8();
    if (!file.open() || !file.write(bytes.constData(), bytes.size()) || !file.commit()) {
        qCWarning(lcSearch()).noquote() << "DXCC summary not written:" << path << file.error();
        MsgBox(Localisations::Msg_Cantwrite() + QDir::toNativeSeparators(path) + QLatin1Char('\n') +
               file.error());
        return;
    }
    ExternalActions::ShowInFinder(path);
}
