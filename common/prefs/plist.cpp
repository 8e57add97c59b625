// The settings file: loading it (XML, or binary through its XML work copy) and saving it whole.
#include "common/prefs/plist.h"

#include "common/prefs/plistHead.h"
#include "common/prefs/plistDeferred.h"
#include "common/prefs/plistReader.h"

#include "common/platform/Notifier.h"
#include "common/platform/Resets.h"
#include "common/platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <initializer_list>

namespace {

Q_LOGGING_CATEGORY(lcPrefs, "talvor.prefs")

const QStringList& defaultHeaders() {
    static const QStringList h = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"),
        QStringLiteral("<plist version=\"1.0\">"),
        QStringLiteral("<dict>"),
    };
    return h;
}

// The position of the first byte of `b` that does not begin a well-formed UTF-8 sequence (an
// overlong form, a surrogate and a code past U+10FFFF are none); -1 when there is none.
qsizetype firstNonUtf8(QByteArrayView b) {
    const auto* d = reinterpret_cast<const uchar*>(b.data());
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = d[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        uchar low = 0x80, high = 0xBF; // the bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return i;
        }
        if (n - i < length || d[i + 1] < low || d[i + 1] > high) return i;
        for (int k = 2; k < length; ++k)
            if (d[i + k] < 0x80 || d[i + k] > 0xBF) return i;
        i += length;
    }
    return -1;
}

