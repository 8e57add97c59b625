// The main window as a form: every control with its design values, created in the design's order
// by FormBuilder, and the members it binds.
#include "cartelle/App.h"
#include "cartelle/CountryLists.h"
#include "common/ui/FormBuilder.h"
#include "common/platform/LocalLink.h"
#include "cartelle/MenuBar1.h"
#include "cartelle/WinADIFImport.h"
#include "cartelle/WinChangeDXCC.h"
#include "cartelle/WinHTML.h"
#include "cartelle/WinMain.h"

#include <QMenuBar>

namespace cartelle {

namespace {

using K = FormKind;
namespace F = FormFlag;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr QSize kDesignSize(651, 473);

QWidget* makeList(QWidget* parent) {
    return new EditorList(parent);
}

const char kGoogleEarthHint[] = "Google Earth must be installed to show or set the location";

// clang-format off
const FormDesign kDesign[] = {
    {.name = "TabPanel1", .kind = K::TabPanel, .rect = {20, 14, 611, 406}, .anchors = "L T R B", .tab = 0, .font = {12}, .items = "DXCC\rPrefix\rCalls\rAreas\rDownload\rUpload"},
    {.name = "ListDXCC", .kind = K::Custom, .rect = {40, 70, 571, 278}, .anchors = "L T R B", .tab = 1, .parent = "TabPanel1", .page = 0, .font = {12}, .create = makeList},
    {.name = "ListPrefix", .kind = K::Custom, .rect = {40, 70, 571, 295}, .anchors = "L T R B", .tab = 2, .parent = "TabPanel1", .page = 1, .font = {12}, .create = makeList},
    {.name = "PushDeletePre", .kind = K::PushButton, .rect = {70, 384, 90, 20}, .anchors = "L B", .tab = 3, .parent = "TabPanel1", .page = 1, .font = {12}, .flags = F::Disabled, .text = "Delete Row "},
    {.name = "PushAddPre", .kind = K::PushButton, .rect = {190, 384, 90, 20}, .anchors = "L B", .tab = 4, .parent = "TabPanel1", .page = 1, .font = {12}, .flags = F::Disabled, .text = "Add Row "},
    {.name = "PushDeleteDXCC", .kind = K::PushButton, .rect = {55, 368, 90, 20}, .anchors = "L B", .tab = 5, .parent = "TabPanel1", .page = 0, .font = {12}, .flags = F::Disabled, .text = "Delete Row "},
    {.name = "PushAddDXCC", .kind = K::PushButton, .rect = {159, 368, 90, 20}, .anchors = "L B", .tab = 6, .parent = "TabPanel1", .page = 0, .font = {12}, .flags = F::Disabled, .text = "Add Row "},
    {.name = "ListCalls", .kind = K::Custom, .rect = {40, 70, 571, 295}, .anchors = "L T R B", .tab = 7, .parent = "TabPanel1", .page = 2, .font = {12}, .create = makeList},
    {.name = "PushDeleteCall", .kind = K::PushButton, .rect = {70, 384, 90, 20}, .anchors = "L B", .tab = 8, .parent = "TabPanel1", .page = 2, .font = {12}, .flags = F::Disabled, .text = "Delete Row "},
    {.name = "PushAddCall", .kind = K::PushButton, .rect = {190, 384, 90, 20}, .anchors = "L B", .tab = 9, .parent = "TabPanel1", .page = 2, .font = {12}, .flags = F::Disabled, .text = "Add Row "},
    {.name = "StaticDXCC", .kind = K::Label, .rect = {276, 368, 100, 20}, .anchors = "L B", .tab = 10, .parent = "TabPanel1", .page = 0, .font = {12}, .text = "Untitled"},
    {.name = "StaticPrefix", .kind = K::Label, .rect = {477, 384, 134, 20}, .anchors = "R B", .tab = 11, .parent = "TabPanel1", .page = 1, .font = {12}, .align = kRight, .text = "No Data"},
    {.name = "StaticCalls", .kind = K::Label, .rect = {477, 384, 134, 20}, .anchors = "R B", .tab = 12, .parent = "TabPanel1", .page = 2, .font = {12}, .align = kRight, .text = "No Data"},
    {.name = "ListArea", .kind = K::Custom, .rect = {40, 70, 571, 278}, .anchors = "L T R B", .tab = 13, .parent = "TabPanel1", .page = 3, .font = {12}, .create = makeList},
    {.name = "PushDeleteArea", .kind = K::PushButton, .rect = {55, 368, 90, 20}, .anchors = "L B", .tab = 14, .parent = "TabPanel1", .page = 3, .font = {12}, .flags = F::Disabled, .text = "Delete Row "},
    {.name = "PushAddArea", .kind = K::PushButton, .rect = {159, 368, 90, 20}, .anchors = "L B", .tab = 15, .parent = "TabPanel1", .page = 3, .font = {12}, .flags = F::Disabled, .text = "Add Row "},
    {.name = "PushShowInGE1", .kind = K::PushButton, .rect = {407, 368, 90, 20}, .anchors = "R B", .tab = 16, .parent = "TabPanel1", .page = 0, .font = {12}, .flags = F::Disabled, .text = "Show in GE"},
    {.name = "PushSetFromGE1", .kind = K::PushButton, .rect = {511, 368, 90, 20}, .anchors = "R B", .tab = 17, .parent = "TabPanel1", .page = 0, .font = {12}, .flags = F::Disabled, .text = "Set from GE"},
    {.name = "StaticText1", .kind = K::Label, .rect = {342, 397, 289, 20}, .anchors = "R B", .tab = 18, .parent = "TabPanel1", .page = 0, .font = {10}, .text = kGoogleEarthHint},
    {.name = "PushShowInGE2", .kind = K::PushButton, .rect = {407, 368, 90, 20}, .anchors = "R B", .tab = 19, .parent = "TabPanel1", .page = 3, .font = {12}, .flags = F::Disabled, .text = "Show in GE"},
    {.name = "PushSetFromGE2", .kind = K::PushButton, .rect = {511, 368, 90, 20}, .anchors = "R B", .tab = 20, .parent = "TabPanel1", .page = 3, .font = {12}, .flags = F::Disabled, .text = "Set from GE"},
    {.name = "StaticText2", .kind = K::Label, .rect = {342, 397, 289, 20}, .anchors = "R B", .tab = 21, .parent = "TabPanel1", .page = 3, .font = {10}, .text = kGoogleEarthHint},
    {.name = "ListCallsDL", .kind = K::Custom, .rect = {40, 70, 571, 295}, .anchors = "L T R B", .tab = 22, .parent = "TabPanel1", .page = 4, .font = {12}, .create = makeList},
    {.name = "StaticCallsDL", .kind = K::Label, .rect = {477, 384, 134, 20}, .anchors = "R B", .tab = 24, .parent = "TabPanel1", .page = 4, .font = {12}, .align = kRight, .text = "No Data"},
    {.name = "ListCallsUL", .kind = K::Custom, .rect = {40, 70, 571, 295}, .anchors = "L T R B", .tab = 25, .parent = "TabPanel1", .page = 5, .font = {12}, .create = makeList},
    {.name = "StaticCallsUL", .kind = K::Label, .rect = {477, 375, 134, 20}, .anchors = "R B", .tab = 26, .parent = "TabPanel1", .page = 5, .font = {12}, .align = kRight, .text = "Download first!"},
    {.name = "StaticCallsULStatus", .kind = K::Label, .rect = {186, 375, 179, 20}, .anchors = "L B", .tab = 27, .parent = "TabPanel1", .page = 5, .font = {12}, .text = "Not uploaded yet"},
    {.name = "TextCall", .kind = K::TextField, .rect = {40, 375, 122, 22}, .anchors = "L B", .tab = 28, .parent = "TabPanel1", .page = 5, .font = {12}, .colour = "000000", .fill = "CFD5FF", .mask = ">&&&&&&&&&&&&&&&&"},
    {.name = "StaticText3", .kind = K::Label, .rect = {40, 398, 122, 20}, .anchors = "L B", .tab = 29, .parent = "TabPanel1", .page = 5, .font = {12}, .align = Qt::AlignCenter, .text = "Your call sign"},
    {.name = "PushUpload", .kind = K::PushButton, .rect = {377, 375, 80, 20}, .anchors = "L B", .tab = 30, .parent = "TabPanel1", .page = 5, .flags = F::Disabled, .text = "Upload"},
    {.name = "PushDownload", .kind = K::PushButton, .rect = {40, 383, 80, 20}, .anchors = "L B", .tab = 31, .parent = "TabPanel1", .page = 4, .text = "Download"},
    {.name = "CheckAutoDL", .kind = K::CheckBox, .rect = {153, 383, 194, 20}, .anchors = "L B", .tab = 32, .parent = "TabPanel1", .page = 4, .font = {12}, .text = "Download at program start"},
    {.name = "PushImport", .kind = K::PushButton, .rect = {403, 383, 80, 20}, .anchors = "L B", .tab = 33, .parent = "TabPanel1", .page = 4, .flags = F::Disabled, .text = "Import"},
    {.name = "PushSave", .kind = K::PushButton, .rect = {541, 438, 90, 20}, .anchors = "R B", .tab = 34, .font = {12}, .text = "Save"},
    {.name = "PushRelodLog", .kind = K::PushButton, .rect = {20, 438, 130, 20}, .anchors = "L B", .tab = 35, .font = {12}, .flags = F::Disabled, .text = "Reload in Talvor"},
    {.name = "PushRelodPindral", .kind = K::PushButton, .rect = {169, 438, 130, 20}, .anchors = "L B", .tab = 36, .font = {12}, .flags = F::Disabled, .text = "Reload in Pindral"},
    {.name = "IPCTalvor", .kind = K::LocalSocket, .text = "/tmp/CartelletoLog"},
    {.name = "IPCPindral", .kind = K::LocalSocket, .text = "/tmp/CartelletoPindral"},
    {.name = "StaticStatus", .kind = K::Label, .rect = {311, 438, 209, 20}, .anchors = "L R B", .tab = 37, .font = {12}},
};
// clang-format on

} // namespace

WinMain::WinMain(App& a, QWidget* parent)
    : QMainWindow(parent)
    , app(a) {
    // Layout: the menu bar and the window settings.
    setObjectName(QStringLiteral("WinMain"));
    setWindowTitle(QStringLiteral("Edit country list by Nelbrand"));
    MenuBar1::install(this, this, &app);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("WinMainContent"));
    setBackgroundColour(content, QColor(243, 255, 231));
    content->setMinimumSize(650, 235);
    content->resize(kDesignSize);
    setCentralWidget(content);
    CreateControls();
    BindHandlers();
    resize(kDesignSize.width(), kDesignSize.height() + menuBar()->sizeHint().height());
    app.mainWindow = this;
    // Each table list loads while the window is made, in the order of the controls.
    ListDXCC_Open();
    ListPrefix_Open();
    ListCalls_Open();
    ListArea_Open();
}

