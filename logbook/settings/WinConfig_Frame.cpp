#include "logbook/settings/WinConfig_Frame.h"

#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "logbook/settings/WinConfig_Texts.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace {

// A plain Escape that reaches the window, that is one no control (nor an open list) took.
class EscapeFilter final : public QObject {
public:
    EscapeFilter(QWidget* window, std::function<void()> cancel)
        : QObject(window)
        , cancel_(std::move(cancel)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Escape || k->modifiers() != Qt::NoModifier) return false;
        cancel_();
        return true;
    }

private:
    std::function<void()> cancel_;
};

const std::array<std::span<const FormDesign> (*)(), 9> kTables{
    &winConfigFormWindow, &winConfigFormGeneral, &winConfigFormQsl,  &winConfigFormTrx, &winConfigFormQrgs,
    &winConfigFormCluster, &winConfigFormMaps,  &winConfigFormCW, &winConfigFormDigi};

} // namespace

std::vector<const FormDesign*> WinConfigFrame::designRows() {
    std::vector<const FormDesign*> rows;
    for (auto table : kTables)
        for (const FormDesign& d : table())
            rows.push_back(&d);
    return rows;
}

void WinConfigFrame::buildForm(QWidget* content) {
    if (form_) return;
    content_ = content;
    form_ = new FormBuilder(content, kDesignSize, content);
    form_->setTextSource([](const QString& name) { return WinConfigTexts::text(name); });
    for (auto table : kTables)
        form_->build(table());
    for (const FormDesign* d : designRows()) {
        if (d->index < 0) continue;
        const QString name = QString::fromUtf8(d->name);
        auto it = arrays_.find(name);
        if (it == arrays_.end()) it = arrays_.insert(name, ControlArray<QObject>(name));
        if (QObject* o = form_->object(name, d->index)) it->add(d->index, o);
    }
}

QObject* WinConfigFrame::object(const QString& name, int index) const {
    return form_ ? form_->object(name, index) : nullptr;
}

const FormDesign* WinConfigFrame::designRow(const QString& name, int index) const {
    return form_ ? form_->row(name, index) : nullptr;
}

const ControlArray<QObject>& WinConfigFrame::array(const QString& name) const {
    static const ControlArray<QObject> none;
    const auto it = arrays_.constFind(name);
    return it == arrays_.cend() ? none : *it;
}

QStringList WinConfigFrame::arrayNames() const {
    return arrays_.keys();
}

bool WinConfigFrame::on(const QString& name, FormEvent event, FormHandler handler) {
    if (!form_) return false;
    if (QObject* single = form_->object(name)) return bindFormEvent(single, event, content_, std::move(handler));
    const ControlArray<QObject>& members = array(name);
    if (members.count() == 0) return false;
    bool ok = true;
    for (QObject* member : members.members())
        ok = bindFormEvent(member, event, content_, handler) && ok;
    return ok;
}

FormTabPanel* WinConfigFrame::tabPanel() const {
    return control<FormTabPanel>(QStringLiteral("TabPanel1"));
}

void WinConfigFrame::showPage(Page page) {
    if (FormTabPanel* panel = tabPanel()) panel->setCurrentPage(int(page));
}

Page WinConfigFrame::currentPage() const {
    const FormTabPanel* panel = tabPanel();
    return panel ? Page(qBound(0, panel->currentPage(), kPageCount - 1)) : Page::General;
}

const QStringList& WinConfigFrame::formProblems() const {
    static const QStringList none;
    return form_ ? form_->problems() : none;
}

void WinConfigFrame::setListColours(const QColor& lbColour1, const QColor& lbColour2) {
    if (!content_) return;
    for (FormList* list : content_->findChildren<FormList*>())
        list->setRowColours(lbColour2, lbColour1);
}

QPushButton* WinConfigFrame::cancelButton() const {
    if (!content_) return nullptr;
    for (QPushButton* b : content_->findChildren<QPushButton*>())
        if (b->property("cancelButton").toBool()) return b;
    return nullptr;
}

void WinConfigFrame::routeEscapeToCancel(QWidget* window) {
    // An Escape that no control took reaches the window. A shortcut would be tried before the
    // controls see the key, and an open list that closes on it would hand it on as well.
    new EscapeFilter(window, [this, window] {
        if (QPushButton* cancel = cancelButton(); cancel && cancel->isEnabled())
            cancel->click();
        else
            window->close();
    });
}
