#pragma once

#include "common/prefs/plistKeyMap.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

class plist;
class plistDict;
class plistReader;

// Widgets that the record operations below can read and restore. They are only declared here:
// the operations that take them live in the library talvor_prefs_widgets (plistDict_Widgets.cpp),
// so this library never includes a window header. Link talvor_prefs_widgets to use them.
class QWidget;
class QListWidget;
class QTreeWidget;
class QTableWidget;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QLabel;
class QCheckBox;
class QRadioButton;

// A node of the settings tree is shared: the tree keeps its children alive, and so does a caller
// that holds one.
using plistNode = std::shared_ptr<plistDict>;

// The title and bounds of a window, as a window record keeps them.
struct plistWindow {
    QString title;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// What reading a window record restores besides the four bounds. The three programs differ here
// only; each moves a restored window back onto the screens, so one stored on a screen that is gone
// (a second monitor undocked) comes back in sight.
enum class plistWindowRestore {
    BoundsOnly,     // the logbook and the keyer router: the four bounds
    TitleAndBounds, // the country-list editor: the title from "windowName", then the four bounds
};

// A list box or pop-up menu as its list record sees it: the rows with their cells, the column
// count and the selected row. `name` and `index` form the control key ("PopupMode.-1").
struct plistList {
    QString name;
    int index = -1;          // index in the control array, -1 outside one
    bool popup = false;      // a pop-up menu keeps one text per row whatever `columns` says
    int columns = 1;         // list box column count
    QList<QStringList> rows; // cell texts, column 0 first
    int selected = -1;       // the selected row, -1: none

    // The control key of the record: name, ".", index.
    QString controlKey() const;
    // The control's text: the selected row's first cell, empty when nothing is selected.
    QString text() const;
    // Appends a row whose first cell is `first`; sets cell (row, column), growing the row as needed.
    void addRow(const QString& first);
    void setCell(int row, int column, const QString& text);
};

// One dictionary or array of a settings file (see plist.h).
//
// Each entry has a key and a type name in `types`: "string", "integer", "real", "boolean",
// "date", "data" for scalars, whose text stands in `values`, and "dict" or "array" for a child
// node of the same key. Keys are compared without regard to letter case and keep the order in
// which they were first stored; an array's keys are its element numbers "0", "1", ...
//
// Nothing here throws or fails: a refused operation leaves the node as it was and records a flag
// and a message in the owning file's `error` and `errorMessage`; a read of a missing key stores
// the read's default under the key and returns it.
class plistDict : public std::enable_shared_from_this<plistDict> {
public:
    // Nodes are made by plist (its root), by reading a file and by AddChild, AddArray,
    // AppendDict and AppendArray. A new node is an empty dictionary.
    plistDict();
    plistDict(const plistDict&) = delete;
    plistDict& operator=(const plistDict&) = delete;

    // ---- Fields ----------------------------------------------------------------------------
    plistKeyMap<QString> values;     // text of every scalar entry
    plistKeyMap<QString> types;      // type name of every entry; its order is the key order
    QString name;                    // own key in the parent ("root" for the top node)
    qint32 indexOf = -1;             // element most recently added by an Append operation
    bool isArray = false;            // an array node (else a dictionary)
    std::weak_ptr<plistDict> parent; // the node that holds this one; empty for the top node
    qint32 currentIndex = 0;         // key cursor position
    bool eof = false;                // the key cursor has run past the last key
    plistKeyMap<bool> searched;      // per-key mark of the value search (plist::Find)

    // ---- Tree ------------------------------------------------------------------------------
    // The child dictionary or array under `key`, created as a dictionary when missing. When the
    // key holds a scalar the refusal of AddChild stands and a detached empty node comes back.
    plistNode child(const QString& key);
    // The child whose key is the decimal text of `i`; nullptr when there is none.
    plistNode index(qint32 i);
    // Adds an empty child dictionary / array under `key`; refused ("Child exists: ...",
    // "Array exists: ...") when the key is present with any type.
    void AddChild(const QString& key);
    bool AddArray(const QString& key);

    // Array nodes: append one element under the next element number. On a dictionary node they
    // store nothing and report "<name> is not an array".
    void AppendInteger(qint32 value);
    void AppendDict();
    void AppendArray();
    void AppendBoolean(bool value);
    void AppendDouble(double value);
    void AppendString(const QString& value);
    void AppendData(const QString& value);
    void AppendDate(const QDateTime& value);
    // True for an array node; else reports "<name> is not an array".
    bool CheckArray();

    // Removes element `which` of an array node; later elements move down one number.
    void Remove(qint32 which);
    // Removes the key (with its child). A text that reads as a whole number ("2", "-1") selects
    // an element number as above.
    void Remove(const QString& which);
    void Remove(const char* which) { Remove(QString::fromUtf8(which)); }

    // Number of keys, scalars and children together.
    qint32 count() const;
    // True when the key is present, of any type.
    bool Exists(const QString& key) const;

    // Key cursor: MoveFirst; while (!eof) { CurrentKey(); ...; MoveNext(); }
    void MoveFirst();
    void MoveNext();
    void MoveLast();
    // The key at the cursor; the empty text (and eof set) when the cursor is outside the keys.
    QString CurrentKey();

    // ":root:A:B" for the node reached from the root through A and B.
    QString AbsolutePath();

    // "07" for 7, "12" for 12; "0A" for 10, "FF" for 255.
    static QString MakeTwo(qint32 n);
    static QString meinhex(qint32 n);

    // ---- Typed values ----------------------------------------------------------------------
    // Each read stores its default under a missing key (typed as the read says) and returns it.
    QString GetValue(const QString& key, const QString& defaultValue);
    QString GetValue(const QString& key);
    QString GetString(const QString& key, const QString& defaultValue);
    QString GetString(const QString& key);
    // Stores a missing key as "string" (not "data").
    QString GetData(const QString& key, const QString& defaultValue);
    QString GetData(const QString& key);
    qint32 GetInteger(const QString& key, qint32 defaultValue);
    qint32 GetInteger(const QString& key);
    double GetDouble(const QString& key, double defaultValue);
    double GetDouble(const QString& key);
    double GetReal(const QString& key, double defaultValue);
    double GetReal(const QString& key);
    // The one-argument form defaults to true.
    bool GetBoolean(const QString& key, bool defaultValue);
    bool GetBoolean(const QString& key);
    // The stored calendar fields as a UTC date-time (nothing is converted); the one-argument form
    // defaults to now. Invalid when the key names a child.
    QDateTime GetDate(const QString& key, const QDateTime& defaultValue);
    QDateTime GetDate(const QString& key);

    // Stores are refused ("Type Mismatch: k is a <type>") when the key holds another type.
    void SetString(const QString& key, const QString& value);
    void SetInteger(const QString& key, double number); // stored as the nearest whole number
    void SetDouble(const QString& key, double value);
    void SetReal(const QString& key, double value);
    void SetBoolean(const QString& key, bool value);
    // Stores the date-time's own calendar fields, as "2011-05-07T09:04:05Z".
    void SetDate(const QString& key, const QDateTime& value);
    // Stores type "data" whatever the key held.
    void SetData(const QString& key, const QString& value);

    // The key's type name ("" when missing).
    QString GetType(const QString& key) const;
    // Records `message` in the owning file (and shows it when the file's `debug` is on).
    void SetError(bool flag, const QString& message);

