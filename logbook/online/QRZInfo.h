#pragma once

// The result of one call-sign look-up at either XML service, the result list it becomes in the
// open look-up view, and what both services' clients share: the credential items, the reading of
// a reply, the error pages and the station picture.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

struct QRZInfo {
    QString callsign, fname, name, addr1, addr2, state, zip, country;
    double lat = 0, lon = 0;
    QString grid, qslmgr, email, url;
    qint32 u_views = 0, cqzone = 0, ituzone = 0;
    QString born, County;
    bool DST = false;
    qint32 GMTOffset = 0;
    QString iota, nick, dxcc, DOK, Oblast, District, LoTW, eQSL, QSL, City, addr3, HAMsince, QTH, picture;
};

// The data titles of the two services: the look-up views' click handlers take a list titled
// QRZResultTitle (ignoring case) as a QRZ result and any other as a HamQTH result.
extern const QString QRZResultTitle;
extern const QString HamQTHResultTitle;

namespace LookupResult {

// The result-list rows (caption, value) of a record, in each service's order.
QList<QStringList> HamQTHRows(const QRZInfo& info);
QList<QStringList> QRZRows(const QRZInfo& info);
// Shows the rows in the open look-up view (the drawer, else the web window; neither: nothing) and
// runs the automatic transfers the QSO menu has switched on.
void Fill(const QList<QStringList>& rows, bool hamQth, const QString& title);
// Empties the result lists of the open views (a reply without station data).
void ClearLists();
// Loads an error page into the drawer, else the web window, and (when `toMap`) the map view too.
void ShowErrorPage(const QString& page, bool toMap);
// "<body bgcolor=...> <html><h3>text</h3></html> </body>" and its form for a reader's error.
QString ErrorPage(const QString& text);
QString XmlErrorPage(const QString& message);
// Loads the service's station page into the web window, opening it when needed.
void ShowStationPage(const QUrl& page);

// ---- Replies ------------------------------------------------------------------------------------

// The body as text: UTF-8 when it is valid UTF-8, else Latin-1, so no letter is lost.
QString Decode(const QByteArray& body);
// A bare "&" (one that starts no entity or character reference) becomes "+"; everything else stays.
QString MendAmpersands(QString text);

// The reply read as sections (the root's element children) of entries (their element children):
// names without namespace, texts decoded; an empty element has empty text. The reader takes no
// DTD and resolves no external entity.
struct Entry {
    QString name, text;
};
struct Section {
    QString name;
    QList<Entry> entries;
};
struct Document {
    QList<Section> sections;
    QString error; // the reader's message when the text is not well-formed
};
Document Read(const QString& text);

// The number a text starts with (optional sign, digits, decimal point and digits); 0 when it
// starts with none. Whole: the fraction dropped toward zero.
double LeadingNumber(const QString& text);
qint32 LeadingInteger(const QString& text);

// ---- Requests -----------------------------------------------------------------------------------

// A query of keys and values in the given order, each value percent-encoded so that no sign in it
// ("&", ";", "#", "=") can change the request; `separator` between the pairs.
QString Query(const QList<QPair<QString, QString>>& pairs, QChar separator);
// The percent-encoded form of a value, as Query puts it.
QString Encoded(const QString& value);

// ---- Station picture ----------------------------------------------------------------------------

// The size of the picture shown in a well: the larger ratio decides, then 10 pixels less each way.
QSize ScaledSize(QSize picture, QSize well);
// The largest picture body fetched; the largest decoded is PictureReader::kWebPixels.
constexpr qint64 kPictureMaxBytes = 8 * 1024 * 1024;
// Fetches the picture of `call` without waiting (http and https only, 30 s, size cap) and shows it
// in the drawer's well when it arrives, if the drawer still shows that call. A later fetch
// supersedes an earlier one.
void FetchPicture(const QString& address, const QString& call);
// Empties the drawer's well and its caption for a station that has no picture, and drops a fetch
// still under way for the one before.
void ClearPicture();
// The decoded picture of a body, or none (not a picture, too large).
std::optional<QImage> DecodePicture(const QByteArray& body);

} // namespace LookupResult

// The credential-store items of the look-up services; the settings window names them through
// this helper too, so both sides agree on one name per secret.
namespace LookupSecrets {

enum class Item { QRZPassword, QRZSessionKey, HamQTHPassword, HamQTHSessionKey };
QString ItemName(Item item);
// The secret: from the store; when the store holds none, from the older preferences key (Base64
// for a password), which is then moved into the store and removed from the file. When neither
// gives it (the store locked, its prompt cancelled, no answer) it is not read, which is not empty:
// `held`, what the program holds for it, stays. A value the program changed since the last Load
// (a session key a log-in got meanwhile) is newer than what the store gives later, and stays too.
QString Load(Item item, const QString& held);
// Whether the item is not read: the store did not give it, and no Load or Store has given it a
// value since.
bool Unread(Item item);
// Stores the secret (an empty one removes the item) when it changed since Load read it or Store
// last stored it; a secret never read is stored only when it is not empty and not what the
// program was left holding when it was not read.
void Store(Item item, const QString& text);

enum class Service { QRZ, HamQTH };
// Reads the services' secrets without waiting and puts them in place in the handler of the
// answers (QRZ::QRZInit, HamQTH::QTHInit), then runs `then`; once the program's quit has come,
// neither runs (never once `context` is gone). A password the store did not give, of a service
// that has a user name, is told once per run, one notice for every such service; what the store
// did not give is read again when the keyring is unlocked, and put in place.
void ReadThenInit(const QList<Service>& services, QObject* context, std::function<void()> then = {});

} // namespace LookupSecrets
