// QRZInfo: the look-up record's result list, and the reading of replies both services share.
#include "logbook/online/QRZInfo.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/HttpTransfer.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/ui/PictureReader.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/app/Windows.h"
#include "logbook/online/HamQTH.h"
#include "logbook/online/LookupViews.h"
#include "logbook/online/QRZ.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/texts/Localisations.h"

#include <QMap>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <tuple>
#include <utility>

const QString QRZResultTitle = QStringLiteral("QRZ.com Data");
const QString HamQTHResultTitle = QStringLiteral("HamQTH Data");

namespace LookupResult {

namespace {

void addIf(QList<QStringList>& rows, bool when, const char* caption, const QString& value) {
    if (when) rows << QStringList{QLatin1String(caption), value};
}
void addText(QList<QStringList>& rows, const char* caption, const QString& value) {
    addIf(rows, !value.isEmpty(), caption, value);
}
void addNumber(QList<QStringList>& rows, const char* caption, qint32 value) {
    addIf(rows, value > 0, caption, QString::number(value));
}

} // namespace

QList<QStringList> HamQTHRows(const QRZInfo& i) {
    QList<QStringList> r;
    r << QStringList{QStringLiteral("Callsign:"), i.callsign};
    addNumber(r, "Lookups:", i.u_views);
    addText(r, "Nick:", i.nick);
    addText(r, "QTH:", i.QTH);
    addText(r, "DXCC:", i.dxcc);
    addText(r, "IOTA:", i.iota);
    addText(r, "DOK:", i.DOK);
    addText(r, "Oblast:", i.Oblast);
    addText(r, "District:", i.District);
    addText(r, "HAM since:", i.HAMsince);
    addText(r, "Born:", i.born);
    addNumber(r, "CQ zone:", i.cqzone);
    addNumber(r, "ITU zone:", i.ituzone);
    addText(r, "Locator:", i.grid);
    addText(r, "State:", i.state);
    addText(r, "County:", i.County);
    addText(r, "QSL:", i.QSL);
    addText(r, "eQSL:", i.eQSL);
    addText(r, "LoTW:", i.LoTW);
    addText(r, "QSL via:", i.qslmgr);
    addText(r, "Web:", i.url);
    addText(r, "e-mail:", i.email);
    addText(r, "Name:", i.name);
    addText(r, "Address1:", i.addr1);
    addText(r, "Address2:", i.addr2);
    addText(r, "Address3:", i.addr3);
    addText(r, "ZIP:", i.zip);
    addText(r, "City:", i.City);
    addText(r, "Country:", i.country);
    addText(r, "Image:", i.picture);
    return r;
}

QList<QStringList> QRZRows(const QRZInfo& i) {
    QList<QStringList> r;
    r << QStringList{QStringLiteral("Callsign:"), i.callsign};
    addNumber(r, "Lookups:", i.u_views);
    addText(r, "Name:", i.fname);
    addText(r, "Last Name:", i.name);
    addText(r, "Address1:", i.addr1);
    addText(r, "Address2:", i.addr2);
    addText(r, "ZIP:", i.zip);
    addText(r, "Country:", i.country);
    addText(r, "State:", i.state);
    addText(r, "County:", i.County);
    addText(r, "IOTA:", i.iota);
    addIf(r, i.GMTOffset > -90, "utc Offset:", QString::number(i.GMTOffset));
    addText(r, "Born:", i.born);
    addNumber(r, "CQ zone:", i.cqzone);
    addNumber(r, "ITU zone:", i.ituzone);
    addText(r, "Locator:", i.grid);
    const bool position = i.lat != 0 || i.lon != 0;
    addIf(r, position, "Latitude:", QString::number(i.lat));
    addIf(r, position, "Longitude:", QString::number(i.lon));
    addText(r, "QSL via:", i.qslmgr);
    addText(r, "Web:", i.url);
    addText(r, "e-mail:", i.email);
    addText(r, "Image:", i.picture);
    return r;
}

void Fill(const QList<QStringList>& rows, bool hamQth, const QString& title) {
    App& app = theApp();
    LookupWindow* view = nullptr;
    if (app.WinDrawerIsOpen) {
        view = &WinDrawer();
        view->HamQTHinfo = hamQth;
        view->title = title;
        view->pageVisible = false;
    } else if (app.WinHtmlIsOpen) {
        view = &WinHTML();
        view->title = title;
        view->HamQTHinfo = hamQth;
        // Asked for by a command, the window comes to the front; filled at what the operator
        // typed, it leaves the keyboard where it is (the list's showing hands it back only if the
        // window had taken it).
        const WinMain_Online* online = MainWindow::Get<WinMain_Online>();
        if (MainWindow::Widget() && online->QRZInfoKeepFocus)
            Windows::BringToFront(QStringLiteral("WinHTML"));
    } else {
        return;
    }
    view->ListQrz.clear();
    if (app.WinHtmlIsOpen) view->ListQrz << QStringList{QString()};
    view->listVisible = true;
    view->ListQrz += rows;
    LookupViews::Show(*view, LookupViews::Pane::List);
    if (view->ListQrz.isEmpty()) return;
    if (app.isChecked(QStringLiteral("QSO_Auto_Add_Data2AB"))) app.AddToAddressBook(true);
    if (app.isChecked(QStringLiteral("QSOMenu_QSO_Add2Log"))) app.AddQRZDataToLog();
}

void ClearLists() {
    const App& app = theApp();
    if (app.WinDrawerIsOpen) {
        WinDrawer().ListQrz.clear();
        LookupViews::Show(WinDrawer(), LookupViews::Pane::List);
    }
    if (app.WinHtmlIsOpen) {
        WinHTML().ListQrz.clear();
        LookupViews::Show(WinHTML(), LookupViews::Pane::List);
    }
}

void ShowErrorPage(const QString& page, bool toMap) {
    const App& app = theApp();
    if (app.WinDrawerIsOpen) {
        WinDrawer().loadedHtml = page;
        WinDrawer().pageVisible = true;
        WinDrawer().listVisible = false;
        LookupViews::Show(WinDrawer(), LookupViews::Pane::Lookup);
    } else if (app.WinHtmlIsOpen) {
        WinHTML().loadedHtml = page;
        WinHTML().pageVisible = true;
        WinHTML().listVisible = false;
        LookupViews::Show(WinHTML(), LookupViews::Pane::Lookup);
    }
    if (toMap && app.WinGMLocatorViewIsOpen) {
        WinGMLocatorView().loadedHtml = page;
        LookupViews::Show(WinGMLocatorView(), LookupViews::Pane::Lookup);
    }
}

QString ErrorPage(const QString& text) {
    return WinMain_Online::WrapPage(QStringLiteral("<html><h3>") + text.toHtmlEscaped() +
                                    QStringLiteral("</h3></html>"));
}

QString XmlErrorPage(const QString& message) {
    return WinMain_Online::WrapPage(QStringLiteral("<html><h3>XML Exception</h3> <br>") +
                                    message.toHtmlEscaped() + QStringLiteral("</html>"));
}

void ShowStationPage(const QUrl& page) {
    if (!theApp().WinHtmlIsOpen) Windows::Show(QStringLiteral("WinHTML"));
    WinHTML().loadedUrl = page.toString(QUrl::FullyEncoded);
    LookupViews::Show(WinHTML(), LookupViews::Pane::Lookup);
}

// ---- Replies ------------------------------------------------------------------------------------

QString Decode(const QByteArray& body) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(body);
}