    // ---- Window, list, control and colour records ------------------------------------------
    // Window record under `key`: "windowName" and "WindowPos" with left, top, width, height.
    void SetWindow(const QString& key, const plistWindow& window);
    // Restores `window` from the record, writing the record from it first when missing, then
    // applies the on-screen rule for `screens` (available areas; empty: the screens of the running
    // application), and to a stored record's bounds FitOnScreen with `frame`.
    // `least` and `most` bound the size the window can take (a window of fixed size keeps its own
    // whatever the record says), so that it is placed by the size it will have.
    void GetWindow(const QString& key, plistWindow& window,
                   plistWindowRestore how = plistWindowRestore::BoundsOnly, const QList<QRect>& screens = {},
                   const QMargins& frame = {}, const QSize& least = {},
                   const QSize& most = QSize(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
    void AppendWindow(const plistWindow& window);
    // The on-screen rule: moves left/top back onto the given screens' available areas.
    static void KeepOnScreen(plistWindow& window, const QList<QRect>& screens);
    // A stored window that reaches beyond the screens (a record written on a larger monitor, or one
    // with any size at all in it) opens wholly on the screen it opens on, the one that holds most
    // of it (else the nearest), with the window manager's `frame` around its bounds (left and top
    // are the frame's corner, width and height the contents'): no larger than that screen's area,
    // and moved from where the on-screen rule placed it only as far as needed to lie within it. A
    // window whose corners, frame included, all lie on the screens is left as it is, across two of
    // them too.
    static void FitOnScreen(plistWindow& window, const QList<QRect>& screens, const QMargins& frame = {});

    // List record under the control key: "default" (the control's text) and "elements".
    void SetListbox(const plistList& list);
    void SetPopup(const plistList& list);
    // Adds the stored rows to `list` (writing the record from it first when missing); with
    // `select`, selects the row equal to "default".
    void GetListbox(plistList& list, bool select);
    void GetPopup(plistList& list, bool select);
    void AppendListbox(const plistList& list);
    void AppendPopup(const plistList& list);

    // Colours as six upper-case hex digits "RRGGBB".
    void SetColor(const QString& key, const QColor& color);
    QColor GetColor(const QString& key, const QColor& defaultValue);
    QColor GetColor(const QString& key);
    void AppendColor(const QColor& color);

    // Lists of texts: an array of strings under `key`, items first to last.
    void SetList(const QString& key, const QStringList& items, qint32 first, qint32 last);
    // `items` becomes the stored texts, after one empty text when `keep` is not 0.
    void GetList(const QString& key, QStringList& items, qint32 keep);
    void AppendList(const QStringList& items, qint32 first, qint32 last);

    // Control values under the control's name; a Get stores `current` when the key is missing
    // and returns what the control is to show.
    void SetEditField(const QString& name, const QString& text);
    QString GetEditField(const QString& name, const QString& current);
    void SetStaticText(const QString& name, const QString& text);
    QString GetStaticText(const QString& name, const QString& current);
    void SetCheckbox(const QString& name, bool value);
    bool GetCheckbox(const QString& name, bool current);
    void SetRadio(const QString& name, bool value);
    bool GetRadio(const QString& name, bool current);

    // The same records read from and restored to widgets (library talvor_prefs_widgets). A
    // control's name is its "controlArray" property when it is a member of a ControlArray, else
    // its objectName; its index is its "controlIndex" property, else -1.
    void SetWindow(const QString& key, QWidget* window);
    void GetWindow(const QString& key, QWidget* window, plistWindowRestore how = plistWindowRestore::BoundsOnly);
    void AppendWindow(QWidget* window);
    void SetListbox(QListWidget* list);
    void SetListbox(QTreeWidget* list);
    void SetListbox(QTableWidget* list);
    void GetListbox(QListWidget* list, bool select);
    void GetListbox(QTreeWidget* list, bool select);
    void GetListbox(QTableWidget* list, bool select);
    void AppendListbox(QListWidget* list);
    void AppendListbox(QTreeWidget* list);
    void AppendListbox(QTableWidget* list);
    void SetPopup(QComboBox* popup);
    void GetPopup(QComboBox* popup, bool select);
    void AppendPopup(QComboBox* popup);
    void SetEditField(QLineEdit* field);
    void GetEditField(QLineEdit* field);
    void SetEditField(QPlainTextEdit* field);
    void GetEditField(QPlainTextEdit* field);
    void SetEditField(QTextEdit* field);
    void GetEditField(QTextEdit* field);
    void SetStaticText(QLabel* label);
    void GetStaticText(QLabel* label);
    void SetCheckbox(QCheckBox* box);
    void GetCheckbox(QCheckBox* box);
    void SetRadio(QRadioButton* button);
    void GetRadio(QRadioButton* button);

    // ---- File form ---------------------------------------------------------------------------
    // Sets the node up (fresh maps, name, kind, parent, owner) and, when `read` is true, fills it
    // from the reader up to the node's closing tag.
    void Load(plistReader* stream, const QString& nodeName, bool array, const plistNode& parentNode,
              plist* owner, bool read);
    // Appends the node's entries (not its own opening and closing lines) at `depth` tabs.
    void Write(QString& out, qint32 depth) const;
    // "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;", and back; back also turns character
    // references ("&#13;", "&#x0A;") into their characters, as the file writes line breaks.
    static QString BracketsToCode(const QString& text);
    static QString CodeToBrackets(const QString& text);

    // Appends the debug listing of this node and all below it to `out` (plist::Dump).
    void Dump(qint32 depth, QString& out);

    // The file object the tree belongs to, or nullptr when it is gone.
    plist* owner() const;

protected:
    friend class plist;
    friend class plistBinaryReader;
    friend class plistBinaryWriter;

    // Drops leading characters below code 32 (tabs, line ends); blanks stay.
    static QString StripAll(const QString& text);
    // False (and "Illegal Type: k is a dict") when the key names a child.
    bool TypeOK(const QString& key);
    // 2: key missing, 1: same type, 0: other type ("Type Mismatch: ..."). Clears the error first.
    // With the file's `replaceOtherTypes`, a key of another type is emptied and counts as missing.
    qint32 CheckType(const QString& key, const QString& typeName);

    std::vector<plistNode> children;   // position 0 is a placeholder, real children from 1
    QStringList childrenNames;         // key of the child at the same position
    std::shared_ptr<plist*> rootClass; // the owning file; null inside when the file is gone

private:
    void BuildPath(const plistNode& ancestor);
    // With the file's `replaceOtherTypes`: drops the value and any child of `key` (its entry in
    // `types` keeps its place for the store that follows) and gives true; else false.
    bool emptyForStore(const QString& key);
    // The child dictionary under `key` for a record's store, made when missing; a key of another
    // type is turned into one under the file's `replaceOtherTypes`, else the refusal of `child`.
    plistNode recordChild(const QString& key);
    plistNode makeChild(const QString& key, bool array);
    void appendScalar(const QString& type, const QString& text);
    void removeElement(qint64 i);
    void removeChildAt(size_t position);
    void reindexChildren();
    // Positions in `children` of the children under `key`, in creation order.
    const std::vector<int>* childPositions(const QString& key) const;
    void writeList(const plistList& list, bool popup);
    void readList(plistList& list, bool select, bool popup);
    void readEntries(plistReader& in);

    QString path;
    // Children by key (letter case ignored), so large trees stay fast to look up and write.
    plistKeyMap<std::vector<int>> childIndex_;
};