WinMain::~WinMain() {
    // The dialogs work on this window's lists.
    delete adifImport;
    delete html;
    delete app.changeDXCC;
    if (app.mainWindow == this) app.mainWindow = nullptr;
}

void WinMain::CreateControls() {
    const FormBinding bindings[] = {
        {"TabPanel1", TabPanel1},         {"ListDXCC", ListDXCC},
        {"ListPrefix", ListPrefix},       {"PushDeletePre", PushDeletePre},
        {"PushAddPre", PushAddPre},       {"PushDeleteDXCC", PushDeleteDXCC},
        {"PushAddDXCC", PushAddDXCC},     {"ListCalls", ListCalls},
        {"PushDeleteCall", PushDeleteCall}, {"PushAddCall", PushAddCall},
        {"StaticDXCC", StaticDXCC},       {"StaticPrefix", StaticPrefix},
        {"StaticCalls", StaticCalls},     {"ListArea", ListArea},
        {"PushDeleteArea", PushDeleteArea}, {"PushAddArea", PushAddArea},
        {"PushShowInGE1", PushShowInGE1}, {"PushSetFromGE1", PushSetFromGE1},
        {"StaticText1", StaticText1},     {"PushShowInGE2", PushShowInGE2},
        {"PushSetFromGE2", PushSetFromGE2}, {"StaticText2", StaticText2},
        {"ListCallsDL", ListCallsDL},     {"StaticCallsDL", StaticCallsDL},
        {"ListCallsUL", ListCallsUL},     {"StaticCallsUL", StaticCallsUL},
        {"StaticCallsULStatus", StaticCallsULStatus}, {"TextCall", TextCall},
        {"StaticText3", StaticText3},     {"PushUpload", PushUpload},
        {"PushDownload", PushDownload},   {"CheckAutoDL", CheckAutoDL},
        {"PushImport", PushImport},       {"PushSave", PushSave},
        {"PushRelodLog", PushRelodLog},   {"PushRelodPindral", PushRelodPindral},
        {"IPCTalvor", IPCTalvor},         {"IPCPindral", IPCPindral},
        {"StaticStatus", StaticStatus},
    };
    Form = new FormBuilder(centralWidget(), kDesignSize, this);
    Form->buildWindow("cartelle::WinMain", kDesign, bindings);

    // The lists' rows and columns.
    ListDXCC->setRows(newListDXCC(this));
    ListDXCC->setColumnWidths(QStringLiteral("1.3*,4*,*,*,*,*,1.5*"));
    ListPrefix->setRows(newListPrefix(this));
    ListPrefix->setColumnWidths(QStringLiteral("0.5*,0.5*,1*,1*,0"));
    ListCalls->setRows(newListCalls(this));
    ListCalls->setColumnWidths(QStringLiteral("*,*,100,100,50,0"));
    ListArea->setRows(newListArea(this));
    ListArea->setColumnWidths(QStringLiteral("*,4*,*,*,*,1.5*"));
    ListCallsDL->setRows(newListCallsDL(this));
    ListCallsDL->setColumnWidths(QStringLiteral("0,*,*,100,100,80,100,50,0"));
    ListCallsDLOrg = newListCallsDLOrg(this);
    ListCallsUL->setRows(newListCallsUL(this));
    ListCallsUL->setColumnWidths(QStringLiteral("*,*,100,100"));
}

} // namespace cartelle