QString MendAmpersands(QString text) {
    static const QRegularExpression bare(
        QStringLiteral("&(?!(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#[xX][0-9A-Fa-f]+);)"));
    text.replace(bare, QStringLiteral("+"));
    return text;
}

Document Read(const QString& text) {
    Document doc;
    QXmlStreamReader r(text);
    int depth = 0;
    Section* section = nullptr;
    Entry* entry = nullptr;
    int entryDepth = 0;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::DTD) {
            // A reply declares nothing of its own: a DTD could only bring entities from elsewhere.
            doc.error = QStringLiteral("A document type declaration is not accepted");
            doc.sections.clear();
            return doc;
        }
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2) {
                doc.sections.append({r.name().toString(), {}});
                section = &doc.sections.last();
            } else if (depth == 3 && section) {
                section->entries.append({r.name().toString(), QString()});
                entry = &section->entries.last();
                entryDepth = depth;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (depth == entryDepth) entry = nullptr;
            if (depth == 2) section = nullptr;
            --depth;
        } else if ((t == QXmlStreamReader::Characters || t == QXmlStreamReader::EntityReference) && entry &&
                   depth == entryDepth) {
            entry->text += r.text();
        }
    }
    if (r.hasError()) {
        doc.error = r.errorString();
        doc.sections.clear();
    }
    return doc;
}

double LeadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).toDouble() : 0;
}

qint32 LeadingInteger(const QString& text) {
    const double v = LeadingNumber(text);
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return qint32(v); // toward zero
}

// ---- Requests -----------------------------------------------------------------------------------

QString Encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString Query(const QList<QPair<QString, QString>>& pairs, QChar separator) {
    QString q;
    for (const auto& [key, value] : pairs) {
        q += q.isEmpty() ? QLatin1Char('?') : separator;
        q += key + QLatin1Char('=') + Encoded(value);
    }
    return q;
}

// ---- Station picture ----------------------------------------------------------------------------

QSize ScaledSize(QSize picture, QSize well) {
    if (picture.isEmpty() || well.isEmpty()) return {};
    const double hp = picture.height(), wp = picture.width(), hc = well.height(), wc = well.width();
    const double factor = hc / wc < hp / wp ? hp / hc : wp / wc;
    return QSize(int(wp / factor - 10), int(hp / factor - 10));
}

std::optional<QImage> DecodePicture(const QByteArray& body) {
    QImage image = PictureReader::Read(body, {}, PictureReader::kWebPixels);
    if (image.isNull()) return std::nullopt;
    return image;
}

namespace {

// The fetch of the picture under way, the application object's: it goes before the program does.
QPointer<HttpTransfer>& pictureTransfer() {
    static QPointer<HttpTransfer> r;
    return r;
}

bool drawerShows(const QString& call) {
    if (!theApp().WinDrawerIsOpen) return false;
    for (const QStringList& row : std::as_const(WinDrawer().ListQrz))
        if (row.value(0).compare(QStringLiteral("Callsign:"), Qt::CaseInsensitive) == 0)
            return row.value(1).compare(call, Qt::CaseInsensitive) == 0;
    // The list not filled yet (or a batch result): the fetch was asked for this call.
    return true;
}

void showPicture(const QImage& image, const QString& call) {
    LookupWindow& d = WinDrawer();
    const QSize size = ScaledSize(image.size(), d.imageWell);
    if (size.width() <= 0 || size.height() <= 0) return;
    QImage shown(size, QImage::Format_ARGB32);
    shown.fill(Qt::transparent);
    QPainter p(&shown);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), size), image);
    p.end();
    d.picture = shown;
    d.pictureCaption = call;
    d.pictureText.clear();
    d.qslPaneVisible = false;
    d.imageVisible = true;
    LookupViews::Show(d, LookupViews::Pane::Picture);
}

// The previous station's picture never stands for this one: the well is emptied and says so.
void showNoPicture(const QString& call) {
    LookupWindow& d = WinDrawer();
    d.picture = QImage();
    d.pictureCaption.clear();
    d.pictureText = QStringLiteral("No picture of %1 could be shown.").arg(call);
    d.qslPaneVisible = false;
    d.imageVisible = true;
    LookupViews::Show(d, LookupViews::Pane::Picture);
}

