#pragma once

#include <QTextBrowser>
#include <QWidget>

namespace cartelle {

// A page viewer that fetches nothing: pictures, style sheets and links of the page stay unloaded,
// so a failure page of the service cannot make the editor send a request anywhere.
class OfflineBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit OfflineBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

// The window that shows a failure page of the DX-call list service.
class WinHTML : public QWidget {
    Q_OBJECT
public:
    explicit WinHTML(QWidget* parent = nullptr);
    OfflineBrowser* HTMLViewer1 = nullptr;

    // Loads the reply as a page, with no base location.
    void ShowPage(const QString& html);
    void HTMLViewer1_DocumentBegin();
    void HTMLViewer1_DocumentComplete();
};

} // namespace cartelle
