// Draws the label designer as the operator sees it: with its defaults, with a 2 × 7 template whose
// printer's border cuts into the labels, and with an A3 sheet too large for the preview.
#include "common/platform/Notifier.h"
#include "logbook/app/App.h"
#include "logbook/qsl/LabelLayout.h"
#include "logbook/qsl/WinQSL_Layout.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QDebug>
#include <QTest>

namespace {

void save(QWidget* w, const QString& file) {
    QTest::qWait(300);
    w->grab().save(file);
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("WinQSL_Layout.png");
    const QDir dir = QFileInfo(out).dir();
    TempXdg xdg;
    RecordingNotifier notifier;
    Notifier::install(&notifier);
    App app;
    app.SetDefaultColours();

    WinQSL_Layout* w = WinQSL_Layout::Show();
    w->move(10, 10);
    save(w, out);
    w->close();
    QTest::qWait(100);

    // A 2 × 7 sheet of 99.1 × 38.1 mm labels, with a printer that keeps 18 points free.
    LabelLayout::Layout l;
    l.columns = 1;
    l.rows = 6;
    l.leftGap = "4.65";
    l.rightGap = "4.65";
    l.horGap = "2.5";
    l.upperGap = "5";
    l.lowerGap = "5";
    l.vertGap = "0";
    l.labelMargin = "12";
    QDir().mkpath(LabelLayout::TemplateFolder());
    LabelLayout::WriteFile(QDir(LabelLayout::TemplateFolder()).filePath("Avery 2x7"), l, LabelLayout::Keys::Full);
    w = WinQSL_Layout::Show();
    w->move(10, 10);
    w->PopLoadFullLabel->setCurrentIndex(1);
    notifier.pageLayouts.push_back(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                               QPageLayout::Point, QMarginsF(18, 18, 18, 18)));
    w->PopPapersize->setCurrentIndex(1);
    save(w, dir.filePath(QStringLiteral("WinQSL_Layout_Template.png")));

    // A3 does not fit the preview: the sheet turns red.
    w->TextPaperWidth->setText(QStringLiteral("297.0"));
    w->TextPaperHeight->setText(QStringLiteral("420.0"));
    w->PaperWidth = 841;
    w->PaperHeigth = 1190;
    w->DrawLabelIntoPage();
    w->RepaintLabel();
    save(w, dir.filePath(QStringLiteral("WinQSL_Layout_A3.png")));

    w->close();
    QTest::qWait(100);
    Notifier::install(nullptr);
    return 0;
}
