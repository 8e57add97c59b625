// The QSO form of the main window: its wiring, the focus and key handling every field shares, the
// form reset, the field checks, and the date and time fields with the date mode.
#include "logbook/app/WinMain.h"
#include "logbook/app/WinMain_EntrySupport.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/records/FileTypes.h"
#include "common/records/RecordsSettings.h"
#include "common/records/Stringfunktionen.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormEvents.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/rig/TRCVR.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace entry {

QColor normalBackground() {
    const QColor c = theApp().EditFieldBGColour;
    return c.isValid() ? c : QColor(207, 213, 255);
}

void setBackground(QWidget* field, const QColor& colour) {
    QPalette p = field->palette();
    if (p.color(QPalette::Base) == colour) return;
    p.setColor(QPalette::Base, colour);
    field->setPalette(p);
}

QColor background(const QWidget* field) {
    return field->palette().color(QPalette::Base);
}

void setTextColour(QLabel* label, const QColor& colour) {
    if (auto* f = qobject_cast<FormLabel*>(label))
        f->setTextColour(colour);
    else {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
    }
}

QColor textColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

bool isPhoneMode(const QString& m) {
    for (const char* p : {"SSB", "FM", "AM", "LSB", "USB"})
        if (m.compare(QLatin1String(p), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool isWeakSignalMode(const QString& m) {
    return m.compare(QLatin1String("FSK441"), Qt::CaseInsensitive) == 0 ||
           m.left(2).compare(QLatin1String("JT"), Qt::CaseInsensitive) == 0 ||
           m.compare(QLatin1String("WSPR"), Qt::CaseInsensitive) == 0;
}

QString firstWord(const QString& text) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

// The date helpers read the order from the records' settings, which hold the window's own.
QDate dateOfField(const QString& text) {
    return QDate::fromString(Stringfunktionen::MakeSQLDateFromLogDate(text), Qt::ISODate);
}

} // namespace entry

using namespace entry;

namespace {

// A field left for another control of the window. Its window losing activation and its own list or
// menu opening take the focus only for a while: the field has not been left. The handler runs once
// the move is whole (the field that took the focus has had its own handling of it), still inside
// it, before any later key is read: a field that takes the focus back has it again for the keys
// that followed the move, however close they came. A field whose focus is taken back so has not
// been left by the operator and does nothing (two refusing fields never take it from each other
// in turn).
class LeftFieldFilter final : public QObject {
public:
    LeftFieldFilter(QObject* field, std::function<void()> left)
        : QObject(field)
        , left_(std::move(left)) {
        field->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
            const bool leaving = std::exchange(leaving_, false);
            if (!leaving || old != parent()) return;
            const bool outer = std::exchange(takingBack(), true);
            left_();
            takingBack() = outer;
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            leaving_ = r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && !ownsFocus() &&
                       !takingBack();
        }
        return false;
    }

private:
    // The focus went into the field's own parts, its list popup included (a window of its own).
    bool ownsFocus() const {
        for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == parent()) return true;
        return false;
    }
    // While a left field's handler runs.
    static bool& takingBack() {
        static bool running = false;
        return running;
    }

    std::function<void()> left_;
    bool leaving_ = false;
};

// What a field does on taking the focus, done before any later event is handled, so that it
// stands for the next key however close that follows. Given the focus by a key or by the program,
// at the focus change itself, ahead of the field's own handling, which keeps a selection made then
// (a text field reached by Tab selects its whole text only when nothing is selected). Given it by
// a press of the mouse, right after the field has handled that press (which places the cursor).
class TookFocusFilter final : public QObject {
public:
    TookFocusFilter(QWidget* field, std::function<void()> took)
        : QObject(field)
        , field_(field)
        , took_(std::move(took)) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::FocusIn:
            pressing_ = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason;
            if (!pressing_) took_();
            return false;
        case QEvent::FocusOut:
            pressing_ = false;
            return false;
        case QEvent::MouseButtonPress: {
            if (!std::exchange(pressing_, false)) return false;
            // The field's own handling of the press here (QObject's event() is public), so that
            // the handler comes after it; the press then goes no further into the field (one it
            // left unaccepted still goes on to the field's parent).
            static_cast<QObject*>(field_)->event(e);
            took_();
            return true;
        }
        default:
            return false;
        }
    }

private:
    QWidget* field_;
    std::function<void()> took_;
    bool pressing_ = false;
};

