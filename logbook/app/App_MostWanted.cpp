// The Most-Wanted overview: for every entity of the shipped template, whether it is confirmed over
// all bands and on each band from 160 m to 6 m, by CW, phone and the other modes.
#include "logbook/app/App.h"

#include "common/platform/Clock.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/SaveFile.h"
#include "common/records/DXCC.h"
#include "logbook/app/WinMain.h"
#include "logbook/texts/Localisations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QByteArray kCRLF("\r\n");

QString headingLine() {
    QString h = QStringLiteral("Entity").leftJustified(22) + QLatin1Char('\\');
    h = h.leftJustified(33) + QStringLiteral("MHz:");
    for (const char* label : {"ALL", "1.8", "3.5", "7", "10", "14", "18", "21", "24", "28", "50"})
        h += QString::fromLatin1(label).rightJustified(6);
    return h + QLatin1Char(' ');
}

QString value(bool cw, bool phone, bool digital) {
    if (!cw && !phone && !digital) return QStringLiteral("----");
    return QStringLiteral("M") + (cw ? 'C' : '-') + (phone ? 'F' : '-') + (digital ? 'R' : '-');
}

} // namespace

QString App::CFDValue(const QString& status, int band) {
    auto confirmed = [](QChar c) { return c == 'X' || c == 'L' || c == 'P'; };
    if (band == 0) {
        bool modeClass[4] = {false, false, false, false};
        for (int c = 1; c <= 3; ++c)
            for (int b = 1; b <= 12; ++b) {
                const int at = (b - 1) * 4 + c - 1;
                if (at < status.size() && confirmed(status.at(at))) modeClass[c] = true;
            }
        return value(modeClass[1], modeClass[3], modeClass[2]);
    }
    QString s = status;
    s.replace(QLatin1Char('P'), QLatin1Char('X')).replace(QLatin1Char('L'), QLatin1Char('X'));
    const QString field = s.split(QLatin1Char(' ')).value(band - 1);
    if (field.isEmpty()) return QStringLiteral("----");
    return value(field.front() == 'X', field.back() == 'X', field.size() > 1 && field.at(1) == 'X');
}

QString App::CFDPath(const QString& myCall) {
    // The own call names the file; anything that would reach outside the folder becomes "_".
    QString name;
    for (const QChar c : myCall)
        name += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32) ? QChar('_') : c;
    return Paths::dataFolder() + QLatin1Char('/') + name + QStringLiteral(".cfd");
}

App::CFDResult App::WriteCFD(const QString& path, const QString& myCall, const QString& templatePath,
                             const std::function<QString(const QString& key)>& status) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return CFDResult::NotWritten;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto line = [&out](const QString& text) { out.write(text.toLatin1() + kCRLF); };
    line(myCall);
    line(QString(62, QLatin1Char('-')));
    line(QStringLiteral("Most Wanted - Overview Confirmed Entities - Exported from Talvor"));
    line(QStringLiteral("       (M=Mixed C=CW F=Phone R=Rest)"));
    line(QString(62, QLatin1Char('=')));
    line(QString());
    line(headingLine());
    line(QString(103, QLatin1Char('-')));

    QFile tmpl(templatePath);
    if (!tmpl.open(QIODevice::ReadOnly)) {
        SaveFile::commitWhole(out);
        return CFDResult::TemplateMissing;
    }
    QList<QByteArray> lines = tmpl.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray raw : lines) {
        QCoreApplication::processEvents();
        if (raw.endsWith('\r')) raw.chop(1);
        const QString entry = QString::fromLatin1(raw);
        const QString st = status(entry.left(7).trimmed());
        QString text = entry + QLatin1Char(' ') + CFDValue(st, 0) + QStringLiteral("  ");
        for (int band = 1; band <= 10; ++band)
            text += CFDValue(st, band) + QStringLiteral("  ");
        line(text);
    }
    line(QString());
    line(QStringLiteral("Checksum: xxxxxxxx"));
    line(QString());
    return SaveFile::commitWhole(out) ? CFDResult::Written : CFDResult::NotWritten;
}

void App::MakeCFD(bool mail) {
    if (makingCFD_) // the export lets events run between lines: a second one waits for the first
        return;
    makingCFD_ = true;
    const QString myCall = winMain_ ? winMain_->MyCall : QString();
    const QString path = CFDPath(myCall);
    const QDateTime utcNow = Clock::nowUtc();
    const CFDResult result = WriteCFD(
        path, myCall, Paths::dataFile(QStringLiteral("template.cfd")),
        [&utcNow](const QString& key) { return DBModul::GetDXCCInfo(DXCC::GetDXCC(key, utcNow).DXCC); });
    makingCFD_ = false;
    if (result == CFDResult::TemplateMissing) {
        MsgBox(Localisations::Msg_Templatenotfound());
        return;
    }
    if (result == CFDResult::NotWritten) {
        MsgBox(Localisations::Msg_Cantwrite() + QDir::toNativeSeparators(path));
        return;
    }
    if (mail)
        ExternalActions::MailMoWa(path,
                                  QStringLiteral("cfd file created by Talvor ") +
                                      utcNow.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                                      QStringLiteral("z\n\n"),
                                  QStringLiteral("Most Wanted ") + myCall);
    else
        ExternalActions::ShowInFinder(path);
}
