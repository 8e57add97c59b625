// The statistics window's summary is an export into a folder the operator chooses: it is written
// whole through a work file beside it in a folder the next start's clean-up looks in (a run killed
// during the write leaves nothing there past that start), and nothing of it stays beside the file.
#include "logbook/search/tests/DXCCListTestSupport.h"

#include "common/platform/SaveFile.h"
#include "testing/WindowDriver.h"

#include <QDir>

namespace {

using SummaryWorkFileTest = dxcclist::WinDXCCListTest;

TEST_F(SummaryWorkFileTest, TheSummarysFolderIsOneTheStartCleansAndNothingStaysBesideIt) {
    loadCountries();
    makeLog();
    WinDXCCList* w = open();
    const QString folder = session.xdg.path(QStringLiteral("exports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    session.notifier.files.push_back(folder + QStringLiteral("/DXCC-Summary.txt"));
    ASSERT_TRUE(WindowDriver(w).click("PushSave"));
    EXPECT_TRUE(session.notifier.messages.isEmpty()) << session.notifier.messages.join('\n').toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("DXCC-Summary.txt")});
    EXPECT_EQ(SaveFile::workFolders(), QStringList{folder});
}

} // namespace