// Drops onto the call panel and the labels lying on it.
class EntryDropFilter final : public QObject {
public:
    explicit EntryDropFilter(WinMain* w)
        : QObject(w)
        , w_(w) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::DragEnter: {
            // Files of the media types, and text.
            auto* d = static_cast<QDragEnterEvent*>(e);
            const QList<QUrl> urls = d->mimeData()->urls();
            const bool file = !urls.isEmpty() && urls.front().isLocalFile() &&
                              FileTypes::accepts(FileTypes::mediaTypes(), urls.front().toLocalFile());
            if (file || (urls.isEmpty() && d->mimeData()->hasText())) d->acceptProposedAction();
            return true;
        }
        case QEvent::DragMove:
            static_cast<QDragMoveEvent*>(e)->acceptProposedAction();
            return true;
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            w_->Rect_DropObject(1, d->mimeData());
            d->acceptProposedAction();
            return true;
        }
        default:
            return false;
        }
    }

private:
    WinMain* w_;
};

FormLabel* formLabel(QLabel* l) {
    return qobject_cast<FormLabel*>(l);
}

// The pointing hand over a label while `offers` says it has something to offer.
void linkPointer(QLabel* label, std::function<bool()> offers) {
    FormLabel* f = formLabel(label);
    if (!f) return;
    QObject::connect(f, &FormLabel::mouseEnter, f, [f, offers] {
        if (offers())
            f->setCursor(Qt::PointingHandCursor);
        else
            f->unsetCursor();
    });
    QObject::connect(f, &FormLabel::mouseExit, f, [f] { f->unsetCursor(); });
}

// A contextual menu built by `build`; a chosen item goes to `chosen`.
void contextMenu(WinMain* w, QLabel* label, std::function<bool(QMenu*)> build,
                 std::function<void(const QString&)> chosen) {
    FormLabel* f = formLabel(label);
    if (!f) return;
    QObject::connect(f, &FormLabel::contextMenuRequested, w, [f, build, chosen](int x, int y) {
        // Shown without waiting for it: the choice arrives as the menu's signal.
        auto* menu = new QMenu(f);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (!build(menu)) {
            delete menu;
            return;
        }
        QObject::connect(menu, &QMenu::triggered, f, [chosen](QAction* a) { chosen(a->text()); });
        menu->popup(f->mapToGlobal(QPoint(x, y)));
    });
}

} // namespace

WinMain& WinMain_Entry::w() {
    return static_cast<WinMain&>(*this);
}
const WinMain& WinMain_Entry::w() const {
    return static_cast<const WinMain&>(*this);
}

