#include "cartelle/WinHTML.h"

#include "common/ui/FormBuilder.h"

namespace cartelle {

namespace {

QWidget* makeViewer(QWidget* parent) {
    return new OfflineBrowser(parent);
}

const FormDesign kDesign[] = {
    {.name = "HTMLViewer1", .kind = FormKind::Custom, .rect = {0, 0, 600, 380}, .anchors = "L T", .tab = 0,
     .create = makeViewer},
};

} // namespace

OfflineBrowser::OfflineBrowser(QWidget* parent)
    : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant OfflineBrowser::loadResource(int, const QUrl&) {
    return {};
}

WinHTML::WinHTML(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinHTML"));
    setWindowTitle(QStringLiteral("A failure occoured"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(600, 400);
    setMinimumSize(64, 64);
    const FormBinding bindings[] = {{"HTMLViewer1", HTMLViewer1}};
    auto* form = new FormBuilder(this, size(), this);
    form->build(kDesign, bindings);
}

void WinHTML::ShowPage(const QString& html) {
    HTMLViewer1_DocumentBegin();
    HTMLViewer1->setHtml(html);
    HTMLViewer1_DocumentComplete();
}

void WinHTML::HTMLViewer1_DocumentBegin() {
    HTMLViewer1->setEnabled(false);
}

void WinHTML::HTMLViewer1_DocumentComplete() {
    HTMLViewer1->setEnabled(true);
}

} // namespace cartelle
