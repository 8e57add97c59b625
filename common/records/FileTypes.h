#pragma once

#include <QString>
#include <QStringList>

// The kinds of document the logbook opens, offers in its file dialogs and accepts by drag and
// drop. Dialogs and drop areas name a kind by its type name ("adif", "LogFile", "image/png", ...).
struct FileType {
    QString Name;       // the type name
    QString Extensions; // ".adf;.adif;.adi"
    QString MacType;    // classic four-character codes, kept for files that carry them
    QString MacCreator;

    QStringList extensionList() const; // ".adf", ".adif", ".adi"
    // A file-dialog filter: "adif (*.adf *.adif *.adi)"; "special/any (*)" without extensions.
    QString dialogFilter() const;
    // The file name ends in one of the extensions (letter case ignored).
    bool matches(const QString& fileName) const;
};

namespace FileTypes {

extern FileType padif;
extern FileType pLogFile;
extern FileType pCabrillo;
extern FileType pAny;
extern FileType pPdf;
extern FileType pQuicktime;
extern FileType pMpeg;
extern FileType pMp3;
extern FileType pJpeg;
extern FileType pPng;
extern FileType pImageTiff;
extern FileType pImagePict;
extern FileType pImageJpeg2000;
extern FileType pImageGif;
extern FileType pAudioM4a;

// Creates the descriptors; the program's start-up calls it once, before any window opens.
void Initialize();

// The descriptor of a type name, or nullptr.
const FileType* byName(const QString& name);
// Filter text for a file dialog that lists the files of the named types.
QString dialogFilter(const QStringList& names);
// The file is of one of the named types (the media drop area passes its nine type names).
bool accepts(const QStringList& names, const QString& fileName);
// The nine types the media drop area of the QSO form accepts.
QStringList mediaTypes();

} // namespace FileTypes
