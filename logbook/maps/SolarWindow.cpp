/*
 * Runs the page cycle of a solar-data window. The reload timer builds the page text from the
 * colour and centre a derived class supplies and loads it into the view; the finished load starts
 * a second timer, which hands the keyboard focus back to the program's active field. Bounds are
 * kept under the window's own name.
 */
#include "logbook/maps/SolarWindow.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/maps/MapsFrame.h"
#include "logbook/maps/SolarPage.h"
#include "logbook/online/views/WebViews.h"
#include "logbook/texts/Localisations.h"
#include "logbook/widgets/HTMLViewer.h"

SolarWindow::SolarWindow(const QString& name, QSize content, QColor background, std::span<const FormDesign> design)
    : ToolWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                               Qt::WindowMinimizeButtonHint)
    , name_(name) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisations::Title_SolarTerrestrialData());
    QWidget* area = MapsFrame::Content(*this, name + QStringLiteral("Content"), content, background);
    form_ = new FormBuilder(area, content, this);
    // The build fills the three pointers by control name, and the code below dereferences them, so
    // it has to come before the callbacks and connections.
    const FormBinding bindings[] = {{"HTMLView", HTMLView}, {"TimerReload", TimerReload}, {"Timer1", Timer1}};
    form_->buildWindow("SolarWindow", design, bindings);
    area->setMinimumSize(64, 64);
    resize(content.width(), content.height() + (menuWidget() ? menuWidget()->sizeHint().height() : 0));

    HTMLView->CancelLoad = [this](const QString& address) { return HTMLView_CancelLoad(address); };
    // A link that asks for a new window gets none.
    HTMLView->NewWindow = [] { return nullptr; };
    connect(HTMLView, &HTMLViewer::DocumentComplete, this, &SolarWindow::HTMLView_DocumentComplete);
    connect(TimerReload, &QTimer::timeout, this, &SolarWindow::TimerReload_Action);
    connect(Timer1, &QTimer::timeout, this, &SolarWindow::Timer1_Action);
}

SolarWindow::~SolarWindow() = default;

QString SolarWindow::Host() {
    const App* app = App::instance();
    return app ? app->SolarBannerHost : QString();
}

QString SolarWindow::PageText() const {
    // The empty text tells TimerReload_Action to load nothing, and the view keeps what it shows.
    if (!SolarPage::ValidHost(Host())) return {};
    return SolarPage::Page(PageColour(), Centre());
}

void SolarWindow::TimerReload_Action() {
    // The short first interval ends here; 660000 ms is 11 minutes. It is set even when no page is
    // built, so the host setting is read again at the next tick.
    TimerReload->setInterval(660000);
    CancelFlag = false;
    const QString page = PageText();
    if (!page.isEmpty()) HTMLView->LoadPage(page);
}

void SolarWindow::HTMLView_DocumentComplete() {
    CancelFlag = true;
    // Single shot, so the focus is moved once for each finished page and not taken again while the
    // user works elsewhere.
    Timer1->setSingleShot(true);
    Timer1->start();
}

bool SolarWindow::HTMLView_CancelLoad(const QString& address) {
    // A link of the banner goes to the browser, once; the view keeps its banner.
    WebViews::OpenExternally(address);
    return true;
}

void SolarWindow::Timer1_Action() {
    const App* app = App::instance();
    if (app && app->ActiveField) app->ActiveField->setFocus(Qt::OtherFocusReason);
}

void SolarWindow::RestoreBounds() {
    // The same file and key that storeBounds writes.
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.root->GetWindow(name_, this);
}

void SolarWindow::storeBounds() {
    MapsFrame::StoreBounds(name_, *this);
}

namespace {
const bool menuItems = SolarWindow::AddMenuItems(ToolFrame{ToolFrame::All});
} // namespace
