#include "logbook/settings/WinConfig.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/Windows.h"
#include "logbook/rig/RigTypeTable.h"
#include "logbook/settings/WinConfig_Bindings.h"
#include "logbook/settings/WinConfig_Controls.h"
#include "logbook/settings/WinConfig_Form.h"
#include "logbook/settings/WinConfig_Sources.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QSerialPortInfo>
#include <QStyledItemDelegate>

namespace C = WinConfigControls;
using WinConfigBinding::Stretch;

namespace {

std::vector<WinConfig::StateRule>& stateRules() {
    static std::vector<WinConfig::StateRule> rules;
    return rules;
}

std::function<QStringList()> systemPorts() {
    return [] {
        QStringList names;
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            names << info.systemLocation();
        return names;
    };
}

// The application's preferences command and the CW and digital-mode windows open the window by
// name (the CW and Digi windows with their page as the instance); each opening creates it afresh.
const bool registered = [] {
    Windows::Register(QStringLiteral("WinConfig"), {[](int page) {
                                                        WinConfig::Open(page > 0 && page < kPageCount
                                                                            ? static_cast<Page>(page)
                                                                            : Page::General);
                                                    },
                                                    [] { return WinConfig::IfOpen() != nullptr; },
                                                    [] {
                                                        if (WinConfig* w = WinConfig::IfOpen()) w->close();
                                                    }});
    return true;
}();

const Resets::Registration kReset(QStringLiteral("WinConfig"), [] {
    if (WinConfig* w = WinConfig::IfOpen()) delete w;
    WinConfig::serialPorts() = systemPorts();
});

} // namespace

QPointer<WinConfig>& WinConfig::openInstance() {
    static QPointer<WinConfig> w;
    return w;
}

WinConfig::FormBuilderFn& WinConfig::formBuilder() {
    static FormBuilderFn builder;
    return builder;
}

std::function<QStringList()>& WinConfig::serialPorts() {
    static std::function<QStringList()> ports = systemPorts();
    return ports;
}

void WinConfig::AddStateRule(StateRule rule) {
    stateRules().push_back(std::move(rule));
}

void WinConfig::RunStateRules() {
    for (const StateRule& rule : stateRules())
        rule(*this);
}

WinConfig::WinConfig(QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("WinConfig"));
    setWindowTitle(QStringLiteral("Preferences"));
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("WinConfigContent"));
    setCentralWidget(content_);
    if (formBuilder()) formBuilder()(content_);
    // A form that sized the window itself keeps that size.
    if (!WinConfigForm::of(*this) && content_->minimumSize().isNull() && content_->childrenRect().isValid())
        resize(content_->childrenRect().bottomRight().x() + 20,
               content_->childrenRect().bottomRight().y() + 20);
    MaskSecrets();
    if (auto* save = control<QAbstractButton>(QStringLiteral("PushSave")))
        connect(save, &QAbstractButton::clicked, this, [this] { PushSave_Action(); });
    if (auto* cancel = control<QAbstractButton>(QStringLiteral("PushCancel")))
        connect(cancel, &QAbstractButton::clicked, this, [this] { PushCancel_Action(); });
}

WinConfig::~WinConfig() = default;

namespace {

// A password cell of a list: shown as bullets, edited in a masked field.
class MaskedCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override {
        return QString(value.toString().size(), QChar(0x2022));
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setEchoMode(QLineEdit::Password);
        return editor;
    }
};

} // namespace

const QStringList& WinConfig::SecretFields() {
    static const QStringList names = {"EditLotWPassWord", "EditeQSLPassWord", "EditLotWSigningPW", "EditMailPassword",
                                      "EditQRZPassWord",  "EditQTHPassWord",  "EditCLPassword"};
    return names;
}

void WinConfig::RememberShownSecrets() {
    shownSecrets.clear();
    for (const QString& name : SecretFields())
        if (QWidget* field = findControl(name)) shownSecrets.insert(name, C::text(field));
    shownNodeSecrets = WinConfigSources::nodeSecrets(findControl(QStringLiteral("ListCluster")));
}

bool WinConfig::SecretChanged(const QString& name) const {
    const auto it = shownSecrets.constFind(name);
    return it == shownSecrets.cend() || *it != C::text(findControl(name));
}

void WinConfig::ReadSecrets() {
    for (const QString& name : SecretFields())
        if (auto* field = control<QLineEdit>(name))
            connect(field, &QLineEdit::textEdited, this, [this, name] { typedSecrets.insert(name); });
    CredentialStore::readThen(WinConfigSources::secretKeys(*this), this,
                              [this] { WinConfigSources::showSecrets(*this); });
}

