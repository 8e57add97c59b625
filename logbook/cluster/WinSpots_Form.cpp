// WinSpots_Form: the saved-spots window's form, its opening and closing, keys and menu items.
#include "logbook/cluster/WinSpots.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/ClusterWindows.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace {

QPointer<WinSpots> gSpots;

void closeSpots() {
    if (gSpots) delete gSpots.data();
}

const Resets::Registration kReset(QStringLiteral("WinSpots"), &closeSpots);
// The Window menu's "DX Spot Database" opens it through the registry.
const bool kRegistered = [] {
    Windows::Register(QStringLiteral("WinSpots"),
                      {[](int) {
                           WinSpots& w = WinSpots::Get();
                           w.show();
                           w.raise();
                           w.activateWindow();
                       },
                       [] { return WinSpots::IfOpen() != nullptr; }, &closeSpots,
                       [] { return WinSpots::IsOpen(); }});
    return true;
}();
const bool kMenuItems = WinSpots::AddMenuItems(ToolFrame{});

QWidget* makeList(QWidget* parent) {
    return new SavedSpotsList(parent);
}

using K = FormKind;
namespace F = FormFlag;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "ListSpots", .kind = K::Custom, .rect = {20, 14, 560, 342}, .anchors = "L T R B", .font = {12}, .create = makeList},
    {.name = "EditCall", .kind = K::TextField, .rect = {20, 370, 80, 20}, .anchors = "L B", .tab = 0, .font = {12}, .colour = "000000", .fill = "CFD5FF", .mask = ">&&&&&&&&&&&&&&&&&"},
    {.name = "BevelShowAll", .kind = K::BevelButton, .rect = {105, 370, 80, 20}, .anchors = "L B", .font = {12}, .flags = F::Toggle, .text = "Show All"},
    {.name = "BevelShowSimple", .kind = K::BevelButton, .rect = {190, 370, 80, 20}, .anchors = "L B", .font = {12}, .flags = F::Toggle, .text = "Simple"},
    {.name = "BevelDelete", .kind = K::BevelButton, .rect = {275, 370, 80, 20}, .anchors = "L B", .font = {12}, .flags = F::Disabled, .text = "Delete"},
    {.name = "PopTime", .kind = K::Popup, .rect = {362, 371, 115, 22}, .anchors = "L B", .tab = 1, .font = {12}, .items = "All Times\rLast 24 hours\rLast 7 days\rLast 28 days", .selected = 2},
    {.name = "StaticCounter", .kind = K::Label, .rect = {485, 370, 95, 20}, .anchors = "R B", .font = {12}, .align = Qt::AlignRight | Qt::AlignVCenter, .text = "Entries"},
};
// clang-format on

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

} // namespace

WinSpots& WinSpots::Get() {
    if (!gSpots) {
        gSpots = new WinSpots();
        gSpots->show();
    }
    return *gSpots;
}

WinSpots* WinSpots::IfOpen() {
    return gSpots.data();
}

WinSpots::WinSpots() {
    setObjectName(QStringLiteral("WinSpots"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    QWidget* content =
        ClusterWindows::MakeContent(this, QStringLiteral("WinSpotsContent"), {600, 400}, {600, 64});
    setWindowTitle(Localisations::Title_SavedSpots());
    const FormBinding bindings[] = {{"ListSpots", ListSpots},        {"EditCall", EditCall},
                                    {"BevelShowAll", BevelShowAll},  {"BevelShowSimple", BevelShowSimple},
                                    {"BevelDelete", BevelDelete},    {"PopTime", PopTime},
                                    {"StaticCounter", StaticCounter}};
    auto* form = new FormBuilder(content, QSize(600, 400), this);
    form->buildWindow("WinSpots", kDesign, bindings);

    // The list is passed over by the Tab key; the column "Logged at" is centred by the model.
    ListSpots->setFocusPolicy(Qt::ClickFocus);
    connect(ListSpots, &QAbstractItemView::doubleClicked, this, [this] { ListSpots_DoubleClick(); });
    connect(ListSpots->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ListSpots_Change(); });
    connect(ListSpots->model(), &QAbstractItemModel::modelReset, this, [this] { ListSpots_Change(); });
    connect(ListSpots->model(), &QAbstractItemModel::rowsRemoved, this, [this] { ListSpots_Change(); });
    connect(EditCall, &QLineEdit::textChanged, this, [this] { EditCall_TextChange(); });
    connect(PopTime, &QComboBox::currentIndexChanged, this, [this] { PopTime_Change(); });
    connect(BevelShowAll, &QToolButton::clicked, this, [this] { ShowAll({}); });
    connect(BevelShowSimple, &QToolButton::clicked, this, [this] { ShowSimple(); });
    connect(BevelDelete, &QToolButton::clicked, this, [this] { BevelDelete_Action(); });
    EditCall->installEventFilter(this);
    ListSpots->installEventFilter(this);

    plist prefs(prefsFile());
    const bool storedBounds = prefs.root->Exists(QStringLiteral("WinSpots"));
    prefs.root->GetWindow(QStringLiteral("WinSpots"), this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    App* app = App::instance();
    if (app) app->SetColours(this);
    // The store rebuilds the window after every batch of saves and after an import.
    DXSpots::setSavedHandler([] {
        App* a = App::instance();
        if (gSpots && a && a->WinSavedSpotsIsOpen) gSpots->Rebuild();
    });
    ShowSimple();
}

WinSpots::~WinSpots() {
    DXSpots::setSavedHandler({});
}

void WinSpots::closeEvent(QCloseEvent* e) {
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(QStringLiteral("WinSpots"), this);
    prefs.Save();
    e->accept();
}

void WinSpots::Escape() {
    ListSpots->selectionModel()->clear();
    ListSpots->setCurrentIndex({});
    EditCall->clear();
    setWindowTitle(Localisations::Title_SavedSpots());
}

// Escape is seen wherever the focus is and still goes on to the control: no key is consumed.
bool WinSpots::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == EditCall || watched == ListSpots) && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
        Escape();
    return QMainWindow::eventFilter(watched, e);
}

void WinSpots::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) Escape();
    QMainWindow::keyPressEvent(e);
}