// A few bytes may tell many pixels: the picture is decoded off the window's thread, one at a time,
// and a picture that arrives meanwhile is decoded next instead of what is under way.
class PictureDecode : public QObject {
public:
    static constexpr int kEndMs = 1000;
    explicit PictureDecode(QObject* parent)
        : QObject(parent) {
        EndWithTheLoop(this, [this] { thread.end(kEndMs); });
    }
    OwnedThread thread{this, kEndMs};
    std::optional<std::pair<QByteArray, QString>> next;
};

PictureDecode& pictureDecode() {
    // The application object's: the decode ends with it, within its bound.
    static QPointer<PictureDecode> d;
    if (!d) d = new PictureDecode(&theApp());
    return *d;
}

void showDecoded(const std::optional<QImage>& image, const QString& call) {
    if (!drawerShows(call)) return;
    if (image)
        showPicture(*image, call);
    else
        showNoPicture(call);
}

void decodeAndShow(const QByteArray& body, const QString& call) {
    PictureDecode& d = pictureDecode();
    if (d.thread.running()) {
        d.thread.stop();
        d.next.emplace(body, call);
        return;
    }
    const bool started = d.thread.start([body, call](const OwnedThread::Job&) -> std::function<void()> {
        std::optional<QImage> image = DecodePicture(body);
        return [image = std::move(image), call] {
            PictureDecode& d = pictureDecode();
            if (d.next) {
                const auto [nextBody, nextCall] = *std::exchange(d.next, std::nullopt);
                decodeAndShow(nextBody, nextCall);
                return;
            }
            showDecoded(image, call);
        };
    });
    // No thread to be had: a picture a few bytes can make large is never decoded on the window's
    // thread; the well says none could be shown.
    if (!started) {
        qCWarning(lcOnline) << "station picture not decoded: no thread for the decode";
        showDecoded(std::nullopt, call);
    }
}

void abandonFetch() {
    if (HttpTransfer* old = std::exchange(pictureTransfer(), nullptr)) {
        old->abort();
        old->deleteLater();
    }
}

} // namespace

void ClearPicture() {
    if (!theApp().WinDrawerIsOpen) return;
    abandonFetch();
    LookupWindow& d = WinDrawer();
    d.picture = QImage();
    d.pictureText.clear();
    // A QSL page shown in the pane keeps its caption; the emptied well waits hidden behind it.
    if (d.qslPaneVisible) return;
    d.pictureCaption.clear();
    LookupViews::Show(d, LookupViews::Pane::Picture);
}

void FetchPicture(const QString& address, const QString& call) {
    abandonFetch();
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCInfo(lcOnline) << "station picture skipped: not an http address";
        if (theApp().WinDrawerIsOpen) showNoPicture(call);
        return;
    }
    HttpTransfer::Request request;
    request.url = url;
    // No byte for 30 s: given up.
    request.idleMs = 30000;
    // As many as a browser follows, never from https to plain http.
    request.maxRedirects = 20;
    // Given up at the limit, having read no more than the read-ahead past it however fast it comes.
    request.maxBytes = kPictureMaxBytes;
    auto* transfer = new HttpTransfer(&theApp());
    pictureTransfer() = transfer;
    QObject::connect(transfer, &HttpTransfer::finished, transfer, [transfer, call] {
        transfer->deleteLater();
        if (pictureTransfer() == transfer) pictureTransfer() = nullptr;
        QByteArray body;
        if (transfer->error() == 0 && transfer->status() / 100 == 2) body = transfer->readAll();
        if (!drawerShows(call)) return;
        if (body.isEmpty())
            showNoPicture(call);
        else
            decodeAndShow(body, call);
    });
    transfer->start(request);
}

} // namespace LookupResult

// ---- Credentials ----------------------------------------------------------------------------------