void WinMain_Entry::wireEntry() {
    // Callbacks run only while the window's members live (see EntryAlive).
    const std::weak_ptr<const bool> alive = EntryAlive;
    auto live = [alive](std::function<void()> f) {
        return [alive, f] {
            if (!alive.expired()) f();
        };
    };
    // Every field: stored as the active field on focus; its keys first to its own handler (the
    // function keys when it has none); Return and Enter left over push the window's default button.
    auto field = [this, alive,
                  live](QWidget* control, QWidget* active, std::function<bool(const QString&)> keyDown = {},
                        std::function<void()> gotFocus = {}, std::function<void()> lostFocus = {}) {
        FormEvents::onKeyDown(control, [this, alive, keyDown](const QString& key) {
            if (alive.expired()) return false;
            // Keys without a text (function keys, modifiers) only serve the function keys.
            if (key.isEmpty()) return w().CheckFKeys();
            if (keyDown ? keyDown(key) : w().CheckFKeys()) return true;
            const ushort code = key.isEmpty() ? 0 : key.at(0).unicode();
            if (code != 13 && code != 3) return false;
            if (w().PushSaveQSODefault && PushSaveQSO->isEnabled()) PushSaveQSO->click();
            return true;
        });
        FormEvents::onGotFocus(control, live([active] { theApp().ActiveField = active; }));
        if (gotFocus) new TookFocusFilter(control, live(gotFocus));
        if (lostFocus) new LeftFieldFilter(control, live(lostFocus));
    };
    auto common = [field](QLineEdit* e, std::function<bool(const QString&)> keyDown = {},
                          std::function<void()> gotFocus = {}, std::function<void()> lostFocus = {}) {
        field(e, e, std::move(keyDown), std::move(gotFocus), std::move(lostFocus));
    };
    common(
        EditCall, [this](const QString& k) { return EditCall_KeyDown(k); }, {},
        [this] { EditCall_LostFocus(); });
    common(EditDate, {}, {}, [this] { EditDate_LostFocus(); });
    common(EditTime, {}, {}, [this] { EditTime_LostFocus(); });
    common(EditQRG, [this](const QString& k) { return EditQRG_KeyDown(k); });
    common(
        EditMode, [this](const QString& k) { return EditMode_KeyDown(k); }, {},
        [this] { EditMode_LostFocus(); });
    common(EditRSTTX, {}, [this] { EditRST_GotFocus(EditRSTTX); });
    common(EditRSTRX, {}, [this] { EditRST_GotFocus(EditRSTRX); });
    for (QLineEdit* e : {EditQSL, EditLW, EditeQSL})
        common(e, [this, e](const QString& k) { return EditQSLLetter_KeyDown(e, k); });
    for (QLineEdit* e :
         {EditCQ, EditITU, EditNote, EditManager, EditState, EditLocator, EditIota, EditName, EditQTH})
        common(e);
    // The box takes the focus and hands its keys to its text field.
    field(ComboPower, ComboPower, {}, {}, [this] { ComboPower_LostFocus(); });

    w().connect(EditCall, &QLineEdit::textChanged, &w(), live([this] { EditCall_TextChange(); }));
    w().connect(EditDate, &QLineEdit::textChanged, &w(), live([this] { EditDate_TextChange(); }));
    w().connect(EditTime, &QLineEdit::textChanged, &w(), live([this] { EditTime_TextChange(); }));
    w().connect(EditQRG, &QLineEdit::textChanged, &w(), live([this] { EditQRG_TextChange(); }));
    w().connect(EditMode, &QLineEdit::textChanged, &w(), live([this] { EditMode_TextChange(); }));
    w().connect(EditRSTTX, &QLineEdit::textChanged, &w(), live([this] { EditRST_TextChange(EditRSTTX); }));
    w().connect(EditRSTRX, &QLineEdit::textChanged, &w(), live([this] { EditRST_TextChange(EditRSTRX); }));
    w().connect(EditName, &QLineEdit::textChanged, &w(), live([this] { EditName_TextChange(); }));
    w().connect(EditLocator, &QLineEdit::textChanged, &w(), live([this] { EditLocator_TextChange(); }));
    w().connect(EditIota, &QLineEdit::textChanged, &w(), live([this] { EditIota_TextChange(); }));
    w().connect(EditState, &QLineEdit::textChanged, &w(), live([this] { EditState_TextChange(); }));
    w().connect(PopupDate, &QComboBox::activated, &w(), live([this] { PopupDate_Change(); }));
    w().connect(PopupMode, &QComboBox::currentIndexChanged, &w(), live([this] { PopupMode_Change(); }));
    w().connect(PopSatName, &QComboBox::currentIndexChanged, &w(), live([this] { PopSatName_Change(); }));
    w().connect(BevelRTTY, &QToolButton::clicked, &w(), live([this] { BevelRTTY_Action(); }));
    w().connect(TextDX, &QPlainTextEdit::selectionChanged, &w(), live([this] { TextDX_SelChange(); }));
    w().connect(TextRTTY, &QTextEdit::selectionChanged, &w(), live([this] { TextRTTY_SelChange(); }));
    w().connect(TimerGetFrequency, &QTimer::timeout, &w(),
                live([this] { w().qrgAtLastCallChange = ValueOf(EditQRG->text()); }));

    // Information labels: links and their pointers.
    if (FormLabel* f = formLabel(StaticCall))
        w().connect(f, &FormLabel::mouseDown, &w(), live([this] { StaticCall_MouseDown(); }));
    if (FormLabel* f = formLabel(StaticDXCCInfo1))
        w().connect(f, &FormLabel::mouseDown, &w(), live([this] { StaticDXCCInfo1_MouseDown(); }));
    if (FormLabel* f = formLabel(StaticData))
        w().connect(f, &FormLabel::mouseDown, &w(), live([this] { StaticData_MouseDown(); }));
    if (FormLabel* f = formLabel(StaticManager))
        w().connect(f, &FormLabel::mouseDown, &w(), live([this] { StaticManager_MouseDown(); }));
    if (FormLabel* f = formLabel(StaticIota))
        w().connect(f, &FormLabel::mouseDown, &w(), live([this] { StaticIota_MouseDown(); }));
    linkPointer(StaticCall, [] { return true; });
    linkPointer(StaticDXCCInfo1, [] { return true; });
    linkPointer(StaticData, [this] { return StaticData->text() == QLatin1String("Data"); });
    linkPointer(StaticManager, [this] { return !StaticManager->text().isEmpty(); });
    linkPointer(StaticIota, [this] { return !StaticIota->text().isEmpty(); });
    linkPointer(StaticCounty2, [this] { return w().ShowCounties; });
    contextMenu(
        &w(), StaticManager, [this](QMenu* m) { return StaticManager_ConstructContextualMenu(m); },
        [this](const QString& t) { StaticManager_ContextualMenuAction(t); });
    contextMenu(
        &w(), StaticIota, [this](QMenu* m) { return StaticIota_ConstructContextualMenu(m); },
        [this](const QString& t) { StaticIota_ContextualMenuAction(t); });
    contextMenu(
        &w(), StaticCounty2, [this](QMenu* m) { return StaticCounty2_ConstructContextualMenu(m); },
        [this](const QString& t) { StaticCounty2_ContextualMenuAction(t); });

    // The call panel takes drops, also where its labels lie on it.
    if (!FileTypes::byName(QStringLiteral("application/pdf"))) FileTypes::Initialize();
    auto* drops = new EntryDropFilter(&w());
    for (QWidget* wgt : std::initializer_list<QWidget*>{Rect[1], Sep[1], StaticStatCall, StaticCall,
                                                        StaticText1, StaticQSOCounter, StaticCallModeInfo,
                                                        StaticQSODistance, StaticLoTWUser, StaticData}) {
        wgt->setAcceptDrops(true);
        wgt->installEventFilter(drops);
    }

    {
        plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        w().QRZWebHost = prefs.root->GetString(QStringLiteral("QRZWebHost"), w().QRZWebHost);
    }

    // The panes are direct children of the window (the digital pane lies over the spot pane).
    if (TextRTTY->parentWidget() != w().centralWidget()) TextRTTY->setParent(w().centralWidget());
    PopSatName_Open();
}