void WinConfig::MaskSecrets() {
    for (const QString& name : SecretFields())
        if (auto* field = control<QLineEdit>(name)) field->setEchoMode(QLineEdit::Password);
    // The designed list masks its password column itself: a delegate of another kind there would
    // take the password's edits out of the list's reports, so that an edit of it marked nothing.
    if (auto* list = control<FormList>(QStringLiteral("ListCluster"))) {
        QSet<int> masked{4};
        for (int c = 0; c < list->columnCount(); ++c)
            if (list->isMaskedColumn(c)) masked << c;
        list->setMaskedColumns(masked);
    } else if (auto* nodes = control<QAbstractItemView>(QStringLiteral("ListCluster"))) {
        nodes->setItemDelegateForColumn(4, new MaskedCellDelegate(nodes));
    }
}

WinConfig* WinConfig::Open(Page page) {
    if (WinConfig* old = IfOpen()) delete old;
    auto* w = new WinConfig();
    openInstance() = w;
    w->Event_Open();
    w->ReadSecrets();
    // It keeps no bounds: each opening is centred over the window it was opened from.
    WindowPlacement::PlaceNew(w);
    if (page != Page::General) w->ShowPage(page);
    showApplicationModal(w);
    return w;
}

WinConfig* WinConfig::IfOpen() {
    return openInstance().data();
}

QWidget* WinConfig::findControl(const QString& name, int index) const {
    if (!content_ || name.isEmpty()) return nullptr;
    if (index < 0 && content_->objectName() == name) return content_;
    return content_->findChild<QWidget*>(FormBuilder::controlName(name, index));
}

void WinConfig::ShowPage(Page page) {
    C::setIndex(findControl(QStringLiteral("TabPanel1")), static_cast<int>(page));
}

void WinConfig::fillPortLists() {
    // One pass over the system's ports, port by port into the four lists; the TNC list keeps its
    // "No TNC" item first.
    QWidget* port1 = findControl(QStringLiteral("PopupPort"));
    QWidget* port2 = findControl(QStringLiteral("PopupPort2"));
    QWidget* tnc = findControl(QStringLiteral("PopTNCPort"));
    QWidget* cw = findControl(QStringLiteral("PopCWPort"));
    for (const QString& name : serialPorts()()) {
        C::addItem(port1, name);
        C::addItem(port2, name);
        C::addItem(tnc, name);
        C::addItem(cw, name);
    }
    // A device the system does not list (a pseudo-terminal, a link under /dev/serial/by-id) is
    // typed in; its text is the port.
    const std::pair<QWidget*, Group> typed[] = {{port1, Group::Trx1}, {port2, Group::Trx2}, {cw, Group::CW}};
    for (auto [control, group] : typed) {
        auto* box = qobject_cast<QComboBox*>(control);
        if (!box || box->isEditable()) continue;
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
        connect(box, &QComboBox::editTextChanged, this, [this, group = group] {
            if (!loading) markChanged(group);
        });
    }
}

void WinConfig::Event_Open() {
    loading = true;
    if (App* app = App::instance()) app->SetColours(this);
    fillPortLists();
    // The opening's own copy of the settings: reads store their defaults in it, and it is never
    // saved, so opening and cancelling leaves the file as it was.
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    plistDict& root = *prefs.root;
    for (Stretch s : {Stretch::StationData, Stretch::LotwEqsl, Stretch::General, Stretch::QslRig,
                      Stretch::Trx1, Stretch::Trx2, Stretch::Cluster, Stretch::Alerts, Stretch::Maps,
                      Stretch::CW, Stretch::Digi, Stretch::ClubLog})
        WinConfigBinding::load(*this, root, s);
    // Values set while filling marked their groups through the handlers; the state rules then
    // make every dependent control agree with what is shown, once, before the marks are cleared.
    RunStateRules();
    TabChanged.fill(false);
    RememberShownSecrets();
    loading = false;
    // The designed form marks its tabs through its own handlers; a plain form (no handlers) gets
    // the generic marks, one per bound control.
    if (!WinConfigForm::of(*this)) WinConfigBinding::connectChangeMarks(*this);

    // The data-mode groups stay only for the rig types that have them.
    const int type1 = C::index(findControl(QStringLiteral("PopTRCVR")));
    const int type2 = C::index(findControl(QStringLiteral("PopTRCVR2")));
    auto hideUnless = [this](const char* name, bool keep) {
        if (QWidget* g = findControl(QLatin1String(name)); g && !keep) g->hide();
    };
    hideUnless("GroupDigiIcom1", type1 == 8 || type1 == 10);
    hideUnless("GroupDigiIcom2", type2 == 8 || type2 == 10);
    auto k3Group = [](int type) {
        const TRCVR::RigType* r = TRCVR::RigTypeOf(type);
        return r && r->dataGroup == TRCVR::DataModeGroup::K3;
    };
    hideUnless("GroupDigiK31", k3Group(type1));
    hideUnless("GroupDigiK32", k3Group(type2));
}

void WinConfig::PushCancel_Action() {
    close();
}

void WinConfig::closeEvent(QCloseEvent* event) {
    // Cancel and the close box keep nothing: every edit goes with the window.
    event->accept();
    QMainWindow::closeEvent(event);
}
