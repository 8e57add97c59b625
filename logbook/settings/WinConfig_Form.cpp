#include "logbook/settings/WinConfig_Form.h"

#include "logbook/app/App.h"
#include "logbook/settings/WinConfig.h"

#include <QWidget>

namespace {

std::vector<WinConfigForm::Binder>& binders() {
    static std::vector<WinConfigForm::Binder> list;
    return list;
}

// The program opens its settings window with the designed form from the start.
const bool kInstalled = [] {
    WinConfigForm::install();
    return true;
}();

} // namespace

WinConfigForm::WinConfigForm(QWidget* content)
    : QObject(content) {
    setObjectName(QStringLiteral("WinConfigForm"));
}

void WinConfigForm::install() {
    WinConfig::formBuilder() = &WinConfigForm::build;
}

void WinConfigForm::AddBinder(Binder binder) {
    binders().push_back(std::move(binder));
}

WinConfigForm* WinConfigForm::of(const WinConfig& w) {
    QWidget* content = w.content();
    if (!content) return nullptr;
    return dynamic_cast<WinConfigForm*>(
        content->findChild<QObject*>(QStringLiteral("WinConfigForm"), Qt::FindDirectChildrenOnly));
}

void WinConfigForm::build(QWidget* content) {
    auto* form = new WinConfigForm(content);
    form->buildForm(content);

    QWidget* window = content->window();
    window->setWindowTitle(QStringLiteral("Preferences"));
    // The window may be resized; the form's anchors keep the controls at their edges. A minimum on
    // the content also keeps the window's own fit-to-children sizing from replacing the design size.
    content->setMinimumSize(64, 64);
    window->resize(kDesignSize);
    form->routeEscapeToCancel(window);
    // The colour scheme's list colours, or its defaults before a scheme is loaded.
    const App* app = App::instance();
    const QColor odd = app && app->LBColour1.isValid() ? app->LBColour1 : QColor(206, 220, 185);
    const QColor even = app && app->LBColour2.isValid() ? app->LBColour2 : QColor(240, 240, 240);
    form->setListColours(odd, even);

    if (auto* w = dynamic_cast<WinConfig*>(window))
        for (const Binder& bind : binders())
            bind(*w, *form);
}
