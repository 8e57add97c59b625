// A media attachment as it comes from outside: a dropped file of any content under any name, kept
// in a real log. Stored, it reads back byte for byte, under its name, type and call; saved to a
// file and stored again from that file, the same; its text is its bytes read as UTF-8, and a text
// clip reads back as stored. Read as a picture the way the media window reads it, a picture that
// is written and read again stays the same from the first writing on. Deleted, it is gone.
// The first byte chooses the type and the call, the second the length of the name before the content.
#include "FuzzSupport.h"

#include "common/ui/PictureReader.h"
#include "logbook/db/DBModul.h"
#include "logbook/media/DBModul_Media.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDateTime>
#include <QImage>
#include <QTimeZone>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

const char* const kTypes[] = {"Picture", "Sound", "Movie", "PDF", "Text"};
// An apostrophe and letter case in the call, and no call, are looked up like any other.
const char* const kCalls[] = {"DL1ABC", "O'NEIL", "", "ja1xyz"};

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) fuzz::Fail("a picture written as PNG", QStringLiteral("%1 x %2").arg(image.width()).arg(image.height()));
    return bytes;
}

// The attachment just stored for `call`: the last of its rows.
DBModul::MediaRow lastRow(const QString& call) {
    const std::optional<std::vector<DBModul::MediaRow>> rows = DBModul::MediaRows(call);
    FUZZ_CHECK(rows && !rows->empty(), "no row listed for " + call);
    return rows->back();
}

QString hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.left(64).toHex(' '));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init(true);
    if (!DBModul::CreateDBFile(fuzz::Scratch(QStringLiteral("media"))))
        fuzz::Fail("a log created", fuzz::Scratch(QStringLiteral("media")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const QString type = QString::fromLatin1(kTypes[(data[0] & 7) % 5]);
    const QString call = QString::fromLatin1(kCalls[(data[0] >> 3) & 3]);
    const std::size_t nameLength = qMin<std::size_t>(data[1] % 64, size - 2);
    // A file's name as the file system gives it: no NUL and no slash.
    QString name = QString::fromUtf8(reinterpret_cast<const char*>(data) + 2, qsizetype(nameLength));
    name.remove(QChar(u'\0')).remove(QChar(u'/'));
    const QByteArray content(reinterpret_cast<const char*>(data) + 2 + nameLength, qsizetype(size - 2 - nameLength));
    const QDateTime when(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());

    FUZZ_CHECK(DBModul::StoreMedia(call, name, type, content, when) == DBModul::MediaStored::Stored, "stored: " + hex(content));
    const DBModul::MediaRow row = lastRow(call);
    FUZZ_CHECK(row.callsign == call && row.name == name && row.type == type,
               "listed as " + row.callsign + " / " + row.name + " / " + row.type);
    FUZZ_CHECK(row.datetime == QLatin1String("2024-06-01 12:00:00"), "stored at " + row.datetime);
    FUZZ_CHECK(DBModul::MediaContent(row.id) == content, "read back: " + hex(content));
    FUZZ_CHECK(DBModul::MediaDataAvailable(call) == !call.isEmpty(), "available for " + call);
    FUZZ_CHECK(DBModul::LoadText(row.id) == QString::fromUtf8(content), "as text: " + hex(content));

    // Saved to a file, and that file stored again.
    const QString saved = fuzz::Scratch(QStringLiteral("saved"));
    FUZZ_CHECK(DBModul::SaveDataAsFile(row.id, saved), QStringLiteral("saved to a file"));
    const QByteArray file = fuzz::ReadFile(saved);
    FUZZ_CHECK(file == content, "the saved file: " + hex(file));
    FUZZ_CHECK(DBModul::StoreMedia(call, name, type, file, when) == DBModul::MediaStored::Stored, QStringLiteral("stored again"));
    const DBModul::MediaRow again = lastRow(call);
    FUZZ_CHECK(again.id != row.id && DBModul::MediaContent(again.id) == content, "stored again: " + hex(content));

    // The same bytes as a dropped text clip.
    const QString text = QString::fromUtf8(content);
    FUZZ_CHECK(DBModul::StoreMedia(call, QStringLiteral("TextClip"), QStringLiteral("Text"), text, when) ==
                   DBModul::MediaStored::Stored,
               QStringLiteral("text stored"));
    const DBModul::MediaRow clip = lastRow(call);
    FUZZ_CHECK(DBModul::LoadText(clip.id) == text, "the clip read back: " + hex(content));

    // The stored bytes, read as the media window reads them (its bound is the screen's; none here).
    const QImage picture = PictureReader::Read(DBModul::MediaContent(row.id).value_or(QByteArray()));
    if (!picture.isNull()) {
        const QImage first = QImage::fromData(png(picture));
        FUZZ_CHECK(!first.isNull() && first.size() == picture.size(), "a picture written and read: " + hex(content));
        const QImage second = QImage::fromData(png(first));
        FUZZ_CHECK(second == first, "a picture written and read twice: " + hex(content));
    }

    // The deletion runs off the calling thread; its end comes back through the event loop.
    bool deleted = false;
    DBModul::DeleteMediaRecords({row.id, again.id, clip.id}, [&](bool) { deleted = true; });
    QDeadlineTimer deadline(60000);
    while (!deleted && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    FUZZ_CHECK(deleted, QStringLiteral("the deletion never ended"));
    for (const qint64 id : {row.id, again.id, clip.id})
        FUZZ_CHECK(!DBModul::MediaContent(id).has_value(), QStringLiteral("deleted %1").arg(id));
    return 0;
}