// ---- Form reset --------------------------------------------------------------------------------------

void WinMain_Entry::ClearForm() {
    // The list's selection, the text fields, the focus in the call field.
    ListLog->clearListSelection();
    for (QLineEdit* e : {EditCall, EditState, EditNote, EditName, EditQTH, EditManager, EditCQ, EditITU})
        e->clear();
    EditCall->setFocus();
    // Hints, counties, manager, IOTA and locator.
    StaticDastrel->hide();
    StaticCounty1->hide();
    StaticCounty2->clear();
    StaticManager->clear();
    StaticIota->clear();
    StaticIOTAInfo->hide();
    EditLocator->clear();
    EditIota->clear();
    w().ContextIOTA.clear();
    w().ContextManager.clear();
    LabelUCSDB->clear();
    // An edit ends, with the power of the last QSO logged.
    if (w().QSOedit) {
        w().QSOedit = false;
        MenuBar1::instance()->requestEnablingPass();
        ComboPower->setCurrentIndex(w().LastUsedPowerIndex);
    }
    // The next QSO begins where the station is: the form as it was before an edit, then what the
    // radios last reported (while an edit lasts the form does not follow them).
    w().GiveBackFormBeforeEdit();
    TRCVR::ShowLastReports(w());
    // The reports back to their mode's default.
    if (w().ResetRST) {
        const QString r = isPhoneMode(EditMode->text()) ? QStringLiteral("59") : QStringLiteral("599");
        EditRSTTX->setText(r);
        EditRSTRX->setText(r);
    }
    const int mode = PopupDate->currentIndex();
    // The clock runs again in the stop-on-call date mode.
    if (mode == 3) {
        setBackground(EditTime, normalBackground());
        TimerClock->setSingleShot(false);
        TimerClock->setInterval(1000);
        TimerClock->start();
    }
    // The confirmation letters for a QSO logged now.
    if (mode > 0) {
        EditQSL->setText(w().EditQSLDefaultText);
        EditLW->setText(QStringLiteral("W"));
        EditeQSL->setText(QStringLiteral("W"));
    }
    // An edit begun from a search result runs that search again.
    if (w().EditSearch) {
        w().SearchQuerry();
        return;
    }
    // Out of search mode: every search filter back to its first row.
    if (!StaticEdit->isHidden() &&
        StaticEdit->text().compare(QLatin1String("Search mode"), Qt::CaseInsensitive) == 0) {
        PushShowFullLog->click();
    } else {
        w().DoNotSearch = true;
        for (QComboBox* b : {PopLogSort, PopLogBand, PopLogCnt, PopLogMode, PopLogMonth, PopLogYear,
                             PopLogDXCC, PopLogPower})
            b->setCurrentIndex(0);
        EditLogCall->clear();
        EditLogNote->clear();
        w().DoNotSearch = false;
    }
    // The view mode's query (with the first instant of the UTC year) after a call or country list.
    const QString state = StaticEdit->text();
    if (state.compare(QLatin1String("DXCC Search"), Qt::CaseInsensitive) == 0 ||
        state.compare(QLatin1String("Prev. QSOs"), Qt::CaseInsensitive) == 0)
        w().SetLogQueryByViewMode();
    // Logging mode again.
    StaticEdit->setText(QStringLiteral("Logging Mode"));
    setTextColour(StaticEdit, theApp().LoggingColour);
}

