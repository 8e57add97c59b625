// The recount window once its write has committed: what it says and offers while it lists the
// changes, before "Done".
#include "logbook/app/imports/WinRecount.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Recount.h"
#include "logbook/imports/tests/ImportTestSupport.h"
#include "testing/WindowDriver.h"

#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <vector>

namespace {

using importtest::ImportTest;

class RecountWindowWrittenTest : public ImportTest {};

// More changes than one turn of the loop lists: the list grows over several turns after the
// commit, and from the first row on the window says the log is written and offers no Cancel (a
// press of it, or Escape, changes nothing); at the end it says "Done" with every change listed.
TEST_F(RecountWindowWrittenTest, AfterTheCommitTheWindowSaysSoAndOffersNoCancel) {
    const int n = 3 * DBModul::Recount::kChangesPerTurn + 7;
    std::vector<QSO> qsos;
    for (int i = 0; i < n; ++i) {
        QSO q;
        q.Callsign = i % 2 ? QStringLiteral("DL1ABC") : QStringLiteral("F5ABC");
        q.Band = QStringLiteral("20m");
        q.Mode = QStringLiteral("CW");
        q.DateTime = QStringLiteral("2020-01-01 10:00:00");
        q.dxcc = std::make_shared<Country>();
        q.dxcc->DXCC = QStringLiteral("VK");
        qsos.push_back(q);
    }
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    QPointer<WinRecount> w = WinRecount::showWindow();
    WindowDriver d(w);

    struct Seen {
        QString label;
        bool cancelEnabled = true, hintVisible = true;
        int rows = 0;
    };
    std::vector<Seen> seen; // at each turn of the listing, as its rows arrive
    QObject::connect(w->ListError->model(), &QAbstractItemModel::rowsInserted, w, [&] {
        const int rows = w->ListError->topLevelItemCount();
        if (!seen.empty() &&
            seen.back().rows / DBModul::Recount::kChangesPerTurn == rows / DBModul::Recount::kChangesPerTurn)
            return;
        seen.push_back(
            {d.text("StaticText1"), w->PushCancel->isEnabled(), w->StaticCancel->isVisible(), rows});
        // What the operator does now: Cancel and Escape.
        d.click("PushCancel");
        d.key("ListError", Qt::Key_Escape);
    });
    d.click("PushClose");
    ASSERT_TRUE(
        WindowDriver::waitUntil([&] { return w && d.text("PushClose") == QLatin1String("Close"); }, 30000))
        << "the recount's end";
    ASSERT_GE(seen.size(), 2u);
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.rows);
        EXPECT_EQ(s.label, QStringLiteral("Written; listing %1 changes...").arg(n));
        EXPECT_FALSE(s.cancelEnabled);
        EXPECT_FALSE(s.hintVisible);
    }
    EXPECT_EQ(d.text("StaticText1"), QStringLiteral("Done"));
    EXPECT_EQ(w->ListError->topLevelItemCount(), n);
    EXPECT_TRUE(w->PushCancel->isEnabled());
    EXPECT_EQ(rows(QStringLiteral("select dxcc, count(*) from logbook group by dxcc order by dxcc")),
              (QStringList{QStringLiteral("DL|%1").arg(n / 2), QStringLiteral("F|%1").arg(n - n / 2)}));
    d.click("PushClose");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w || !w->isVisible(); })) << "the window's close";
}

} // namespace
