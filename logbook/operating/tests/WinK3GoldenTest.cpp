// A K3 transcript on the radio's pseudo-terminal, through the real framing and reply handling, and
// what the open panel shows afterwards: every label's text, every control's visibility and every
// button's pressed state, against a golden record.
#include "logbook/operating/tests/WinK3Test.h"
#include "logbook/operating/WinK3.h"

#include "common/ui/FormControls.h"
#include "testing/Golden.h"
#include "testing/TempXdg.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>

namespace {

// One line of the radio per entry, as the radio sends them.
const char* const kTranscript[] = {
    "K31;", "FA00014025500;", "FB00014026500;", "MD3;", "MD$6;", "DT1;", "FW0270;", "FW$0050;", "IS 0950;",
    "PC050;", "MG030;", "CP005;", "ML012;", "MP121;", "OM APXSDFf;", "IC,QT@D;", "LK1;", "LK$0;", "PA1;",
    "PA$1;", "RA01;", "RA$00;", "LN1;", "NB$1;", "SB1;", "FT1;", "RT1;", "RO-0150;", "XT1;", "KS030;",
    "MD6;", "DT3;", "IF0001407000000000000000000016001020;",
};

QString dumpWindow(WinK3& k3) {
    QStringList lines;
    lines << QStringLiteral("title \"%1\"").arg(k3.windowTitle());
    for (QWidget* c : k3.findChildren<QWidget*>()) {
        const QString name = c->objectName();
        // The form's controls only (not the tab bar's own buttons).
        const int open = int(name.indexOf(QLatin1Char('(')));
        if (name.isEmpty() || !k3.control(open < 0 ? name : name.left(open), open < 0 ? -1 : name.mid(open + 1).chopped(1).toInt()))
            continue;
        QString line = name;
        if (auto* label = qobject_cast<FormLabel*>(c))
            line += QStringLiteral(" \"%1\"").arg(label->text().replace(QLatin1Char('\n'), QLatin1String("\\n")));
        else if (auto* button = qobject_cast<QAbstractButton*>(c))
            line += QStringLiteral(" \"%1\"").arg(button->text());
        else if (auto* box = qobject_cast<QGroupBox*>(c))
            line += QStringLiteral(" \"%1\"").arg(box->title());
        else
            continue;
        if (c->isHidden()) line += QStringLiteral(" hidden");
        if (auto* button = qobject_cast<QAbstractButton*>(c); button && button->isChecked()) line += QStringLiteral(" pressed");
        lines << line;
    }
    std::sort(lines.begin() + 1, lines.end());
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

TEST_F(WinK3Test, AK3TranscriptGivesTheGoldenPanel) {
    WinK3& k3 = openSettled();
    TRCVR::K3LastMenuNumber = 58;
    int taken = 0;
    TRCVR::asked.install([&](const QString& s) {
        if (s.startsWith(QLatin1String("TRCVR.DataFromK3 1 ")) || s.startsWith(QLatin1String("TRCVR.SetLogFromIF "))) ++taken;
    });
    for (const char* r : kTranscript)
        ASSERT_TRUE(pty.write(r));
    ASSERT_TRUE(runUntil([&] { return taken >= int(std::size(kTranscript)); }, 10000)) << taken;
    runUntil([] { return !TRCVR::CommandQueue(1).busy(); }, 5000);
    const QString table = dumpWindow(k3);

    // __FILE__ is relative when ccache rewrites paths, so the fixture is found from the source root.
    const QString path = sourceDir() + QStringLiteral("/logbook/operating/tests/data/k3_panel.golden");
    EXPECT_TRUE(matchesGolden(path, table));
    // Every item of the model that the replies set is a control of the window.
    for (const QString& name : model().names()) {
        if (name == QLatin1String("Title") || name.startsWith(QLatin1String("BevelBand"))) continue;
        EXPECT_NE(k3.control(name), nullptr) << name.toStdString();
    }
}