// ---- Field checks ----------------------------------------------------------------------------------------

double WinMain_Entry::ValueOf(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
    bool point = false, digits = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128)
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    if (!digits) return 0;
    return text.mid(start, i - start).toDouble();
}

namespace {
// The whole-number value of a text (a fraction is cut off; held within the type's range).
qint64 intValue(const QString& text) {
    return qint64(std::clamp(WinMain::ValueOf(text), -9.0e18, 9.0e18));
}
} // namespace

bool WinMain_Entry::CheckTime(const QString& text) const {
    return text.size() == 4 && intValue(text.left(2)) <= 23 && intValue(text.right(2)) <= 59;
}

bool WinMain_Entry::CheckDate(const QString& text) const {
    if (text.size() != 10) return false;
    const QString f = w().DateFormat.toUpper();
    QString day, month, year;
    if (f == QLatin1String("DMY")) {
        day = text.mid(0, 2), month = text.mid(3, 2), year = text.mid(6, 4);
    } else if (f == QLatin1String("MDY")) {
        month = text.mid(0, 2), day = text.mid(3, 2), year = text.mid(6, 4);
    } else if (f == QLatin1String("YDM")) {
        year = text.mid(0, 4), day = text.mid(5, 2), month = text.mid(8, 2);
    } else if (f == QLatin1String("YMD")) {
        year = text.mid(0, 4), month = text.mid(5, 2), day = text.mid(8, 2);
    } else {
        return false;
    }
    const QString sql = year + QLatin1Char('-') + month + QLatin1Char('-') + day;
    const QDate d(int(intValue(sql.mid(0, 4))), int(intValue(sql.mid(5, 2))), int(intValue(sql.mid(8, 2))));
    if (!d.isValid()) return false;
    const QString back = QStringLiteral("%1-%2-%3")
                             .arg(d.year(), 4, 10, QLatin1Char('0'))
                             .arg(d.month(), 2, 10, QLatin1Char('0'))
                             .arg(d.day(), 2, 10, QLatin1Char('0'));
    return back == sql;
}

bool WinMain_Entry::CheckQRG(int kHz) const {
    return DXCC::QRGtoxBand(kHz) > 0;
}

bool WinMain_Entry::CheckRST(const QString& report) const {
    return CheckRST(report, EditMode->text());
}

bool WinMain_Entry::CheckRST(const QString& report, const QString& mode) {
    const qint64 v = intValue(report);
    const QString t = QString::number(v);
    if (isPhoneMode(mode)) return t.size() == 2 && v >= 11 && v <= 59 && t.back() != QLatin1Char('0');
    if (isWeakSignalMode(mode)) return true;
    return t.size() == 3 && v >= 111 && v <= 599 && t.back() != QLatin1Char('0') && t[1] != QLatin1Char('0');
}

bool WinMain_Entry::CheckQSL(const QString& state) {
    static const QStringList letters{"N", "B", "W", "S", "R", "X", "-"};
    return letters.contains(state, Qt::CaseInsensitive);
}

bool WinMain_Entry::CheckLotWQSL(const QString& state) {
    static const QStringList letters{"W", "S", "X", "-"};
    return letters.contains(state, Qt::CaseInsensitive);
}

bool WinMain_Entry::CheckPower() {
    const QString text = ComboPower->currentText();
    ComboPower->setCurrentIndex(-1);
    ComboPower->setEditText(text);
    return PowerIsValid(text);
}

