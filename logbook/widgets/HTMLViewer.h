#pragma once

// The web view of the look-up, map, QSL-page, browser and confirmation windows: a rich-text
// browser with a loader of its own. Web pages and their pictures come over http(s) without
// blocking the event loop (each reply bounded in size and given up after a stretch without data;
// certificates are always checked), an address that names a picture is shown as that picture, and
// a page given as text gets a placeholder address of the scheme "applewebdata". No script of a
// page ever runs: the text engine draws HTML and runs nothing.
//
// Events, all on the event loop: DocumentBegin when a load of an address starts (also a followed
// link), DocumentComplete when it has been shown (for a page given as text one turn of the loop
// after the call), TitleChanged, StatusChanged (the address under the pointer), and the window's
// NewWindow handler for a link that asks for a window of its own.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class HttpTransfer;
class OwnedThread;
class QImage;
class QTimer;
class PageDocument;

class HTMLViewer : public QTextBrowser {
    Q_OBJECT
public:
    // What one view takes from the network at most.
    struct Limits {
        qint64 pageBytes = 4 * 1024 * 1024;  // a page or a picture shown as the page
        qint64 imageBytes = 2 * 1024 * 1024; // each picture of a page
        int images = 100;                    // pictures fetched per page
        int idleMs = 20000;                  // a reply without data for this long is given up
    };

    explicit HTMLViewer(QWidget* parent = nullptr);
    ~HTMLViewer() override;

    // Loads an address: http(s) pages and pictures; any other scheme loads nothing (LoadFailed).
    // The empty address shows an empty page.
    void LoadURL(const QString& address);
    // Shows HTML text that has no base address; relative links in it resolve against the
    // placeholder "applewebdata://" + 36-character identifier + "/".
    void LoadPage(const QString& html);
    // Stops the load under way (the page shown stays).
    void Cancel();
    void GoBack();
    void GoForward();
    bool CanGoBack() const;
    bool CanGoForward() const;

    // The address of the page shown (the placeholder for a text page).
    QString address() const { return address_; }
    // The HTML text or picture address last shown, for the windows' tests and pictures.
    QString shownText() const { return shown_; }
    bool isLoading() const { return !page_.isNull(); }
    // A large page is being read beside the window (its parse has not come back yet).
    bool isReadingPage() const { return reading_; }
    // Pictures of the page asked for, under way or being decoded, not yet shown or given up.
    int picturesUnderWay() const { return int(images_.size() + waiting_.size() + decoding_); }

    // Asked before a link of the page is followed (never for LoadURL or LoadPage): true keeps the
    // view where it is.
    std::function<bool(const QString& address)> CancelLoad;

    // The window's answer to a link that asks for a window of its own: the view of a new window,
    // or null (the link is then not followed).
    std::function<HTMLViewer*()> NewWindow;

    // The most of an answer read from the system ahead of what the view has counted: an answer
    // past its limit is given up having read no more than this past it, however fast it comes and
    // however late the window's thread comes to count it (the answer is read on that thread alone).
    static constexpr qint64 kReadAheadBytes = 256 * 1024;

    void setLimits(const Limits& limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }

    // Told on the thread a picture of a page is decoded on, as it is decoded (for the tests).
    std::function<void()> pictureDecodeObserver;

    // The placeholder scheme of text pages.
    static QString placeholderScheme() { return QStringLiteral("applewebdata"); }

signals:
    void DocumentBegin(const QString& address);
    void DocumentComplete(const QString& address);
    void TitleChanged(const QString& title);
    void StatusChanged(const QString& status);
    // A load that could not be made or did not succeed (bad scheme, network or TLS error, too big,
    // given up): the page shown stays.
    void LoadFailed(const QString& address, const QString& reason);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    struct Entry {
        QString address;
        QString html; // a text page's own text (its address is a placeholder)
    };
    void follow(const QUrl& link);
    void start(const QString& address, bool addToHistory);
    void pageArrived(HttpTransfer* transfer);
    void imageArrived(HttpTransfer* transfer, const QUrl& key);
    void showBody(const QByteArray& body, const QByteArray& type, const QUrl& where, const QString& address);
    void showPicture(const QImage& picture, const QUrl& where, const QString& address);
    void decodePictures();
    // Shows a page; `shown` runs once it is in the view (at once for a small page; a large page
    // is read on a worker thread meanwhile, so the event loop keeps turning).
    void showHtml(const QString& html, const QString& address, std::function<void()> shown);
    void install(PageDocument* doc, const QSet<QString>& links);
    void showText(const QString& html, const QString& address);
    friend class PageDocument;
    void finishShown(const QString& address);
    void pushHistory(const Entry& e);
    void abortImages();
    void endWorks();
    HttpTransfer* get(const QUrl& url, qint64 limit);
    QUrl resolve(const QString& link) const;

    Limits limits_;
    QPointer<HttpTransfer> page_;
    QString pending_;           // address being loaded
    bool pendingHistory_ = true;
    QString address_;           // address shown
    QUrl base_;                 // what relative names resolve against
    QString shown_;
    QString title_;
    std::vector<Entry> history_;
    int index_ = -1;
    QSet<QString> newWindowLinks_;
    QHash<QUrl, QPointer<HttpTransfer>> images_;
    // Pictures asked for and not yet requested: a few go out at a time, as their replies come in.
    QList<QUrl> waiting_;
    // Pictures in since the last layout: only their places are laid out again.
    QSet<QString> arrived_;
    void requestPictures();
    QSet<QUrl> tried_;
    QTimer* relayout_;
    int generation_ = 0;
    PageDocument* page_doc_ = nullptr;
    // Pictures of the page come in and wait here to be decoded beside the window, one after the
    // other.
    QList<std::pair<QUrl, QByteArray>> toDecode_;
    int decoding_ = 0;
    // A large page, or an address's picture, is read here; a later page wins. The view's end and a
    // quit wait for it at most kParseEndMs (a parse cannot be stopped half-way: one still under way
    // then ends on its own, and nothing of it arrives). The page's pictures are decoded on a thread
    // of their own, bounded alike.
    static constexpr int kParseEndMs = 2000;
    bool reading_ = false;
    // Last: they end before the members above go.
    std::unique_ptr<OwnedThread> parser_;
    std::unique_ptr<OwnedThread> pictures_;
};