namespace LookupSecrets {

namespace {

struct Older {
    const char* key;
    bool base64;
};
// What each secret held as this run read it or last handed it to the store: a quit writes back
// only what changed since, so a key the keyring did not give (locked, its prompt cancelled) is
// never written over as empty, and an unchanged one costs the keyring no call.
QMap<Item, QString>& asRead() {
    static QMap<Item, QString> values;
    return values;
}
// The items the store did not give (and no older copy held): what the program held for each when
// it was not read, and the store's words why. Not read is not empty: nothing claims it was "".
struct NotRead {
    QString held, why;
};
QMap<Item, NotRead>& notRead() {
    static QMap<Item, NotRead> items;
    return items;
}
// Told once per run, however many reads the store refuses.
bool toldNotRead = false;
// An unlock of the keyring is awaited for what it did not give.
bool unlockAwaited = false;
const Resets::Registration kAsReadReset(QStringLiteral("LookupSecrets.AsRead"), [] {
    asRead().clear();
    notRead().clear();
    toldNotRead = false;
    unlockAwaited = false;
});

Older olderKey(Item item) {
    switch (item) {
    case Item::QRZPassword: return {"QRZPassword", true};
    case Item::QRZSessionKey: return {"QRZSessionKey", false};
    case Item::HamQTHPassword: return {"QTHPassword", true};
    case Item::HamQTHSessionKey: return {"QTHSessionKey", false};
    }
    return {"", false};
}

} // namespace

QString ItemName(Item item) {
    switch (item) {
    case Item::QRZPassword: return QStringLiteral("qrz.password");
    case Item::QRZSessionKey: return QStringLiteral("qrz.sessionkey");
    case Item::HamQTHPassword: return QStringLiteral("hamqth.password");
    case Item::HamQTHSessionKey: return QStringLiteral("hamqth.sessionkey");
    }
    return {};
}

QString Load(Item item, const QString& held) {
    // From the answer in hand (the look-ups read their secrets in a readThen's handler): nothing
    // here waits for the keyring. With none in hand the store counts as not there.
    const std::optional<CredentialStore::ReadResult> stored = CredentialStore::known(ItemName(item));
    // What the last Load (or Store) left the program holding: a value changed since is the run's
    // own, newer than the store's.
    std::optional<QString> left;
    if (const auto it = asRead().constFind(item); it != asRead().cend())
        left = *it;
    else if (const auto unread = notRead().constFind(item); unread != notRead().cend())
        left = unread->held;
    const auto taken = [&](const QString& value) {
        notRead().remove(item);
        asRead()[item] = value;
        return left && held != *left ? held : value;
    };
    if (stored && stored->status == CredentialStore::Status::Ok) return taken(stored->text);
    const Older older = olderKey(item);
    const QString key = QLatin1String(older.key);
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    if (!p.root->Exists(key)) {
        if (stored && stored->status == CredentialStore::Status::NotFound) return taken(QString());
        // Not given (locked, its prompt cancelled, no answer): what the program holds stays, and
        // one read before this one still counts as read.
        if (!asRead().contains(item) && !notRead().contains(item))
            notRead().insert(item,
                             {held, stored ? stored->error : QStringLiteral("The credential store did not answer")});
        return held;
    }
    const QString raw = p.root->GetString(key, QString());
    const QString copy = older.base64 ? QString::fromUtf8(QByteArray::fromBase64(raw.toLatin1())) : raw;
    const QString value = taken(copy);
    // Moved only once the store has taken it: a store that is not there, refuses or never answers
    // leaves the older copy in place.
    // An empty copy holds nothing to lose: it goes at once.
    if (stored && stored->status == CredentialStore::Status::NotFound && copy.isEmpty()) {
        p.root->Remove(key);
        p.Save();
    } else if (stored && stored->status == CredentialStore::Status::NotFound)
        CredentialStore::writeLater(ItemName(item), copy, nullptr, [key, raw, item](bool ok, const QString& error) {
            if (!ok) {
                qCWarning(lcOnline) << "credential store refused" << ItemName(item) << error;
                return;
            }
            // A fresh load: the file as it is now. A copy changed meanwhile is not the one moved.
            plist now(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
            if (!now.root->Exists(key) || now.root->GetString(key, QString()) != raw) return;
            now.root->Remove(key);
            now.Save();
        });
    return value;
}

bool Unread(Item item) {
    return notRead().contains(item);
}

void Store(Item item, const QString& text) {
    // Unchanged since it was read (or, never read, still empty or what the program held then):
    // nothing to write.
    if (const auto it = asRead().constFind(item); it != asRead().cend()) {
        if (*it == text) return;
    } else if (const auto unread = notRead().constFind(item);
               text.isEmpty() || (unread != notRead().cend() && unread->held == text)) {
        return;
    }
    asRead()[item] = text;
    notRead().remove(item);
    // No session yet (or no password) is nothing to keep: a write would make an empty item, and on
    // a fresh keyring ask through its prompt at every quit. Handed over without waiting; the quit
    // waits for it within its bound (CredentialStore::afterWrites).
    CredentialStore::writeLater(ItemName(item), text, nullptr, [item](bool ok, const QString& error) {
        if (!ok) qCWarning(lcOnline) << "credential store refused" << ItemName(item) << error;
    });
}

namespace {

struct Held {
    Item item;
    QString* value;
    Service service;
};
// Where each secret is put in place: the look-ups take them from there.
const Held kHeld[] = {{Item::QRZPassword, &QRZ::Password, Service::QRZ},
                      {Item::QRZSessionKey, &QRZ::SessionKey, Service::QRZ},
                      {Item::HamQTHPassword, &HamQTH::Password, Service::HamQTH},
                      {Item::HamQTHSessionKey, &HamQTH::SessionKey, Service::HamQTH}};

void awaitUnlock(QObject* context);

// What the store did not give: the operator hears of a password once, and the keyring's unlock
// reads them again.
void afterRead(QObject* context) {
    if (notRead().isEmpty()) return;
    // A service without a user name logs in nowhere: no password of its is missed.
    QStringList services;
    QString why;
    for (const auto& [item, name, user] : {std::tuple{Item::QRZPassword, "QRZ", &QRZ::UserName},
                                           std::tuple{Item::HamQTHPassword, "HamQTH", &HamQTH::UserName}})
        if (const auto unread = notRead().constFind(item); unread != notRead().cend() && !user->isEmpty()) {
            services << QLatin1String(name);
            if (why.isEmpty()) why = unread->why;
        }
    if (!services.isEmpty() && !std::exchange(toldNotRead, true))
        Notice(Localisations::Msg_Lookuppasswordsnotread_().arg(why, services.join(QStringLiteral(", "))));
    awaitUnlock(context);
}

void awaitUnlock(QObject* context) {
    if (std::exchange(unlockAwaited, true)) return;
    CredentialStore::afterUnlock(context, [alive = QPointer<QObject>(context)] {
        unlockAwaited = false;
        if (ProgramQuit::isComing() || notRead().isEmpty()) return;
        QStringList keys;
        for (const Held& h : kHeld)
            if (Unread(h.item)) keys << ItemName(h.item);
        // Only what was not read is put in place again: a secret read before, or changed by the
        // run meanwhile, stays as the program holds it.
        CredentialStore::readThen(keys, alive, [alive] {
            if (ProgramQuit::isComing()) return;
            for (const Held& h : kHeld)
                if (Unread(h.item)) *h.value = Load(h.item, *h.value);
            afterRead(alive);
        });
    });
}

} // namespace

void ReadThenInit(const QList<Service>& services, QObject* context, std::function<void()> then) {
    QStringList keys;
    for (const Held& h : kHeld)
        if (services.contains(h.service)) keys << ItemName(h.item);
    CredentialStore::readThen(keys, context, [services, alive = QPointer<QObject>(context), then = std::move(then)] {
        if (ProgramQuit::isComing()) return;
        if (services.contains(Service::QRZ)) QRZ::QRZInit();
        if (services.contains(Service::HamQTH)) HamQTH::QTHInit();
        afterRead(alive);
        if (then) then();
    });
}

} // namespace LookupSecrets
