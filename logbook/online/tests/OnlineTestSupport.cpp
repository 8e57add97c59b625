/*
 * Builds the window afresh for each test and takes it down again. The database is reset first,
 * then the application, the menu bar and the window are made, and the application adopts the
 * window. One recorder collects what the services and windows are asked, and the preferences send
 * the service addresses to the local server.
 */
#include "logbook/online/tests/OnlineTestSupport.h"

#include "logbook/app/LogListModel.h"
#include "logbook/app/MainWindow.h"

#include <QItemSelectionModel>

void OnlineTest::SetUp() {
    ASSERT_TRUE(server.isListening());
    DBModul::Reset();
    app = std::make_unique<App>();
    bar = std::make_unique<MenuBar1>();
    main = MainWindowKit::Open();
    MainWindowKit::SetQuit(*main, [](int) {});
    MainWindowKit::SetNetworkAvailable(*main, [] { return true; });
    app->AdoptMainWindow(MainWindowKit::Whole(main.get()));
    // Held here, so a test that takes the window from the application still reaches its part.
    online = MainWindow::Get<WinMain_Online>();
    ASSERT_TRUE(online);
    app->HTMLBGColour = QColor(0xC0, 0xFF, 0xEE);
    const auto record = [this](const QString& what) { asked << what; };
    for (AskedHook* h : {&Clublog::asked, &QRZ::asked, &HamQTH::asked, &UCSDB::asked})
        h->install(record);
    Windows::InstallRecorder(record);
    online->QRZWebHost = server.url(QString());
    writePrefs([this](plistDict& d) {
        for (const char* key : {"eQSLURL", "ClublogURL", "TolvikURL"})
            d.SetString(QLatin1String(key), server.url(QString()));
    });
}

void OnlineTest::TearDown() {
    // The recorder writes into this fixture, so it goes first.
    Windows::InstallRecorder(nullptr);
    // The application lets go of the window before the window is destroyed.
    app->AdoptMainWindow(nullptr);
    online = nullptr;
    main.reset();
    bar.reset();
    app.reset();
    DBModul::Reset();
}

LogListView* OnlineTest::logList() const {
    return MainWindowKit::LogList(*main);
}

void OnlineTest::select(std::initializer_list<qint64> ids) {
    // Column 0 holds the log id; an id that is not shown selects nothing.
    LogListView* list = logList();
    list->clearSelection();
    for (int row = 0; row < list->rowCountShown(); ++row)
        for (const qint64 id : ids)
            if (list->cell(row, 0).toLongLong() == id)
                list->selectionModel()->select(list->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
