#pragma once

#include <QString>
#include <QStringList>

// The editor's document file types: a name, the file-name endings, and the classic type and
// creator codes, which Linux does not use. Open dialogs are given a type by its name.
namespace cartelle::FileTypes {

struct FileType {
    QString name;
    QStringList extensions; // with their leading point
    QString macType;
    QString macCreator;
    // The file dialog's filter, "adif (*.adf *.adif *.adi)".
    QString filter() const;
    bool matches(const QString& fileName) const;
};

// Creates the three types (pText, pLogFile, pAdif); run once at start.
void _Initialize();
const FileType& pText();
const FileType& pLogFile();
const FileType& pAdif();
// The type of that name; the text type when none has it.
const FileType& byName(const QString& name);

} // namespace cartelle::FileTypes
