// The eQSL upload window.
#include "logbook/online/confirmations/WineQSLOut.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_QslMarks.h"
#include "logbook/online/confirmations/WindowSteps.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>

namespace {

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

const bool registered = Windows::RegisterClose(QStringLiteral("WineQSLOut"), &WineQSLOut::Close);
const Resets::Registration kReset(QStringLiteral("WineQSLOut"), [] { WineQSLOut::Close(); });

} // namespace

WineQSLOut::WineQSLOut(QWidget* parent) : QMainWindow(parent, Qt::Tool) {
    setObjectName(QStringLiteral("WineQSLOut"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisations::Win_eQSLUpload());
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(this);
    auto* content = MakeFormContent(this, QStringLiteral("WineQSLOutContent"));
    resize(350, 250);
    setMinimumSize(300, 64);

    ProgressBar1 = new QProgressBar(content);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 0);
    StaticText1 = new QLabel(QStringLiteral("Connecting eQSL ..."), content);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setAlignment(Qt::AlignCenter);
    PushOkay = new QPushButton(QStringLiteral("Okay"), content);
    PushOkay->setObjectName(QStringLiteral("PushOkay"));
    PushOkay->setDefault(true);
    PushOkay->hide();
    PushCancel = new QPushButton(QStringLiteral("No"), content);
    PushCancel->setObjectName(QStringLiteral("PushCancel"));
    PushCancel->hide();
    HTMLViewer1 = new HTMLViewer(content);
    HTMLViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    HTMLViewer1->setOpenLinks(false);
    connect(PushOkay, &QPushButton::clicked, this, &WineQSLOut::PushOkay_Action);
    connect(PushCancel, &QPushButton::clicked, this, &WineQSLOut::PushCancel_Action);

    const auto place = [this] {
        const int w = centralWidget()->width(), h = centralWidget()->height();
        HTMLViewer1->setGeometry(20, 14, w - 40, h - 104);
        ProgressBar1->setGeometry(20, h - 78, w - 40, 20);
        StaticText1->setGeometry(92, h - 40, w - 184, 20);
        PushOkay->setGeometry(w - 80, h - 42, 60, 24);
        PushCancel->setGeometry(20, h - 42, 60, 24);
    };
    PlaceOnResize(content, place);
    content->resize(350, 250);
    place();

    // The waiting page in the web views' colour, then the stored place and the colour scheme.
    const App* app = App::instance();
    const QColor bg = app ? app->HTMLBGColour : QColor(0xCC, 0xCC, 0x99);
    LoadPage(QStringLiteral("<html>\n<body bgcolor=\"#%1\">\nWait ...\n</body>\n</html>\n")
                 .arg(bg.name().mid(1).toUpper()));
    plist prefs(prefsFile());
    const bool storedBounds = prefs.root->Exists(QStringLiteral("WineQSLout"));
    prefs.root->GetWindow(QStringLiteral("WineQSLout"), this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    if (App* a = App::instance()) a->SetColours(this);
}

WineQSLOut::~WineQSLOut() = default;

WineQSLOut& WineQSLOut::Get() {
    if (!Slot()) {
        Slot() = new WineQSLOut();
        Slot()->show();
    }
    return *Slot();
}

WineQSLOut* WineQSLOut::IfOpen() {
    return Slot();
}

void WineQSLOut::Close() {
    if (Slot()) {
        Slot()->close();
        delete Slot().data();
    }
}

void WineQSLOut::LoadPage(const QString& html) {
    PageText = html;
    HTMLViewer1->LoadPage(html);
}

void WineQSLOut::closeEvent(QCloseEvent* e) {
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(QStringLiteral("WineQSLout"), this);
    prefs.Save();
    QMainWindow::closeEvent(e);
    // Closed is gone: the next report opens a new window, while this one is deleted later.
    if (Slot() == this) Slot() = nullptr;
}

void WineQSLOut::PushOkay_Action() {
    DBModul::DisableModTrigger();
    DBModul::MarkQSLsSent(DBModul::QslService::EQSL, SentIds);
    DBModul::EnableModTrigger();
    DBModul::LogQuery();
    close();
}

void WineQSLOut::PushCancel_Action() {
    close();
}
