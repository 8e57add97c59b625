// HTMLViewer: pages and pictures over http(s) into a rich-text browser, with history and events.
#include "logbook/widgets/HTMLViewer.h"

#include "common/platform/HttpTransfer.h"
#include "common/platform/OwnedThread.h"
#include "common/ui/PictureReader.h"

#include <QImage>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <memory>
#include <utility>

Q_LOGGING_CATEGORY(lcWebView, "talvor.widgets.web")

namespace {

bool isWeb(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Scripts never run here; their text is taken out so that it is not shown either.
QString withoutScripts(const QString& html) {
    static const QRegularExpression script(QStringLiteral("<script\\b[^>]*>.*?</script\\s*>|<script\\b[^>]*/>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    if (!html.contains(QLatin1String("<script"), Qt::CaseInsensitive)) return html;
    QString out = html;
    out.remove(script);
    return out;
}

// The href of every link that names a target window of its own ("_blank" or a name).
QSet<QString> newWindowLinks(const QString& html) {
    static const QRegularExpression anchor(QStringLiteral("<a\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression target(
        QStringLiteral("\\btarget\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression href(QStringLiteral("\\bhref\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    QSet<QString> links;
    if (!html.contains(QLatin1String("target"), Qt::CaseInsensitive)) return links;
    auto value = [](const QRegularExpressionMatch& m) {
        for (int i = 2; i <= 4; ++i)
            if (m.capturedLength(i) > 0) return m.captured(i);
        return QString();
    };
    for (auto it = anchor.globalMatch(html); it.hasNext();) {
        const QString tag = it.next().captured(0);
        const auto t = target.match(tag);
        if (!t.hasMatch()) continue;
        const QString where = value(t).toLower();
        if (where.isEmpty() || where == QLatin1String("_self") || where == QLatin1String("_top") ||
            where == QLatin1String("_parent"))
            continue;
        const auto h = href.match(tag);
        if (h.hasMatch()) links.insert(value(h));
    }
    return links;
}

QString decodeBody(const QByteArray& body, const QByteArray& contentType) {
    const qsizetype c = contentType.toLower().indexOf("charset=");
    if (c >= 0) {
        QByteArray name = contentType.mid(c + 8).trimmed();
        const qsizetype end = name.indexOf(';');
        if (end >= 0) name = name.left(end);
        name.replace('"', "");
        QStringDecoder d(name.constData());
        if (d.isValid()) return d.decode(body);
    }
    QStringDecoder d = QStringDecoder::decoderForHtml(body);
    if (d.isValid()) return d.decode(body);
    return QString::fromUtf8(body);
}

// Pages larger than this are read on a worker thread.
constexpr qsizetype kThreadedPage = 64 * 1024;

} // namespace

// A page's document: its pictures come through its view once it is shown there; before that (while
// it is read) it asks for nothing and reads no file.
class PageDocument final : public QTextDocument {
public:
    HTMLViewer* viewer = nullptr;
    QVariant loadResource(int type, const QUrl& name) override {
        if (viewer) return viewer->loadResource(type, name);
        if (type == QTextDocument::ImageResource) {
            QImage blank(1, 1, QImage::Format_ARGB32);
            blank.fill(Qt::transparent);
            return blank;
        }
        return QString();
    }
};

namespace {

// A page's picture, upright; refused by its header when it tells more pixels than a page's picture
// may hold. On any thread.
QImage webPicture(const QByteArray& bytes) {
    return PictureReader::Read(bytes, {}, PictureReader::kWebPixels);
}

struct Parsed {
    PageDocument* doc = nullptr; // owned until a view takes it
    QSet<QString> links;
    Parsed() = default;
    Parsed(const Parsed&) = delete;
    Parsed(Parsed&& other) noexcept : doc(std::exchange(other.doc, nullptr)), links(std::move(other.links)) {}
    Parsed& operator=(Parsed&& other) noexcept {
        std::swap(doc, other.doc);
        links = std::move(other.links);
        return *this;
    }
    // Let go on the thread the document belongs to: a parse dropped after its document went to the
    // view's thread may end on its own.
    ~Parsed() {
        if (!doc) return;
        if (doc->thread() == QThread::currentThread())
            delete doc;
        else
            doc->deleteLater();
    }
};

Parsed parsePage(const QString& html, const QFont& font) {
    Parsed p;
    const QString clean = withoutScripts(html);
    p.links = newWindowLinks(clean);
    p.doc = new PageDocument();
    p.doc->setDefaultFont(font);
    p.doc->setDocumentMargin(4);
    p.doc->setHtml(clean);
    return p;
}

} // namespace

HTMLViewer::HTMLViewer(QWidget* parent)
    : QTextBrowser(parent)
    , relayout_(new QTimer(this))
    , parser_(std::make_unique<OwnedThread>(this, kParseEndMs))
    , pictures_(std::make_unique<OwnedThread>(this, kParseEndMs)) {
    // A page's document, made beside the window, holds the application's palette.
    parser_->holdsToolkitState();
    // A quit ends the reading of a large page and the pictures' decoding with the loop, within
    // their bound.
    EndWithTheLoop(this, [this] {
        endWorks();
        reading_ = false;
        toDecode_.clear();
        decoding_ = 0;
    });
    // The colour scheme leaves web views as their pages draw them.
    setProperty("talvorWebView", true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // Pictures of one page arrive one after another: the page is laid out again once for a batch.
    relayout_->setSingleShot(true);
    relayout_->setInterval(120);
    connect(relayout_, &QTimer::timeout, this, [this] {
        QTextDocument* doc = document();
        const QSet<QString> names = std::exchange(arrived_, {});
        // One range from the first to the last of them, laid out in one pass.
        int from = -1, to = -1;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const QTextCharFormat format = f.charFormat();
                if (!format.isImageFormat() || !names.contains(format.toImageFormat().name())) continue;
                if (from < 0) from = f.position();
                to = f.position() + f.length();
            }
        if (from >= 0) doc->markContentsDirty(from, to - from);
        viewport()->update();
    });
    connect(this, &QTextBrowser::anchorClicked, this, &HTMLViewer::follow);
    connect(this, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
            [this](const QUrl& link) { emit StatusChanged(link.isEmpty() ? QString() : resolve(link.toString()).toString()); });
}

HTMLViewer::~HTMLViewer() {
    // A page still being read is waited for within a bound (it takes a fraction of a second) and
    // dropped.
    endWorks();
    // Answers end with this view and tell it nothing any more.
    for (HttpTransfer* r : findChildren<HttpTransfer*>(Qt::FindDirectChildrenOnly))
        r->abort();
}

// Both asked to stop before either is waited for, so that the two waits overlap.
void HTMLViewer::endWorks() {
    parser_->stop();
    pictures_->stop();
    parser_->end(kParseEndMs);
    pictures_->end(kParseEndMs);
}

QUrl HTMLViewer::resolve(const QString& link) const {
    const QUrl url(link);
    if (!url.isRelative() || base_.isEmpty()) return url;
    return base_.resolved(url);
}

HttpTransfer* HTMLViewer::get(const QUrl& url, qint64 limit) {
    HttpTransfer::Request request;
    request.url = url;
    request.idleMs = limits_.idleMs;
    request.maxRedirects = 5;
    request.maxBytes = limit;
    request.readAheadBytes = kReadAheadBytes;
    request.headers = {{"User-Agent", "Talvor"}};
    auto* transfer = new HttpTransfer(this);
    transfer->start(request);
    return transfer;
}

void HTMLViewer::LoadURL(const QString& address) {
    Cancel();
    start(address, true);
}

void HTMLViewer::start(const QString& address, bool addToHistory) {
    if (address.isEmpty()) {
        // The empty address: an empty page, kept out of the history.
        showHtml(QString(), QString(), nullptr);
        const int gen = generation_;
        QTimer::singleShot(0, this, [this, gen] {
            if (gen == generation_) emit DocumentComplete(QString());
        });
        return;
    }
    emit DocumentBegin(address);
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || !isWeb(url) || url.host().isEmpty()) {
        // Only web addresses are loaded here; anything else (a placeholder link, a file, a mail
        // address) stays with the window's rules.
        qCDebug(lcWebView) << "not loaded:" << url.scheme();
        emit LoadFailed(address, QStringLiteral("not a web address"));
        return;
    }
    pending_ = address;
    pendingHistory_ = addToHistory;
    HttpTransfer* transfer = get(url, limits_.pageBytes);
    page_ = transfer;
    connect(transfer, &HttpTransfer::finished, this, [this, transfer] { pageArrived(transfer); });
}

void HTMLViewer::pageArrived(HttpTransfer* transfer) {
    transfer->deleteLater();
    if (transfer != page_) return;
    page_ = nullptr;
    const QString address = pending_;
    QString reason;
    if (transfer->error() == HttpTransfer::kTooLarge)
        reason = QStringLiteral("too big");
    else if (transfer->error())
        reason = transfer->errorString();
    else if (transfer->status() >= 400)
        reason = QStringLiteral("the server answered %1 %2").arg(transfer->status()).arg(QString::fromLatin1(transfer->reason()));
    if (!reason.isEmpty()) {
        qCInfo(lcWebView) << "load failed:" << reason;
        emit LoadFailed(address, reason);
        return;
    }
    const QByteArray body = transfer->readAll();
    const QByteArray type = transfer->header("Content-Type");
    const QUrl where = transfer->url();
    if (pendingHistory_) pushHistory({address, QString()});
    const bool html = type.toLower().contains("html");
    if (html || !(type.toLower().startsWith("image/") || type.isEmpty())) return showBody(body, type, where, address);
    // An address that may be a picture (a static map): decoded beside the window, the newest
    // address winning; what is no picture is shown as text.
    ++generation_;
    abortImages();
    const int gen = generation_;
    const bool started = parser_->startNewest([this, body, type, where, address, gen,
                                               observer = pictureDecodeObserver](const OwnedThread::Job& job) {
        if (observer) observer();
        QImage picture = webPicture(body);
        if (job.stopping()) return std::function<void()>();
        return std::function<void()>([this, picture = std::move(picture), body, type, where, address, gen] {
            reading_ = false;
            if (gen != generation_) return;
            if (picture.isNull())
                showBody(body, type, where, address);
            else
                showPicture(picture, where, address);
        });
    });
    if (!started) {
        const QImage picture = webPicture(body);
        return picture.isNull() ? showBody(body, type, where, address) : showPicture(picture, where, address);
    }
    reading_ = true;
}

void HTMLViewer::showPicture(const QImage& picture, const QUrl& where, const QString& address) {
    // An address of a picture shows the picture alone, edge to edge.
    ++generation_;
    abortImages();
    base_ = where;
    newWindowLinks_.clear();
    const QString name = QStringLiteral("talvor-picture:%1").arg(generation_);
    Parsed p = parsePage(QStringLiteral("<html><body><img src=\"%1\"></body></html>").arg(name), font());
    p.doc->setDocumentMargin(0);
    install(std::exchange(p.doc, nullptr), {});
    document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
    document()->markContentsDirty(0, document()->characterCount());
    shown_ = address;
    address_ = address;
    if (!title_.isEmpty()) {
        title_.clear();
        emit TitleChanged(title_);
    }
    finishShown(address);
}

void HTMLViewer::showBody(const QByteArray& body, const QByteArray& type, const QUrl& where, const QString& address) {
    QString text = decodeBody(body, type);
    if (!type.toLower().contains("html") && type.toLower().startsWith("text/plain"))
        text = QStringLiteral("<html><body><pre>") + text.toHtmlEscaped() + QStringLiteral("</pre></body></html>");
    base_ = where;
    showHtml(text, address, [this, address] { finishShown(address); });
}

void HTMLViewer::LoadPage(const QString& html) {
    Cancel();
    const QString placeholder = placeholderScheme() + QStringLiteral("://") +
                                QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('/');
    pushHistory({placeholder, html});
    showText(html, placeholder);
}

void HTMLViewer::showText(const QString& html, const QString& address) {
    base_ = QUrl(address);
    showHtml(html, address, [this, address] {
        const int gen = generation_;
        // As a web engine does: the completion of a page given as text comes after the call returns.
        QTimer::singleShot(0, this, [this, gen, address] {
            if (gen == generation_) emit DocumentComplete(address);
        });
    });
}

void HTMLViewer::showHtml(const QString& html, const QString& address, std::function<void()> shown) {
    ++generation_;
    abortImages();
    tried_.clear();
    shown_ = html;
    address_ = address;
    // A page still being read is dropped: this one is shown instead.
    parser_->stop();
    reading_ = false;
    const auto here = [&] {
        Parsed p = parsePage(html, font());
        install(std::exchange(p.doc, nullptr), p.links);
        if (shown) shown();
    };
    if (html.size() < kThreadedPage) return here();
    const int gen = generation_;
    const bool started = parser_->startNewest([this, html, font = font(), gui = thread(), gen,
                                        shown](const OwnedThread::Job& job) mutable {
        auto result = std::make_shared<Parsed>(parsePage(html, font));
        // Dropped: its document goes here, on the thread it was made on.
        if (job.stopping()) return std::function<void()>();
        result->doc->moveToThread(gui);
        return std::function<void()>([this, result, gen, shown = std::move(shown)] {
            reading_ = false;
            if (gen != generation_) return;
            install(std::exchange(result->doc, nullptr), result->links);
            if (shown) shown();
        });
    });
    if (!started) return here(); // no thread for it
    reading_ = true;
}

void HTMLViewer::install(PageDocument* doc, const QSet<QString>& links) {
    newWindowLinks_ = links;
    doc->setParent(this);
    doc->viewer = this;
    PageDocument* old = page_doc_;
    page_doc_ = doc;
    setDocument(doc);
    delete old;
    verticalScrollBar()->setValue(0);
    const QString title = document()->metaInformation(QTextDocument::DocumentTitle).simplified();
    if (title != title_) {
        title_ = title;
        emit TitleChanged(title_);
    }
}

void HTMLViewer::finishShown(const QString& address) {
    emit DocumentComplete(address);
}

void HTMLViewer::pushHistory(const Entry& e) {
    if (index_ + 1 < int(history_.size())) history_.erase(history_.begin() + index_ + 1, history_.end());
    history_.push_back(e);
    index_ = int(history_.size()) - 1;
}

void HTMLViewer::Cancel() {
    if (HttpTransfer* r = page_) {
        page_ = nullptr;
        r->abort();
        r->deleteLater();
    }
    abortImages();
}

void HTMLViewer::abortImages() {
    for (const QPointer<HttpTransfer>& r : std::as_const(images_))
        if (r) {
            r->abort();
            r->deleteLater();
        }
    images_.clear();
    waiting_.clear();
    arrived_.clear();
    // Pictures of the page before are decoded no more; what of them is under way is dropped.
    toDecode_.clear();
    if (decoding_) pictures_->stop();
}

bool HTMLViewer::CanGoBack() const {
    return index_ > 0;
}

bool HTMLViewer::CanGoForward() const {
    return index_ >= 0 && index_ + 1 < int(history_.size());
}

void HTMLViewer::GoBack() {
    if (!CanGoBack()) return;
    Cancel();
    const Entry e = history_[std::size_t(--index_)];
    if (!e.html.isEmpty() || e.address.startsWith(placeholderScheme()))
        showText(e.html, e.address);
    else
        start(e.address, false);
}

void HTMLViewer::GoForward() {
    if (!CanGoForward()) return;
    Cancel();
    const Entry e = history_[std::size_t(++index_)];
    if (!e.html.isEmpty() || e.address.startsWith(placeholderScheme()))
        showText(e.html, e.address);
    else
        start(e.address, false);
}

void HTMLViewer::follow(const QUrl& link) {
    const QString raw = link.toString();
    if (raw.startsWith(QLatin1Char('#'))) {
        scrollToAnchor(raw.mid(1));
        return;
    }
    const QString resolved = resolve(raw).toString();
    if (CancelLoad && CancelLoad(resolved)) return;
    if (newWindowLinks_.contains(raw)) {
        HTMLViewer* other = NewWindow ? NewWindow() : nullptr;
        if (other) other->LoadURL(resolved);
        return;
    }
    Cancel();
    start(resolved, true);
}

QVariant HTMLViewer::loadResource(int type, const QUrl& name) {
    // An empty answer would make the document read a local file of that name itself: every
    // resource that is not (yet) here gets a blank picture or an empty style sheet instead.
    static const QImage blank = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.fill(Qt::transparent);
        return i;
    }();
    if (type != QTextDocument::ImageResource) return QString();
    const QUrl url = resolve(name.toString());
    // Pictures come from the web only: never from local files or other schemes.
    if (!isWeb(url) || tried_.contains(name)) return blank;
    if (tried_.size() >= limits_.images) return blank;
    tried_.insert(name);
    waiting_ << name;
    // Requested after the layout pass that asked, a few at a time.
    if (waiting_.size() == 1) QTimer::singleShot(0, this, &HTMLViewer::requestPictures);
    return blank;
}

void HTMLViewer::requestPictures() {
    constexpr int kAtOnce = 6;
    while (!waiting_.isEmpty() && images_.size() < kAtOnce) {
        const QUrl name = waiting_.takeFirst();
        HttpTransfer* transfer = get(resolve(name.toString()), limits_.imageBytes);
        images_.insert(name, transfer);
        connect(transfer, &HttpTransfer::finished, this, [this, transfer, name] { imageArrived(transfer, name); });
    }
}

void HTMLViewer::imageArrived(HttpTransfer* transfer, const QUrl& key) {
    transfer->deleteLater();
    if (images_.value(key) != transfer) return;
    images_.remove(key);
    requestPictures();
    if (transfer->error() || transfer->status() >= 400) return;
    toDecode_.append({key, transfer->readAll()});
    if (!decoding_) decodePictures();
}

void HTMLViewer::decodePictures() {
    if (toDecode_.isEmpty()) return;
    // Those in so far, one after the other beside the window; each is shown as it is decoded, and
    // those that came meanwhile follow once these have ended.
    auto batch = std::make_shared<QList<std::pair<QUrl, QByteArray>>>(std::exchange(toDecode_, {}));
    decoding_ = int(batch->size());
    const int gen = generation_;
    const bool started = pictures_->start([this, batch, gen, observer = pictureDecodeObserver](const OwnedThread::Job& job) {
        for (auto& [key, bytes] : *batch) {
            if (job.stopping()) break;
            if (observer) observer();
            QImage image = webPicture(std::exchange(bytes, {}));
            if (image.isNull()) continue;
            job.post([this, key, image = std::move(image), gen] {
                if (gen != generation_) return;
                document()->addResource(QTextDocument::ImageResource, key, image);
                arrived_.insert(key.toString());
                if (!relayout_->isActive()) relayout_->start();
            });
        }
        return std::function<void()>([this] {
            decoding_ = 0;
            decodePictures();
        });
    });
    if (!started) {
        // No thread for them: they are not shown, as pictures past their bound are not.
        qCWarning(lcWebView) << "no thread to decode" << batch->size() << "pictures";
        decoding_ = 0;
    }
}
