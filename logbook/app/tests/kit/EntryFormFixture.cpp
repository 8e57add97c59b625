// The QSO form fixture's main window, built here so that its header names it only.
#include "logbook/app/tests/kit/EntryFormFixture.h"

#include "common/platform/Clock.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimeZone>

EntryFormFixture::EntryFormFixture() = default;
EntryFormFixture::~EntryFormFixture() = default;

void EntryFormFixture::SetUp() {
    ExternalActions::installRecorder(&launches);
    askedCalls().clear();
    resetStandIns();
    DBModul::Reset();
    app = std::make_unique<App>();
    bar = std::make_unique<MenuBar1>();
    w = MainWindowKit::Open();
    MainWindowKit::SetQuit(*w, [this](int code) { quitCode = code; });
    MainWindowKit::SetNetworkAvailable(*w, [] { return false; });
    MainWindowKit::SetLinkPaths(*w, xdg.path("router"), xdg.path("mavrette"), xdg.path("cartelle"));
    EntrySpeech::install(&speech);
    DXCC::DXCCInitFrom(qEnvironmentVariable("TALVOR_SHARE_DIR") + QStringLiteral("/DXCC.rsd"), QString());
    ASSERT_TRUE(DXCC::DXCCBaseValid());
    // The window's date order and distance unit are these settings.
    RecordsSettings::current().DateFormat = QStringLiteral("DMY");
    RecordsSettings::current().DistancesIn = 0;
    MainWindowKit::SetOwnLocator(*w, QStringLiteral("JO62QM"));
    MainWindowKit::SetUTCOffset(*w, 0);
    Clock::fix(QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc()));
    MainWindowKit::SetMark(*w, QStringLiteral("LogShowprevQSOs"), true);
    MainWindowKit::SetMark(*w, QStringLiteral("LogSpeakcallcheckresults"), false);
    MainWindowKit::SetMark(*w, QStringLiteral("cMSendData"), false);
}

void EntryFormFixture::TearDown() {
    EntrySpeech::install(nullptr);
    resetStandIns();
    RecordsSettings::reset();
    DXCC::Reset();
    Clock::release();
    w.reset();
    bar.reset();
    app.reset();
    resetStandIns();
    DBModul::Reset();
    ExternalActions::installRecorder(nullptr);
}

void EntryFormFixture::fillFormButCall() {
    static const std::pair<const char*, const char*> fields[] = {
        {"EditDate", "01-06-2024"}, {"EditTime", "1200"}, {"EditQRG", "14025"},
        {"EditMode", "CW"},         {"EditRSTTX", "599"}, {"EditRSTRX", "599"},
        {"EditQSL", "W"},           {"EditLW", "W"},      {"EditeQSL", "W"}};
    for (const auto& [field, text] : fields)
        control<QLineEdit>(QLatin1String(field))->setText(QLatin1String(text));
    control<QComboBox>("ComboPower")->setEditText(QStringLiteral("100"));
}
