#include "logbook/app/imports/ImportWindows.h"

#include "logbook/app/App.h"
#include "logbook/app/WinMain.h"
#include "logbook/formats/ImportRules.h"
#include "logbook/imports/FileWork.h"
#include "logbook/imports/SpooledFile.h"

#include <QLabel>
#include <QProgressBar>
#include <QTextCursor>
#include <QTextEdit>

namespace ImportWindows {

Colours AppColours() {
    Colours c;
    if (App* app = App::instance()) {
        auto take = [](QColor& to, const QColor& from) {
            if (from.isValid()) to = from;
        };
        take(c.WinBGColour, app->WinBGColour);
        take(c.WindowTextColour, app->WindowTextColour);
        take(c.InfoBoxBGColour, app->InfoBoxBGColour);
        take(c.InfoBox4Colour, app->InfoBox4Colour);
        take(c.LBColour1, app->LBColour1);
        take(c.LBColour2, app->LBColour2);
    }
    return c;
}

void SetTextAreaColours(QTextEdit* area, const QColor& background, const QColor& text) {
    QPalette p = area->palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, text);
    area->setPalette(p);
    area->setTextColor(text);
}

void Append(QTextEdit* area, const Imports::Entry& entry) {
    QTextCursor cursor(area->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(entry.colour);
    if (entry.kind == Imports::Entry::Kind::Rejected) {
        QTextCharFormat bold = format;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("\n") + entry.reason + QStringLiteral(": "), bold);
    }
    cursor.insertText(entry.text + QLatin1Char('\n'), format);
    area->setTextCursor(cursor);
    area->ensureCursorVisible();
}

QWidget* MakeProgressBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

void InstallYearPopupRefresh() {
    Imports::SetYearPopupRefresh([] {
        if (App* app = App::instance())
            if (WinMain* w = app->mainWindow()) w->FillYearPopup();
    });
}

QString ReadingText(const Imports::FileWork* count, qint64 counted, const Imports::SpooledFile* spool) {
    const qint64 read = count && count->running()          ? counted
                        : spool && !spool->isFinished() ? spool->copied()
                                                          : -1;
    return read < 0 ? QString() : QStringLiteral("Reading … %1 MB").arg(double(read) / 1e6, 0, 'f', 1);
}

double NumericValue(const QString& text) {
    return ImportRules::NumericValue(text);
}

void ShowPreparing(Imports::ImportRun* run, QLabel* count) {
    if (!run->preparing()) return;
    const QString shown = count->text();
    count->setText(QStringLiteral("Preparing the import"));
    QObject::connect(run, &Imports::ImportRun::prepared, count, [count, shown] { count->setText(shown); });
}

} // namespace ImportWindows
