#pragma once

#include "common/prefs/plistDict.h"

#include <QString>
#include <QStringList>

#include <memory>

// One settings file held in memory: its header lines, the tree of nodes under `root`, the flavour
// it was found in (XML or binary) and an error state.
//
// Use: construct (which loads), read and write keys under `root`, Save():
//
//     plist prefs(Paths::preferencesFile("TalvorOwn.plist"));
//     prefs.root->GetWindow("WinLocator", this);
//     const int offset = prefs.root->GetInteger("UTCOffset", 12);
//     prefs.root->child("Cluster")->GetString("0");
//     prefs.Save();
//
// Keep a plist within one method: every use reads the whole file and every save writes it whole.
// Nothing throws; a failed load leaves an empty tree (reads give their defaults) and sets `error`.
//
// The XML flavour is read and written line by line by this library, one element per line with
// tab indentation (blank indentation and several elements on a line are read too). A binary file
// ("bplist00") is read and written by this library as well, with the same nesting limit as the XML
// reader; its XML form is kept in a work copy beside it (the file name followed by " temp") from
// the load until Cleanup(), and every save writes the work copy and the binary file again. Saves are atomic
// (a temporary file renamed into place) and create files with mode 0600.
//
// A file the reader cannot take whole (text outside the elements, a key without a value, a key
// given twice with values that replace each other, a file cut off) loads as far as it can be read;
// before the first save over it, the file as it was is kept beside it as "<file> damaged copy" and
// the user is told once. A head that is not a property list's (the lines before the root's
// "<dict>") counts as such damage, and the save writes the standard head in its place; a sound
// head is written back as it was read. A file that cannot be read as settings at all is never
// written over.
//
// Saves write UTF-8. A file whose XML declaration names Latin-1 (ISO-8859-1), or ASCII while it
// holds only ASCII, is read in that encoding, and a save writes its head back with UTF-8 named in
// the declaration instead, so that every reader takes the same letters from it. Every other file
// is read as UTF-8: a head that names another encoding is damaged, and so is a head holding bytes
// that are no UTF-8 (both are replaced by the standard head); such bytes in the body are damage
// too, each read as U+FFFD.
class plist {
public:
    // Loads `file`; a save writes it.
    explicit plist(const QString& file);
    // Loads `file`, or `fallbackFile` when `file` does not exist.
    plist(const QString& file, const QString& fallbackFile);
    ~plist();
    plist(const plist&) = delete;
    plist& operator=(const plist&) = delete;

    // The top dictionary; always named "root", never an array, never null.
    plistNode root;
    // Set by a failed load or save and by the node operations; the last failure's message.
    bool error = false;
    QString errorMessage;
    // The file read was in the binary flavour.
    bool isBinary = false;
    // Binary flavour: the settings file that was read and that a save replaces.
    QString org;
    // When true, node errors are also shown to the user (through the Notifier).
    bool debug = false;
    // For a writer that owns the keys it stores, in a file that someone else may have written or
    // edited: a store (a typed value, a colour, a window record) on a key that holds another type
    // replaces what the key held (a child with all below it included), in the key's place, instead
    // of being refused. Off by default: then a store keeps the key's type and is refused.
    bool replaceOtherTypes = false;

    // Search state (Find, FindNext): the node, key, stored text and type of the last hit.
    plistNode foundDict;
    QString foundKey;
    QString foundValue;
    QString foundType;
    bool brk = false;
    bool findingNext = false;
    qint32 untitled = 0;

    // Reads the file into `root`; run once by the constructors.
    void Load(const QString& file, const QString& fallbackFile);
    // Writes the whole file; with `cleanUp`, removes the work copy of a binary file afterwards.
    // A file that failed to load ("Not a plist file") is never overwritten: the save is refused.
    void Save(bool cleanUp);
    void Save() { Save(false); }
    // Binary flavour: deletes the work copy. Nothing for an XML file.
    void Cleanup();

    // One write of each settings file for a whole stretch of saves (the program's quit, where every
    // window that closes stores its keys): from DeferSaves() on, a save keeps the file's new bytes in
    // this process instead of writing them, and a load of that file reads those bytes back, so the
    // writers still load, change and save in turn and each later save lands on top of the earlier
    // ones. WriteDeferredSaves() writes each file saved meanwhile, once, and ends the stretch; outside
    // it every save goes to the disk at once. What a deferred save keeps is lost if the process dies
    // before the write, as a save not yet made would be.
    static void DeferSaves();
    static bool SavesDeferred();
    static void WriteDeferredSaves();

    // Starts a search for `text` in the stored values of the whole tree; true on a hit.
    bool Find(const QString& text);
    // The next value holding `text` that was not reported yet; a new text starts over.
    bool FindNext(const QString& text);
    // Clears the search marks of `node` and of everything below it.
    void ClearSearch(const plistNode& node);

    // Puts the listing of the whole file (with each key's search mark) on the clipboard, and
    // returns it.
    QString Dump();

protected:
    QString savePath;    // the file a save writes
    QStringList headers; // [0] placeholder, then the header lines up to and including "<dict>"

private:
    friend class plistDict;

    bool ReadStructure(const plistNode& node, const QString& text, const QString& searchKind);
    void setUpEmptyRoot();
    // Reads an XML file's bytes in the encoding its head declares (UTF-8, Latin-1 or ASCII).
    void loadXml(const QByteArray& bytes);
    // Fills `root` from a binary file. `note`: why the file was refused, or what was passed over.
    bool loadBinary(const QByteArray& bytes, QString& note);
    bool saveBinary();
    bool keepDamagedCopy();
    QString xmlText() const;

    QString lastSearch;
    qsizetype sizeHint_ = 0;  // size of the file read, to size the text a save builds
    bool loadFailed_ = false; // the file exists but could not be read as settings: never overwrite
    bool headSound_ = true;   // the header lines read are a property list's: a save writes them back
    // The reader passed over or merged something (`damage_` says what): before the first save over
    // the file, the file as it was read is kept beside it and the user is told.
    QString damage_;
    QString damagedFile_;
    QByteArray damagedBytes_;
    std::shared_ptr<plist*> self_; // what the nodes hold to reach this file
};