bool namedAmong(const QString& name, std::initializer_list<QLatin1StringView> names) {
    for (QLatin1StringView n : names)
        if (name.compare(n, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The names that XML's encoding declaration may give Latin-1 and ASCII (IANA's names and aliases
// of ISO-8859-1 and US-ASCII that an encoding name can spell).
bool isLatin1Name(const QString& name) {
    return namedAmong(name, {QLatin1StringView("ISO-8859-1"), QLatin1StringView("ISO_8859-1"),
                             QLatin1StringView("latin1"), QLatin1StringView("l1"),
                             QLatin1StringView("IBM819"), QLatin1StringView("CP819"),
                             QLatin1StringView("csISOLatin1"), QLatin1StringView("iso-ir-100")});
}
bool isAsciiName(const QString& name) {
    return namedAmong(name, {QLatin1StringView("US-ASCII"), QLatin1StringView("ASCII"),
                             QLatin1StringView("ANSI_X3.4-1968"), QLatin1StringView("ANSI_X3.4-1986"),
                             QLatin1StringView("ISO646-US"), QLatin1StringView("iso-ir-6"),
                             QLatin1StringView("us"), QLatin1StringView("IBM367"), QLatin1StringView("cp367"),
                             QLatin1StringView("csASCII")});
}

// The encoding that the XML declaration at the start of `bytes` names; empty when it names none.
QString declaredEncoding(const QByteArray& bytes) {
    if (!bytes.startsWith("<?xml")) return QString();
    const qsizetype end = bytes.indexOf("?>");
    return end < 0 ? QString() : plistHeadEncoding(QString::fromLatin1(bytes.first(end + 2)));
}

} // namespace

// Writes `bytes` to `path` through a work file renamed into place, so the old file stays whole
// until the new one is complete. 0: written; 1: could not be created; 2: could not be written.
// While saves are deferred (plist::DeferSaves), the bytes are kept in memory instead.
int plistWriteFile(const QString& path, const QByteArray& bytes) {
    if (plistDeferWrite(path, bytes)) return 0;
    return SaveFile::writeWhole(path, bytes);
}

namespace {

// A save that was killed leaves its work file beside the settings file; the first load of a file
// in this process removes those whose writer is gone.
QSet<QString>& cleanedFiles() {
    static QSet<QString> done;
    return done;
}
const Resets::Registration kReset(QStringLiteral("plist.StaleWorkFiles"), [] { cleanedFiles().clear(); });

// The files a save of `file` writes, each through a work file of its own beside it: the file, the
// work copy of the binary flavour ("<file> temp") and the copies kept of a damaged file ("<file>
// damaged copy", " 2", ...). The last two are looked for among the work files present.
QStringList savedFiles(const QString& file) {
    const QFileInfo info(file);
    const QString name = info.fileName();
    QStringList out{file, file + QStringLiteral(" temp")};
    static const QRegularExpression copy(QStringLiteral("^ damaged copy( [0-9]+)?$"));
    const QString head = QLatin1Char('.') + name + QStringLiteral(" damaged copy");
    const QStringList work = QDir(info.absolutePath())
                                 .entryList({head + QStringLiteral("*.new-*")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    QSet<QString> seen;
    for (const QString& w : work) {
        const QString target = w.mid(1, w.lastIndexOf(QLatin1String(".new-")) - 1);
        if (copy.match(target.mid(name.size())).hasMatch() && !seen.contains(target)) {
            seen.insert(target);
            out << info.absolutePath() + QLatin1Char('/') + target;
        }
    }
    return out;
}

void removeStaleWorkFilesOnce(const QString& file) {
    QSet<QString>& done = cleanedFiles();
    const QString path = QFileInfo(file).absoluteFilePath();
    if (done.contains(path)) return;
    done.insert(path);
    for (const QString& saved : savedFiles(path))
        if (const int n = SaveFile::removeStaleWorkFiles(saved))
            qCInfo(lcPrefs).noquote() << "removed" << n << "work file(s) of an interrupted save of" << saved;
}

} // namespace

plist::plist(const QString& file)
    : plist(file, file) {}

plist::plist(const QString& file, const QString& fallbackFile)
    : self_(std::make_shared<plist*>(this)) {
    headers.append(QString());
    Load(file, fallbackFile);
}

plist::~plist() {
    *self_ = nullptr;
}

void plist::setUpEmptyRoot() {
    root->Load(nullptr, QStringLiteral("root"), false, nullptr, this, false);
}

void plist::Load(const QString& file, const QString& fallbackFile) {
    root = std::make_shared<plistDict>();
    savePath = file;
    headers = QStringList(QString());
    isBinary = false;
    org.clear();
    loadFailed_ = false;
    headSound_ = true;
    damage_.clear();
    damagedFile_.clear();
    damagedBytes_.clear();

    removeStaleWorkFilesOnce(file);
    // A file whose save is deferred is what that save kept, not what the disk still holds.
    const auto there = [](const QString& path) {
        return plistDeferredBytes(path, nullptr) || QFileInfo::exists(path);
    };
    const QString read = there(file) ? file : fallbackFile;
    if (!there(read)) {
        error = true;
        errorMessage = QFileInfo(read).absoluteFilePath() + QStringLiteral(" does not exist");
        headers += defaultHeaders();
        setUpEmptyRoot();
        return;
    }
    QByteArray bytes;
    if (!plistDeferredBytes(read, &bytes)) {
        QFile f(read);
        if (!f.open(QIODevice::ReadOnly)) {
            // Present but unreadable (a folder, no permission): treat it as settings we must not
            // overwrite.
            error = true;
            errorMessage = QFileInfo(read).absoluteFilePath() + QStringLiteral(" could not be read");
            loadFailed_ = true;
            headers += defaultHeaders();
            setUpEmptyRoot();
            return;
        }
        bytes = f.readAll();
    }
    sizeHint_ = bytes.size();

    if (bytes.left(6).compare("bplist", Qt::CaseInsensitive) == 0) {
        isBinary = true;
        org = read;
        savePath = read + QStringLiteral(" temp");
        QString note;
        if (!loadBinary(bytes, note)) {
            qCWarning(lcPrefs) << "refused" << read << "as damaged:" << note;
            error = true;
            errorMessage = QStringLiteral("Not a plist file");
            loadFailed_ = true;
            headers = QStringList(QString());
            headers += defaultHeaders();
            setUpEmptyRoot();
            return;
        }
        damage_ = note;
        // The work copy holds the XML form while this object lives, as the saves rewrite it.
        headers += defaultHeaders();
        plistWriteFile(savePath, xmlText().toUtf8());
    } else {
        loadXml(bytes);
    }
    if (!damage_.isEmpty() && !loadFailed_) {
        qCWarning(lcPrefs) << read << "did not load whole:" << damage_;
        damagedFile_ = read;
        damagedBytes_ = bytes;
    }
}

void plist::loadXml(const QByteArray& bytes) {
    // A file that names Latin-1, or ASCII and holds only ASCII, is read as it says, each byte one
    // letter; any other is read as UTF-8, where a byte that is none is damage (it becomes U+FFFD).
    const QString declared = declaredEncoding(bytes);
    const bool latin1 = isLatin1Name(declared) ||
                        (isAsciiName(declared) &&
                         std::none_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) > 0x7F; }));
    const qsizetype notUtf8 = latin1 || bytes.isValidUtf8() ? -1 : firstNonUtf8(bytes);
    plistReader in(latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes));
    QStringView line;
    bool found = false;
    while (in.nextLine(line)) {
        headers.append(line.toString());
        if (line.trimmed().compare(QLatin1String("<dict>"), Qt::CaseInsensitive) == 0) {
            found = true;
            break;
        }
    }
    // Where the head ends in the text: bytes that were no UTF-8 before it damage the head.
    const qsizetype headEnd = in.position();
    if (!found) {
        error = true;
        errorMessage = QStringLiteral("Not a plist file");
        loadFailed_ = true;
        setUpEmptyRoot();
        return;
    }
    root->Load(&in, QStringLiteral("root"), false, nullptr, this, true);
    damage_ = in.damage;
    bool headReadWhole = true;
    if (notUtf8 >= 0) {
        if (damage_.isEmpty()) damage_ = QStringLiteral("byte %1 is not UTF-8").arg(notUtf8 + 1);
        headReadWhole = QString::fromUtf8(bytes.first(notUtf8)).size() >= headEnd;
    }
    // The save writes UTF-8: the head of a file read in Latin-1 names that instead.
    if (latin1) {
        QStringList head = headers.mid(1);
        if (plistHeadDeclareUtf8(head)) headers = QStringList(QString()) + head;
    }
    // A damaged head is written anew (the lines read stay in `headers`): the file as it was is
    // kept beside it before the first save, as for any damage.
    headSound_ = headReadWhole && plistHeadIsSound(headers.mid(1));
    if (!headSound_ && damage_.isEmpty()) {
        const bool otherEncoding = !latin1 && !declared.isEmpty() &&
                                   declared.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0;
        damage_ = otherEncoding
                      ? QStringLiteral("the head names the encoding \"%1\"; the file is read as UTF-8")
                            .arg(declared)
                      : QStringLiteral("the lines before \"<dict>\" are no property-list head");
    }
    // Only the closing "</plist>" (and comments) may follow the root. Anything else is settings
    // this reader did not take in (a root that did not stand on a line of its own, say), which a
    // save would lose: keep what was read, but never write over such a file.
    QStringView rest;
    while (!in.abandoned && in.next(rest)) {
        rest = rest.trimmed();
        if (rest.isEmpty() || rest.startsWith(QLatin1String("<!")) || rest.startsWith(QLatin1String("<?")) ||
            rest.compare(QLatin1String("</plist>"), Qt::CaseInsensitive) == 0)
            continue;
        error = true;
        errorMessage = QStringLiteral("Not a plist file");
        loadFailed_ = true;
        return;
    }
    if (in.abandoned) {
        error = true;
        errorMessage = QStringLiteral("Not a plist file");
        loadFailed_ = true;
        setUpEmptyRoot();
    }
}

