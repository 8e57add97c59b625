#include "FuzzSupport.h"

#include "DXCC.h"
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// In memory where the system has a memory file system: the targets write a file per input.
QTemporaryDir& scratchDir() {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/talvor-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/talvor-fuzz-XXXXXX"));
    return dir;
}

} // namespace

void Init(bool gui) {
    static bool done = false;
    if (done) return;
    done = true;
    if (qEnvironmentVariableIsEmpty("FUZZ_VERBOSE")) qInstallMessageHandler(quiet); // to look at one input
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratchDir().path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratchDir().path() + "/data"));
    qputenv("TALVOR_SHARE_DIR", TALVOR_FUZZ_SHARE_DIR);
    Paths::reset();
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QCoreApplication> app =
        gui ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
}

void LoadCountries() {
    DXCC::DXCCInitFrom(QStringLiteral(TALVOR_FUZZ_SHARE_DIR "/DXCC.rsd"),
                       QStringLiteral(TALVOR_FUZZ_SHARE_DIR "/IOTA.rsd"));
    if (!DXCC::DXCCBaseValid()) Fail("country data loaded", QStringLiteral(TALVOR_FUZZ_SHARE_DIR));
}

QString Scratch(const QString& name) {
    return scratchDir().path() + QLatin1Char('/') + name;
}

void WriteFile(const QString& path, QByteArrayView bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(bytes.data(), bytes.size()) != bytes.size())
        Fail("scratch file written", path);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QByteArray> TakeDamagedCopies(const QString& path) {
    QList<QByteArray> copies;
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    for (const QString& name :
         dir.entryList({info.fileName() + QStringLiteral(" damaged copy*")}, QDir::Files)) {
        copies << ReadFile(dir.filePath(name));
        QFile::remove(dir.filePath(name));
    }
    return copies;
}

void Fail(const char* property, const QString& detail) {
    const QByteArray text = detail.toUtf8();
    std::fprintf(stderr, "\n== property broken: %s\n", property);
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz
