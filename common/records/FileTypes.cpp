#include "common/records/FileTypes.h"

QStringList FileType::extensionList() const {
    return Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString FileType::dialogFilter() const {
    QStringList patterns;
    for (const QString& e : extensionList())
        patterns << QLatin1Char('*') + e;
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    return Name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

bool FileType::matches(const QString& fileName) const {
    for (const QString& e : extensionList())
        if (fileName.endsWith(e, Qt::CaseInsensitive)) return true;
    return false;
}

namespace FileTypes {

FileType padif;
FileType pLogFile;
FileType pCabrillo;
FileType pAny;
FileType pPdf;
FileType pQuicktime;
FileType pMpeg;
FileType pMp3;
FileType pJpeg;
FileType pPng;
FileType pImageTiff;
FileType pImagePict;
FileType pImageJpeg2000;
FileType pImageGif;
FileType pAudioM4a;

namespace {
FileType* const all[] = {&padif,      &pLogFile,   &pCabrillo,      &pAny,      &pPdf,
                         &pQuicktime, &pMpeg,      &pMp3,           &pJpeg,     &pPng,
                         &pImageTiff, &pImagePict, &pImageJpeg2000, &pImageGif, &pAudioM4a};
}

void Initialize() {
    padif = {"adif", ".adf;.adif;.adi", "????", ""};
    // The log file is an SQLite database; the classic codes of the original platform's database
    // files have no meaning here.
    pLogFile = {"LogFile", ".rsd", "", ""};
    pCabrillo = {"Cabrillo", ".cbr", "", ""};
    pAny = {"special/any", "", "????", "????"};
    pPdf = {"application/pdf", ".pdf", "PDF ", "prvw"};
    pQuicktime = {"video/quicktime", ".moov;.mov;.qt;.mqv", "MooV", "TVOD"};
    pMpeg = {"video/mpeg", ".mpe;.mpeg;.mpg;.m1s;.m1v;.m1a;.m75;.m15;.mp2;.mpm;.mpv;.mpa", "MPEG", "TVOD"};
    pMp3 = {"audio/mp3", ".mp3;.swa", "Mp3 ", "TVOD"};
    pJpeg = {"image/jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "prvw"};
    pPng = {"image/png", ".png", "PNGf", "ogle"};
    pImageTiff = {"image/tiff", ".jfx;.tif;.tiff", "TIFF", "????"};
    pImagePict = {"image/pict", ".pict;.pic;.pct", "PICT", "ttxt"};
    pImageJpeg2000 = {"image/jpeg2000", ".jp2", "jp2 ", "ogle"};
    pImageGif = {"image/gif", ".gif", "GIFf", "prvw"};
    pAudioM4a = {"audio/m4a", ".m4a", "M4A ", "hook"};
}

const FileType* byName(const QString& name) {
    for (const FileType* t : all)
        if (!t->Name.isEmpty() && t->Name == name) return t;
    return nullptr;
}

QString dialogFilter(const QStringList& names) {
    QStringList parts;
    for (const QString& n : names)
        if (const FileType* t = byName(n)) parts << t->dialogFilter();
    return parts.join(QStringLiteral(";;"));
}

bool accepts(const QStringList& names, const QString& fileName) {
    for (const QString& n : names)
        if (const FileType* t = byName(n); t && t->matches(fileName)) return true;
    return false;
}

QStringList mediaTypes() {
    return {
        QStringLiteral("application/pdf"), QStringLiteral("video/quicktime"), QStringLiteral("video/mpeg"),
        QStringLiteral("audio/mp3"),       QStringLiteral("image/jpeg"),      QStringLiteral("image/png"),
        QStringLiteral("image/tiff"),      QStringLiteral("image/jpeg2000"),  QStringLiteral("image/gif")};
}

} // namespace FileTypes
