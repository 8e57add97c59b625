#pragma once

// The settings window ("Preferences"): its twelve pages show every setting of the logbook. The
// opening fills every control from the settings file "TalvorOwn.plist", the main window, the open
// log and the Club Log module; Save checks what was typed, hands every value to the running
// program, stores the groups whose change flag is set, re-initialises what depends on them and
// closes the window; Cancel and the close box store nothing.
//
// The controls come from the window's form, built into `content()` by the form builder; the
// window addresses them by design name (control<T>) and binds them through the binding table
// (WinConfig_Bindings.h), so a control the form lacks is simply skipped.
//
// What the window needs of its form: every control a direct or indirect child of the content
// widget, named as designed (objectName; a control-array member "<name>(<index>)" as
// nameArrayMember names it); pop-ups QComboBox, check boxes and buttons QAbstractButton, sliders
// QAbstractSlider, text fields QLineEdit, text areas QTextEdit or QPlainTextEdit, labels QLabel, tab
// panels FormTabPanel ("TabPanel1", "TabSdrDx1", "TabSdrDx2"), list boxes QTableWidget or QTreeWidget
// (a check-box cell through its check state), "PushSave" and "PushCancel" as buttons.

#include "logbook/settings/WinConfigPages.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QHash>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class plistDict;
class QCloseEvent;

class WinConfig : public QMainWindow {
public:
    explicit WinConfig(QWidget* parent = nullptr);
    ~WinConfig() override;

    // ---- Opening -----------------------------------------------------------------------------------
    // Creates the window afresh (closing an open one), builds its form, fills it and shows it
    // application-modal on `page`. The window is destroyed when it closes.
    static WinConfig* Open(Page page = Page::General);
    // The open window, or null.
    static WinConfig* IfOpen();

    // What builds the form's controls into the content widget. The program's form installs itself
    // here; until it does (and in tests) another builder may be installed.
    using FormBuilderFn = std::function<void(QWidget* content)>;
    static FormBuilderFn& formBuilder();

    // The state rules of the window's handlers: each makes dependent controls agree with the values
    // shown (enabling, hiding, limits), whatever order the values came in, and running it twice
    // changes nothing. The opening runs every rule once after filling the controls and before it
    // clears the change flags. Rules register once for the program.
    using StateRule = std::function<void(WinConfig&)>;
    static void AddStateRule(StateRule rule);
    void RunStateRules();

    // ---- Controls ------------------------------------------------------------------------------------
    QWidget* content() const { return content_; }
    // A control by its design name and, for a member of a control array, its index; null when the
    // form has none of that name.
    QWidget* findControl(const QString& name, int index = -1) const;
    template <class T> T* control(const QString& name, int index = -1) const {
        return qobject_cast<T*>(findControl(name, index));
    }

    // ---- Window properties --------------------------------------------------------------------------
    // One change flag per settings group (not per page): see WinConfigPages.h.
    std::array<bool, kPageCount> TabChanged{};
    bool changed(Group g) const { return TabChanged[static_cast<int>(g)]; }
    void markChanged(Group g) { TabChanged[static_cast<int>(g)] = true; }
    int OrgDateFormat = 0;
    QString ClusterInitCmd;
    // The CW port name read by the opening, held until the port list is selected from it.
    QString loadedCWPort;
    // True while the opening fills the controls (a handler's user presets may look at it).
    bool loading = false;
    // What the credential store refused during a save (told once, at its end).
    QStringList storeRefusals;
    // The passwords as the opening showed them, by field name, and the node list's by the node's
    // store key: a save asks the credential store only for the passwords that were changed.
    QHash<QString, QString> shownSecrets;
    QHash<QString, QString> shownNodeSecrets;
    // The password fields of the window.
    static const QStringList& SecretFields();
    // Takes what the password fields and the node list show now as what the store holds.
    void RememberShownSecrets();
    // False while the password field `name` shows what it showed at the opening (or at the last
    // save that stored it).
    bool SecretChanged(const QString& name) const;
    // The passwords come from the keyring, whose answer may be slow (a prompt, a busy session): the
    // window opens at once with the password fields blank and takes keys as typed; the fields are
    // filled once the answer is in (secretsShown). The fields typed in before that (typedSecrets)
    // keep what was typed.
    void ReadSecrets();
    bool secretsShown = false;
    QSet<QString> typedSecrets;

    // ---- Events and methods -----------------------------------------------------------------------
    void Event_Open();
    void PushSave_Action();
    void PushCancel_Action();
    // Shows a page of the tab panel.
    void ShowPage(Page page);
    // Password fields and the node list's password column show bullets (the form may have done
    // so already; this makes sure of it).
    void MaskSecrets();

    // True for a real calendar date written exactly "YYYY-MM-DD".
    static bool CheckDate(const QString& text);
    // With the band-edge group marked: the HF/VHF band edges may not fall within a row; at the
    // first fall beeps, shows the page and the row and the message, and returns false.
    bool CheckQRGs();
    // One typed character that Baudot RTTY can send.
    static bool CheckIfBaudot(const QString& text);
    // With the cluster group marked: no cell of the node list may hold "#" (the entries are joined
    // with it). Refuses like CheckQRGs.
    bool CheckClusterCells();
    // Numbers that must be a port (mail, SdrDx links, fldigi): 1 to 65535 where a value is given.
    bool CheckPorts();

    // The apply step: every value into the running program (writes no file).
    void SetData();

    // Serial-port names the window lists; the system's until a test sets them.
    static std::function<QStringList()>& serialPorts();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillPortLists();
    // The Save sequence's store step: false when the settings file could not be written.
    bool storeGroups();
    void applyStation();
    void applyTransceiver(int trx);
    void applyCluster();
    void applyModeMenus();
    void applyMapsCwClublog();

    QWidget* content_ = nullptr;
    bool saving_ = false;
    static QPointer<WinConfig>& openInstance();
};