bool WinMain_Entry::PowerIsValid(const QString& text) {
    static const QStringList classes{"High Power", "Mid Power", "QRP", "2xQRP", "QRPP", "-", "Unknown"};
    if (classes.contains(text, Qt::CaseInsensitive)) return true;
    return ValueOf(text) != 0;
}

// ---- Date and time -------------------------------------------------------------------------------------

QDateTime WinMain_Entry::UtcNow() const {
    // The wall clock read as UTC and moved back by the offset: no local time is ever built.
    const QDateTime local = w().now();
    return QDateTime(local.date(), local.time(), Qt::UTC).addSecs(-qint64(w().UTCOffset) * 60);
}

void WinMain_Entry::PopupDate_Change() {
    const int row = PopupDate->currentIndex();
    if (row <= 0) {
        TimerClock->stop();
        EditDate->setEnabled(true);
        EditTime->setEnabled(true);
        return;
    }
    TimerClock->setSingleShot(false);
    TimerClock->setInterval(1000);
    TimerClock->start();
    static const std::pair<const char*, const char*> patterns[] = {
        {"DMY", "DD-MM-YYYY"}, {"MDY", "MM-DD-YYYY"}, {"YDM", "YYYY-DD-MM"}, {"YMD", "YYYY-MM-DD"}};
    for (const auto& [f, p] : patterns)
        if (w().DateFormat.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            StaticDateFormat->setText(QLatin1String(p));
    const QDateTime utc = UtcNow();
    // The date at once, as the clock's tick writes it, so the field never shows a stale day for a
    // second (the clock's first tick comes one second later).
    if (!w().QSOedit && (row != 2 || EditCall->text().isEmpty())) {
        const QString text = DateFieldText(utc.date());
        if (!text.isEmpty() && EditDate->text() != text) EditDate->setText(text);
    }
    EditTime->setText(utc.time().toString(QStringLiteral("HHmm")));
    EditDate->setEnabled(false);
    EditTime->setEnabled(false);
}

void WinMain_Entry::EditDate_TextChange() {
    const QString text = EditDate->text();
    if (!CheckDate(text)) {
        setBackground(EditDate, kWarning);
        return;
    }
    setBackground(EditDate, normalBackground());
    const QString call = EditCall->text();
    if (call.size() < 2 || ValueOf(call) >= 10) return;
    const QDate date = dateOfField(text);
    const Country k = DXCC::GetDXCC(call, date);
    if (k.DXCC.compare(w().CntrySet.DXCC, Qt::CaseInsensitive) == 0) return;
    w().CntrySet = k;
    w().LastUsedLocator = k.Locator;
    w().CheckMaps();
    StaticDXCCInfo1->setText(k.DXCC + QStringLiteral("    ") + k.Cntry + QStringLiteral("    ") + k.Cnt);
    const QString zones = QStringLiteral("CQ: %1   ITU: %2  ").arg(k.Zone).arg(k.ITU);
    StaticDXCCInfo2->setText(zones);
    EditITU->setText(QString::number(k.ITU));
    EditCQ->setText(QString::number(k.Zone));
    if (k.DXCC != QLatin1String("??")) {
        setBackground(EditCall, normalBackground());
        int heading = 0;
        const QString line = DistanceLine(k.Locator, QDateTime(date, QTime(0, 0), Qt::UTC), &heading);
        w().hdg = heading;
        w().hdg2country = heading;
        CanDir->update();
        StaticDXCCInfo2->setText(zones + line);
        StaticStatDXCC->setText(DBModul::GetDXCCInfoString(k.DXCC));
    } else {
        w().hdg2country = -1;
        setBackground(EditCall, kWarning);
        StaticDXCCInfo2->clear();
        StaticStatDXCC->clear();
    }
}

void WinMain_Entry::EditDate_LostFocus() {
    if (!CheckDate(EditDate->text())) Beep();
}

void WinMain_Entry::EditTime_TextChange() {
    setBackground(EditTime, CheckTime(EditTime->text()) ? normalBackground() : kWarning);
}

void WinMain_Entry::EditTime_LostFocus() {
    if (CheckTime(EditTime->text())) return;
    Beep();
    // Run once the move away is whole (see LeftFieldFilter), so the field keeps the focus.
    EditTime->setFocus();
    EditTime->setSelection(0, 4);
}
