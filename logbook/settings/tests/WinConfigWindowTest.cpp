// The settings window with its designed form, as the program opens it: the form's controls meet
// the window's binding table by name, the window's frame, and a save read back and saved again
// writes the same bytes.
#include "logbook/settings/tests/WinConfigTest.h"

#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "logbook/app/Windows.h"
#include "logbook/settings/WinConfig_Bindings.h"
#include "logbook/settings/WinConfig_Form.h"
#include "testing/PtyPair.h"
#include "testing/WindowDriver.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QStyle>

namespace {

using WinConfigBinding::Family;
using WinConfigBinding::Kind;

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The root dictionary's entries of a settings file (a key with its value, as written), in name
// order.
QStringList rootEntries(const QByteArray& file) {
    QStringList entries;
    for (const QString& line : QString::fromUtf8(file).split('\n')) {
        if (line.startsWith(QLatin1String("\t<key>")))
            entries << line;
        else if (!entries.isEmpty() && line.startsWith('\t'))
            entries.last() += '\n' + line;
    }
    entries.sort();
    return entries;
}

// The settings window's fixture with the program's own form in place of the stand-in.
struct RealForm : ConfigFixture {
    void SetUp() override {
        ConfigFixture::SetUp();
        WinConfigForm::install();
    }
    WinConfig* openByName() {
        Windows::ShowModal(QStringLiteral("WinConfig"));
        return WinConfig::IfOpen();
    }
};

// Whether a control is of a class the binding row's kind reads.
bool kindFits(Kind kind, const QWidget* c) {
    switch (kind) {
    case Kind::Check:
    case Kind::CheckName:
        return qobject_cast<const QAbstractButton*>(c);
    case Kind::Popup:
        return qobject_cast<const QComboBox*>(c);
    case Kind::Slider:
        return qobject_cast<const QAbstractSlider*>(c);
    case Kind::Field:
    case Kind::FieldTrim:
    case Kind::FieldInt:
        return qobject_cast<const QLineEdit*>(c) || qobject_cast<const QTextEdit*>(c);
    case Kind::Label:
        return qobject_cast<const QLabel*>(c);
    case Kind::TabPage:
        return qobject_cast<const FormTabPanel*>(c);
    case Kind::Special:
        return true;
    }
    return false;
}

} // namespace

TEST_F(RealForm, OpensWithTheDesignedFormAndEveryBoundControl) {
    WinConfig* w = openByName();
    ASSERT_NE(w, nullptr);
    WinConfigForm* form = WinConfigForm::of(*w);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->formProblems().isEmpty()) << form->formProblems().join('|').toStdString();
    EXPECT_EQ(w->windowTitle(), "Preferences");
    EXPECT_EQ(w->content()->size(), WinConfigFrame::kDesignSize);
    EXPECT_LT(w->minimumWidth(), 800); // resizable

    // Every design row is a control the window finds by the same name and index.
    int built = 0;
    for (const FormDesign* d : WinConfigFrame::designRows()) {
        const QString name = QString::fromUtf8(d->name);
        QObject* o = form->object(name, d->index);
        if (!o || !o->isWidgetType()) continue;
        ++built;
        EXPECT_EQ(w->findControl(name, d->index), o) << name.toStdString() << ' ' << d->index;
    }
    EXPECT_GE(built, 500);
    // Every control of the binding table is on the form, of a kind its row reads.
    for (const WinConfigBinding::Row& r : WinConfigBinding::rows()) {
        if (r.control.isEmpty()) continue;
        QWidget* c = w->findControl(r.control, r.index);
        ASSERT_NE(c, nullptr) << r.control.toStdString() << ' ' << r.index;
        EXPECT_TRUE(kindFits(r.kind, c)) << r.control.toStdString() << " is " << c->metaObject()->className();
    }
    // The port lists: the system's ports, the TNC list after its "No TNC".
    for (const char* name : {"PopupPort", "PopupPort2", "PopCWPort"})
        EXPECT_TRUE(C::findItem(ctl(w, name), "/dev/ttyUSB0") >= 0) << name;
    auto* tnc = qobject_cast<QComboBox*>(ctl(w, "PopTNCPort"));
    ASSERT_NE(tnc, nullptr);
    EXPECT_EQ(tnc->itemData(0).toString(), "No TNC");
    EXPECT_EQ(tnc->itemText(1), "/dev/ttyS0");
    // The own call has the focus; a band-edge row selected by the Save check goes with the pointer.
    EXPECT_EQ(w->focusWidget(), ctl(w, "EditMyCall"));
    auto* qrg = qobject_cast<FormList*>(ctl(w, "ListQRG"));
    qrg->setListIndex(3);
    emit qrg->mouseExit();
    EXPECT_EQ(qrg->listIndex(), -1);
    // The opening leaves no change marked.
    EXPECT_TRUE(std::none_of(w->TabChanged.begin(), w->TabChanged.end(), [](bool b) { return b; }));
}