QString plist::xmlText() const {
    QString out;
    out.reserve(sizeHint_ + sizeHint_ / 8 + 4096); // the file as read, and room to grow
    for (const QString& line : headSound_ ? headers.mid(1) : defaultHeaders()) {
        out += line;
        out += QLatin1Char('\n');
    }
    root->Write(out, 1);
    out += QLatin1String("</dict>\n</plist>\n");
    return out;
}

void plist::Save(bool cleanUp) {
    if (loadFailed_) {
        // What is on disk could not be read: writing our (empty) tree would destroy it.
        error = true;
        errorMessage = QStringLiteral("Not saved: ") +
                       QFileInfo(isBinary ? org : savePath).absoluteFilePath() +
                       QStringLiteral(" is not a readable plist file");
    } else if (!keepDamagedCopy()) {
        error = true;
        errorMessage = QStringLiteral("Not saved: no copy of the damaged file ") +
                       QFileInfo(damagedFile_).absoluteFilePath() + QStringLiteral(" could be kept");
    } else {
        switch (plistWriteFile(savePath, xmlText().toUtf8())) {
        case 0:
            if (isBinary) saveBinary();
            break;
        case 1:
            error = true;
            errorMessage = QStringLiteral("Could not open file for saving");
            break;
        default:
            error = true;
            errorMessage = QStringLiteral("Could not write ") + QFileInfo(savePath).absoluteFilePath();
            break;
        }
    }
    if (cleanUp) Cleanup();
}

// Before the first save over a file that did not load whole, keeps the file as it was beside it
// ("<file> damaged copy", then " 2", " 3", ...) and tells the user. A copy that stands there already
// with the same bytes serves (the user was told when it was made). False when no copy could be kept.
bool plist::keepDamagedCopy() {
    if (damagedBytes_.isNull()) return true;
    const QString target = QFileInfo(isBinary ? org : savePath).absoluteFilePath();
    const QString damaged = QFileInfo(damagedFile_).absoluteFilePath();
    if (target != damaged) return true; // this save writes another file
    const QString what = damage_.size() > 100 ? damage_.left(100) + QStringLiteral("...") : damage_;
    for (int n = 1; n <= 100; ++n) {
        const QString copy =
            damaged + QStringLiteral(" damaged copy") + (n > 1 ? QStringLiteral(" %1").arg(n) : QString());
        QFile existing(copy);
        if (existing.exists()) {
            if (!existing.open(QIODevice::ReadOnly) || existing.readAll() != damagedBytes_) continue;
        } else {
            if (plistWriteFile(copy, damagedBytes_) != 0) return false;
            MsgBox(QStringLiteral(
                       "The settings file \"%1\" is damaged (%2). What could be read of it was loaded "
                       "and is saved again now; the file as it was is kept as \"%3\".")
                       .arg(damaged, what, copy));
        }
        damagedBytes_.clear();
        return true;
    }
    return false;
}

void plist::Cleanup() {
    if (isBinary && !savePath.isEmpty() && savePath != org) QFile::remove(savePath);
}
