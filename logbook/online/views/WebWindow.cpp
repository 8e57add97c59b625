// WebWindow: bounds, Window menu and refocus of the look-up, QSL-page and map windows.
#include "logbook/online/views/WebWindow.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/QuietShow.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/online/views/WebViews.h"
#include "logbook/widgets/HTMLViewer.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QTimer>

WebWindow::WebWindow(const QString& name, const QString& boundsKey, const QSize& design)
    : ToolWindow(nullptr, Qt::Window), boundsKey_(boundsKey) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(design);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    form_ = new FormBuilder(this, design, this);
}

void WebWindow::BuildForm(std::span<const FormDesign> design, std::span<const FormBinding> bindings) {
    form_->buildWindow(qPrintable(objectName()), design, bindings);
}

void WebWindow::SetBackground(const QColor& colour) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
    setAutoFillBackground(true);
}

void WebWindow::WatchView(HTMLViewer* view, std::function<void(const QString&)> begin,
                          std::function<void(const QString&)> end) {
    connect(view, &HTMLViewer::DocumentBegin, this, std::move(begin));
    connect(view, &HTMLViewer::DocumentComplete, this, std::move(end));
    connect(view, &HTMLViewer::LoadFailed, this, [view] { view->setEnabled(true); });
}

void WebWindow::ShowAsAsked() {
    if (TakesKeyboard()) {
        show();
        raise();
    } else {
        QuietShow::InSight(this);
    }
}

void WebWindow::PageLoaded(bool keepFocus) {
    if (keepFocus) {
        show();
        raise();
        activateWindow();
    } else {
        QuietShow::InSight(this);
        Timer1->start();
    }
}

void WebWindow::Event_Open() {
    if (Timer1) connect(Timer1, &QTimer::timeout, this, &WebWindow::Timer1_Action);
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    const bool storedBounds = p.root->Exists(boundsKey_);
    p.root->GetWindow(boundsKey_, this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    App* app = App::instance();
    if (app) app->SetColours(this);
    if (QMainWindow* w = MainWindow::Widget()) {
        w->repaint();
        w->update();
    }
}

void WebWindow::closeEvent(QCloseEvent* e) {
    Closing();
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    p.replaceOtherTypes = true;
    p.root->SetWindow(boundsKey_, this);
    p.Save();
    QWidget::closeEvent(e);
}

void WebWindow::Timer1_Action() {
    if (isActiveWindow()) WebViews::Refocus(true);
}

namespace {
const bool kMenuItems = WebWindow::AddMenuItems(ToolFrame{});

// The web view with the focus answers the Edit menu's cut, copy and paste itself.
HTMLViewer* focusedView(const QWidget* window) {
    for (QWidget* f = window->focusWidget(); f; f = f->parentWidget())
        if (auto* v = qobject_cast<HTMLViewer*>(f)) return v;
    return nullptr;
}
bool isEdit(const QString& name) {
    return name == QLatin1String("EditCut") || name == QLatin1String("EditCopy") || name == QLatin1String("EditPaste");
}
} // namespace

bool WebWindow::hasMenuHandler(const QString& name) const {
    if (isEdit(name)) return focusedView(this) != nullptr;
    return ToolWindow::hasMenuHandler(name);
}

bool WebWindow::menuAction(const QString& name, int index) {
    if (isEdit(name)) {
        HTMLViewer* v = focusedView(this);
        if (!v) return false;
        // A page is read-only: cut copies, paste has nothing to go into.
        if (name != QLatin1String("EditPaste")) v->copy();
        return true;
    }
    return ToolWindow::menuAction(name, index);
}