TEST_F(RealForm, EscapeAndTheCloseBoxStoreNothing) {
    const QByteArray before = checksum();
    for (int way = 0; way < 2; ++way) {
        WinConfig* w = openByName();
        ASSERT_NE(w, nullptr);
        QPointer<WinConfig> alive(w);
        C::setText(ctl(w, "EditOp"), "changed");
        w->markChanged(Group::General);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        ctl(w, "EditOp")->setFocus();
        if (way == 0)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ctl(w, "EditOp"),
                            Qt::Key_Escape);
        else
            w->close();
        EXPECT_FALSE(Windows::IsOpen(QStringLiteral("WinConfig")) && alive && alive->isVisible()) << way;
        EXPECT_EQ(checksum(), before) << way;
        if (alive) delete alive.data();
    }
}

// A stored port the system does not list (here a pseudo-terminal) is shown, said to be absent, and
// stored again by a save of its tab; a typed device path is taken; a rig type with no port is told.
TEST_F(RealForm, AStoredPortMissingFromTheSystemListSurvivesASaveAndAPathCanBeTyped) {
    PtyPair pty;
    ASSERT_TRUE(pty.isOpen()) << pty.errorString().toStdString();
    writePrefs([&](plistDict& d) {
        d.SetInteger("TRCVRType", 5);
        d.SetString("TRCVRPortName", pty.slavePath());
        d.SetInteger("TRCVRType2", 8);
        d.SetString("TRCVRPortName2", "/dev/ttyUSB0");
    });
    WinConfig* w = openByName();
    ASSERT_NE(w, nullptr);
    auto* port = qobject_cast<QComboBox*>(ctl(w, "PopupPort"));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->currentText(), pty.slavePath());
    EXPECT_EQ(port->toolTip(), "Not present now");
    w->markChanged(Group::Trx1);
    // The second transceiver's port is typed: a link the system's list does not show.
    WindowDriver d(w);
    w->ShowPage(Page::Trx2);
    ASSERT_TRUE(d.replace("PopupPort2", "/dev/serial/by-id/usb-FTDI-if00-port0"));
    EXPECT_TRUE(w->TabChanged[static_cast<int>(Group::Trx2)]);
    w->PushSave_Action();
    EXPECT_TRUE(session.notifier.messages.isEmpty()) << session.notifier.messages.join('|').toStdString();
    plist stored(prefsFile());
    EXPECT_EQ(stored.root->GetString("TRCVRPortName", ""), pty.slavePath());
    EXPECT_EQ(stored.root->GetString("TRCVRPortName2", ""), "/dev/serial/by-id/usb-FTDI-if00-port0");

    // A type with its port emptied: stored so, and said.
    w = openByName();
    ASSERT_NE(w, nullptr);
    WindowDriver d2(w);
    w->ShowPage(Page::Trx1);
    ASSERT_TRUE(d2.replace("PopupPort", ""));
    w->PushSave_Action();
    EXPECT_EQ(session.notifier.messages,
              QStringList({"TRX #1 has a transceiver type but no port: it will not be controlled until one is chosen."}));
}

// Escape in an open pop-up list closes that list only: the window stays with its changes.
TEST_F(RealForm, EscapeInAnOpenListClosesTheListOnly) {
    WinConfig* w = openByName();
    ASSERT_NE(w, nullptr);
    QPointer<WinConfig> alive(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    C::setText(ctl(w, "EditOp"), "changed");
    QComboBox* box = nullptr;
    for (QComboBox* c : w->findChildren<QComboBox*>())
        if (!box && c->isVisible() && c->isEnabled()) box = c;
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    // The key goes where the window system sends it while a list is open: into the list.
    QWidget* list = QApplication::activePopupWidget();
    QTest::keyClick(list->focusWidget() ? list->focusWidget() : list, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
    ASSERT_TRUE(alive && alive->isVisible());
    EXPECT_EQ(C::text(ctl(w, "EditOp")), "changed");
    // The next Escape is the window's again.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }, 2000));
    if (alive) delete alive.data();
}

// Every plain setting given a value other than its default and saved; that file opened, every
// group marked and saved again is the same file, byte for byte (a control that shows its value
// otherwise than it was stored, or a load that reads another key, changes it).
TEST_F(RealForm, ASavedFileOpenedAndSavedAgainIsTheSameFile) {
    // The credential items have fixed names that the store's own test fills side by side with this
    // one: this save goes without a keyring (its refusal is told, the file is written all the same).
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    struct Restore {
        QByteArray bus;
        ~Restore() {
            if (!bus.isNull()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        }
    } restore{bus};
    WinConfig* w = open();
    C::setIndex(ctl(w, "PopTRCVR"), 23);
    C::setIndex(ctl(w, "PopTRCVR2"), 8);
    for (const WinConfigBinding::Row& r : WinConfigBinding::rows()) {
        if (r.kind == Kind::Special || r.control == "PopTRCVR" || r.control == "PopTRCVR2") continue;
        QWidget* c = ctl(w, r.control.toLatin1().constData(), r.index);
        if (!c) continue;
        switch (r.kind) {
        case Kind::Check:
            C::setChecked(c, r.def == 0);
            break;
        case Kind::CheckName:
            C::setChecked(c, true);
            break;
        case Kind::Popup:
            C::setIndex(c, (r.def + 1) % std::max(1, C::itemCount(c)));
            break;
        case Kind::Slider: {
            auto* s = qobject_cast<QAbstractSlider*>(c);
            C::setValue(c, r.def + 1 <= s->maximum() ? r.def + 1 : s->minimum());
            break;
        }
        case Kind::Field:
        case Kind::FieldTrim:
            C::setText(c, r.key == "FldPort" || r.key == "MailPort" ? "7300" : r.key.left(8));
            break;
        case Kind::FieldInt:
            C::setText(c, QString::number(r.def + 3));
            break;
        case Kind::Label:
            C::setText(c, "/tmp/log.adif");
            break;
        case Kind::TabPage:
            C::setIndex(c, r.def != 0 ? 0 : 1);
            break;
        case Kind::Special:
            break;
        }
    }
    C::setText(ctl(w, "EditMyCall"), "DL1ABC");
    C::setText(ctl(w, "EditLocator"), "JO62QM");
    C::addRow(ctl(w, "ListCalls"), "DL1ABC");
    C::setCell(ctl(w, "ListRig"), 3, 1, "IC-9700");
    for (int g = 0; g < kPageCount; ++g)
        w->markChanged(static_cast<Group>(g));
    w->PushSave_Action();
    ASSERT_TRUE(WinConfig::IfOpen() == nullptr || !WinConfig::IfOpen()->isVisible())
        << session.notifier.messages.join('|').toStdString();
    const QByteArray first = bytesOf(prefsFile());
    ASSERT_FALSE(first.isEmpty());

    // Every plain key is in the file (the values given differ from the defaults).
    {
        plist saved(prefsFile());
        for (const WinConfigBinding::Row& r : WinConfigBinding::rows()) {
            if (r.key.isEmpty() || r.kind == Kind::Special || r.control == "PopTRCVR" ||
                r.control == "PopTRCVR2")
                continue;
            if ((r.group == Group::Trx1 && r.family != Family::All && r.family != Family::SdrDx) ||
                (r.group == Group::Trx2 && r.family != Family::All && r.family != Family::Icom))
                continue;
            ASSERT_TRUE(saved.root->Exists(r.key)) << r.key.toStdString();
        }
    }

    if (WinConfig* old = WinConfig::IfOpen()) delete old;
    w = openByName();
    ASSERT_NE(w, nullptr);
    for (int g = 0; g < kPageCount; ++g)
        w->markChanged(static_cast<Group>(g));
    w->PushSave_Action();
    const QByteArray second = bytesOf(prefsFile());
    EXPECT_EQ(first, second) << "saving again changed the file";
    // Where they differ, the first entry that does.
    const QStringList a = rootEntries(first), b = rootEntries(second);
    EXPECT_EQ(a.size(), b.size());
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) {
            ADD_FAILURE() << a[i].toStdString() << "\n--- saved again ---\n" << b[i].toStdString();
            break;
        }
}

// A settings file (older, or edited by hand) with values of other types under the keys of the
// Maps/QRZ page and under the start-up command: what the operator sets there is saved all the
// same, the file's other keys stay, and the window opened again shows it.
TEST_F(RealForm, ASaveWritesWhatWasSetOverKeysOfAnotherType) {
    writePrefs([](plistDict& d) {
        d.SetString("Other", "kept");
        d.AddChild("QRZUser");
        d.child("QRZUser")->SetString("a", "b");
        d.SetBoolean("QRZmode", true);
        d.SetDate("CheckQrzWarnings", QDateTime(QDate(2009, 1, 1), QTime(0, 0), Qt::UTC));
        d.SetString("GM_Zoom", "far");
        d.AddArray("ClusterInitCmd");
        d.child("ClusterInitCmd")->AppendInteger(3);
    });
    WinConfig* w = openByName();
    ASSERT_NE(w, nullptr);
    w->ShowPage(Page::MapsQrz);
    WindowDriver d(w);
    ASSERT_TRUE(d.replace("EditQRZUser", "DL1ABC"));
    auto* mode = qobject_cast<QComboBox*>(ctl(w, "PopQRZ"));
    ASSERT_NE(mode, nullptr);
    ASSERT_GT(mode->count(), 1);
    ASSERT_TRUE(d.select("PopQRZ", mode->itemText(1)));
    ASSERT_TRUE(d.click("CheckQrzWarnings"));
    const bool warnings = C::checked(ctl(w, "CheckQrzWarnings"));
    C::setValue(ctl(w, "SliderZoom"), 9);
    ASSERT_TRUE(w->TabChanged[static_cast<int>(Group::MapsQrz)]);
    ASSERT_TRUE(d.click("PushSave"));
    EXPECT_TRUE(session.notifier.messages.isEmpty()) << session.notifier.messages.join('|').toStdString();

    {
        plist stored(prefsFile());
        plistDict& r = *stored.root;
        EXPECT_EQ(r.GetType("QRZUser"), "string");
        EXPECT_EQ(r.GetString("QRZUser", ""), "DL1ABC");
        EXPECT_EQ(r.GetType("QRZmode"), "integer");
        EXPECT_EQ(r.GetInteger("QRZmode", -1), 1);
        EXPECT_EQ(r.GetType("CheckQrzWarnings"), "boolean");
        EXPECT_EQ(r.GetBoolean("CheckQrzWarnings", !warnings), warnings);
        EXPECT_EQ(r.GetType("GM_Zoom"), "integer");
        EXPECT_EQ(r.GetInteger("GM_Zoom", 0), 9);
        EXPECT_EQ(r.GetType("ClusterInitCmd"), "string");
        EXPECT_EQ(r.GetString("Other", ""), "kept");
    }
    if (WinConfig* old = WinConfig::IfOpen()) delete old;
    w = openByName();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(C::text(ctl(w, "EditQRZUser")), "DL1ABC");
    EXPECT_EQ(C::index(ctl(w, "PopQRZ")), 1);
    EXPECT_EQ(C::checked(ctl(w, "CheckQrzWarnings")), warnings);
    EXPECT_EQ(C::value(ctl(w, "SliderZoom")), 9);
}

// What the window shows fits where it shows it: a five-digit node port whole and a ten-letter
// transceiver name from its first letter.
TEST_F(RealForm, TextsFitTheirPlaces) {
    writePrefs([](plistDict& d) {
        d.AddArray("Cluster");
        d.child("Cluster")->AppendString("Home#dx.example.org#42000#N0CALL");
    });
    WinConfig* w = openByName();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

    w->ShowPage(Page::DxCluster);
    auto* nodes = qobject_cast<QTreeWidget*>(ctl(w, "ListCluster"));
    ASSERT_NE(nodes, nullptr);
    ASSERT_EQ(nodes->topLevelItemCount(), 1);
    EXPECT_EQ(nodes->topLevelItem(0)->text(2), "42000");
    // The item view's text room: the cell less the style's text margin on either side.
    const int margin = nodes->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, nodes) + 1;
    EXPECT_GE(nodes->columnWidth(2) - 2 * margin, nodes->fontMetrics().horizontalAdvance("42000")) << "the port is cut";

    w->ShowPage(Page::Trx1);
    WindowDriver d(w);
    ASSERT_TRUE(d.replace("TextTxName1", "IC706 main"));
    auto* name = qobject_cast<QLineEdit*>(ctl(w, "TextTxName1"));
    ASSERT_NE(name, nullptr);
    // A line field's text room: the field less its frame and the toolkit's two-pixel margins.
    const int frame = name->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, name);
    EXPECT_GE(name->width() - 2 * frame - 4, name->fontMetrics().horizontalAdvance(name->text()))
        << "the name is scrolled";
}
