// The packet-radio terminal's form: its five channel tabs, their text areas and splitters, the
// port, the Window menu's items, the keys of the output areas and the command dialog.
#include "logbook/cluster/WinTNC.h"

#include "common/platform/Resets.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/QuietShow.h"
#include "logbook/app/App.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/ClusterWindows.h"
#include "logbook/cluster/SpotOutput.h"
#include "logbook/texts/Localisations.h"
#include "logbook/widgets/SmartSplitter.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSerialPort>
#include <QTextBlock>

namespace {

// Show stores the new window here before Event_Open runs; by then buildForm has wired the
// controls, the port's signals and the reader's callbacks. Keys typed in an EditOut area go
// through eventFilter to EditOut_KeyDown, which sends lines to the TNC, while Escape opens a
// WinTNCCmd whose text comes back through SendCommand. The pointer empties itself when the window
// is destroyed, and IfOpen also hides a window that is not yet open or already closing, so callers
// have to test for null.
QPointer<WinTNC> gWindow;

// close() runs closeEvent, which stores the bounds, but delete-on-close destroys the window later,
// from the event loop. The delete makes it go at once and does nothing if the pointer is already
// empty.
void closeWindow() {
    if (gWindow) gWindow->close();
    delete gWindow.data();
}

// Deletes without close(), so closeEvent does not run: no closing commands go to the TNC and no
// bounds are stored.
const Resets::Registration kReset(QStringLiteral("WinTNC"), [] { delete gWindow.data(); });
// Properties edits the text of the channel shown.
const bool kMenuItems = WinTNC::AddMenuItems(ToolFrame{}, {{"WindowProperties", [](WinTNC& w, int) {
    return ClusterWindows::Properties(w.EditIn(qBound(0, w.TabChannel->currentPage(), 4)));
}}});
const bool kRegistered = [] {
    Windows::Register(QStringLiteral("WinTNC"),
                      {[](int) { WinTNC::Show(); }, [] { return WinTNC::IfOpen() != nullptr; }, &closeWindow, [] { return WinTNC::IfOpen() && WinTNC::IfOpen()->isOpenWindow(); }});
    return true;
}();

QFont mono(int size) {
    QFont f(QStringLiteral("Andale Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setFamilies({QStringLiteral("Andale Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
    // Sized in pixels because storeBounds saves pixelSize(), which is -1 for a font sized in
    // points.
    f.setPixelSize(size);
    return f;
}

QWidget* makeOut(QWidget* parent) {
    auto* e = new QPlainTextEdit(parent);
    e->setFont(mono(12));
    e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A scroll bar that is always there keeps the wrapping width constant, so lines do not rewrap
    // once the text outgrows the area.
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return e;
}

QWidget* makeIn(QWidget* parent) {
    auto* e = new OutputArea(parent);
    e->setFont(mono(12));
    e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return e;
}

QWidget* makeSplitter(QWidget* parent) {
    auto* s = new SmartSplitter(parent);
    s->handleLarge = s->StayProportional = s->handleDimple = s->doNotAttachEmbeddedControls = false;
    s->StopAtMinOffset = s->StopAtMaxOffset = s->showWarningsDialogs = s->DisableLiveDrag = false;
    s->MaxLimit = s->MinLimit = s->MaxLimitOffset = s->MinLimitOffset = 0;
    // Keeps the keyboard in the two text areas: a click on the splitter does not take the focus
    // from the line being typed.
    s->setFocusPolicy(Qt::NoFocus);
    return s;
}

using K = FormKind;

// clang-format off
#define TNC_PAGE(n) \
    {.name = "EditOut", .index = n, .kind = K::Custom, .rect = {26, 50, 608, 82}, .anchors = "L T R", .tab = 0, .parent = "TabChannel", .page = n, .create = &makeOut}, \
    {.name = "Splitter", .index = n, .kind = K::Custom, .rect = {26, 134, 608, 10}, .anchors = "L T R", .parent = "TabChannel", .page = n, .create = &makeSplitter}, \
    {.name = "EditIn", .index = n, .kind = K::Custom, .rect = {26, 146, 608, 264}, .anchors = "L T R B", .tab = 1, .parent = "TabChannel", .page = n, .create = &makeIn}
// Each page stacks the same three controls: EditOut ends at 50 + 82 = 132, the splitter runs from
// 134 to 144 and EditIn from 146 to 410. Only EditIn among them is anchored at the bottom, so it
// takes the extra height when the window grows. The page numbers 0 to 4 follow the order of the
// tab names.
const FormDesign kDesign[] = {
    {.name = "TabChannel", .kind = K::TabPanel, .rect = {20, 14, 620, 401}, .anchors = "L T R B", .tab = 0, .font = {12}, .items = "Monitor\rChannel 1\rChannel 2\rChannel 3\rChannel 4"},
    TNC_PAGE(0), TNC_PAGE(1), TNC_PAGE(2), TNC_PAGE(3), TNC_PAGE(4),
    {.name = "TNC", .kind = K::SerialPort, .value = 3600},
};
#undef TNC_PAGE
// clang-format on

void setColours(QWidget* w, const QColor& base, const QColor& text) {
    // One missing colour leaves both as they were, so a new text colour is not put on a background
    // it was not chosen for.
    if (!base.isValid() || !text.isValid()) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Text, text);
    w->setPalette(p);
}

} // namespace

// ---- The window -----------------------------------------------------------------------------------

WinTNC::WinTNC()
    : ToolWindow(nullptr) {
    setObjectName(QStringLiteral("WinTNC"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildForm();
}

WinTNC::~WinTNC() {
    closing_ = true;
    // The port can still signal while it is being destroyed; cut off here, it cannot call into a
    // window that is already half gone.
    if (TNC) TNC->disconnect(this);
    // A closing window may outlive its replacement's creation, because Show ignores it and makes a
    // new one. The test stops the old window from clearing the pointer to the new one.
    if (gWindow == this) gWindow = nullptr;
}

WinTNC* WinTNC::IfOpen() {
    return gWindow && gWindow->opened_ && !gWindow->closing_ ? gWindow.data() : nullptr;
}

WinTNC* WinTNC::Show(bool byItself) {
    if (WinTNC* open = IfOpen()) {
        open->show();
        open->raise();
        return open;
    }
    auto* w = new WinTNC();
    gWindow = w;
    // Nothing to delete here: on failure Event_Open has already scheduled the window's deletion,
    // through deleteLater() or close().
    if (!w->Event_Open()) return nullptr;
    if (byItself) {
        QuietShow::Show(w);
    } else {
        w->show();
        w->raise();
    }
    w->EditOut(0)->setFocus();
    return w;
}

void WinTNC::buildForm() {
    QWidget* content = ClusterWindows::MakeContent(this, QStringLiteral("WinTNCContent"), {660, 440}, {500, 200});
    setWindowTitle(Localisations::Title_TNCTerminal());
    const FormBinding bindings[] = {
        {"TabChannel", TabChannel}, {"EditOut", EditOut}, {"Splitter", Splitter},
        {"EditIn", EditIn},         {"TNC", TNC},
    };
    form_ = new FormBuilder(content, QSize(660, 440), this);
    form_->buildWindow("WinTNC", kDesign, bindings);
    // Chosen before pageChanged is connected, so building the form does not run TabChannel_Change.
    TabChannel->setCurrentPage(0);
    for (int n = 0; n <= 4; ++n) {
        // The monitor shows the raw traffic, whose lines need not end: its newest characters stay.
        EditIn(n)->setCharacterCap(n == 0 ? kMonitorCharacters : 0);
        // Each area has one cap in force and 0 for the other: 10000 characters for the Monitor,
        // 5000 lines for a channel.
        EditIn(n)->setLineCap(n == 0 ? 0 : kChannelLines);
        if (n == 0) EditIn(n)->setFrameShape(QFrame::NoFrame);
        EditOut(n)->installEventFilter(this);
        // Each tab's splitter trades height between its own two areas.
        Splitter(n)->attach(EditOut(n));
        Splitter(n)->attach(EditIn(n));
    }
    connect(TabChannel, &FormTabPanel::pageChanged, this, [this] { TabChannel_Change(); });
    connect(TNC, &QSerialPort::readyRead, this, &WinTNC::TNC_DataAvailable);
    // Other errors are passed over here, such as a timeout or a control line the port does not
    // support; TNCIni reports a failed open itself.
    connect(TNC, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError) portError();
    });
    // Lines are queued, not analysed, inside the reader's callback; routeLines works through the
    // queue within a turn's time.
    reader_.onLine = [this](const QByteArray& line) { lines_.push_back(line); };
    reader_.onLink = [this](TncReader::Link link, const QString& text) {
        setWindowTitle(link == TncReader::Link::Connected ? TncReader::ConnectedTitle(text)
                                                          : Localisations::Title_Disconnected());
    };
}

void WinTNC::CopySpotColours() {
    if (App* app = App::instance()) SpotOutput::CopyColours(*this, *app);
}

void WinTNC::closeEvent(QCloseEvent* e) {
    // Event_Close runs once at most. A window that Event_Open refused has closing_ set already and
    // skips it too.
    if (!closing_) {
        closing_ = true;
        Event_Close();
    }
    e->accept();
}

void WinTNC::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // Resizes during construction and before the log check are left alone.
    if (!opened_) return;
    for (int n = 0; n <= 4; ++n)
        if (SmartSplitter* s = Splitter(n); s && s->isVisible()) s->behave();
}

// ---- Channels and typing -------------------------------------------------------------------------

void WinTNC::TabChannel_Change() {
    index = qBound(0, TabChannel->currentPage(), 4);
    // Tab 2 sends ESC "S 2" CR and then ESC "M N" CR; the Monitor tab sends "S 0" and "M UISC",
    // the setting TNCIni starts with. While the port is closed, Send drops both.
    SendCommand("S " + QByteArray::number(index));
    SendCommand(index == 0 ? QByteArrayLiteral("M UISC") : QByteArrayLiteral("M N"));
    EditOut(index)->setFocus();
}

bool WinTNC::eventFilter(QObject* watched, QEvent* e) {
    // The filter sees a key before the text area does; returning true keeps the area from acting
    // on it as well.
    if (e->type() == QEvent::KeyPress)
        for (int n = 0; n <= 4; ++n)
            if (watched == EditOut(n)) return EditOut_KeyDown(n, static_cast<QKeyEvent*>(e)->key());
    return QMainWindow::eventFilter(watched, e);
}

// Sends the text between the start of the line and the caret, then moves on. With "CQ" and "DX" on
// two lines and the caret after "CQ" (position 2), Return sends "CQ" CR and puts the caret at 3,
// the start of "DX".
bool WinTNC::EditOut_KeyDown(int n, int key) {
    QPlainTextEdit* area = EditOut(n);
    // Consumed here, so the key does not travel on to keyPressEvent, which would open a second,
    // modal dialog.
    if (key == Qt::Key_Escape) {
        ShowCommandDialog(false);
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    QTextCursor c = area->textCursor();
    // Kept as a number because the cursor itself moves when Enter inserts a line end at its
    // position.
    const int w = c.position();
    // The line before the caret: from the last line end before it.
    const QString line = c.block().text().left(c.positionInBlock());
    Send(line.toLatin1() + '\r');
    // Enter first adds a line end at the end of the text, so there is a position after the caret
    // even on the last line.
    if (key == Qt::Key_Enter) {
        QTextCursor end(area->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("\n"));
    }
    // characterCount() includes the document's final paragraph mark, so the last caret position is
    // one less than the count.
    if (w < area->document()->characterCount() - 1) {
        c.setPosition(w + 1);
        area->setTextCursor(c);
        return true;
    }
    // Reached by Return at the very end of the text: false lets the area insert the new line
    // itself.
    return key == Qt::Key_Enter;
}

void WinTNC::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        ShowCommandDialog(true);
        e->accept();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

WinTNCCmd* WinTNC::ShowCommandDialog(bool modal) {
    // A new dialog each time; it deletes itself when closed, so the returned pointer is good only
    // until then.
    auto* d = new WinTNCCmd(this);
    d->setWindowModality(modal ? Qt::WindowModal : Qt::NonModal);
    d->show();
    d->raise();
    d->activateWindow();
    d->Editout->setFocus();
    return d;
}

// ---- The command dialog --------------------------------------------------------------------------

WinTNCCmd::WinTNCCmd(WinTNC* tnc)
    : QWidget(tnc, Qt::Dialog)
    , tnc_(tnc) {
    setObjectName(QStringLiteral("WinTNCCmd"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Press Escape to Cancel"));
    resize(400, 125);
    setMinimumSize(64, 64);
    setAutoFillBackground(true);
    App* app = App::instance();
    QPalette p = palette();
    p.setColor(QPalette::Window, app && app->WinBGColour.isValid() ? app->WinBGColour : QColor(190, 200, 231));
    setPalette(p);
    Editout = new QLineEdit(this);
    Editout->setObjectName(QStringLiteral("Editout"));
    Editout->setGeometry(20, 39, 360, 22);
    QFont f = Editout->font();
    f.setPixelSize(12);
    Editout->setFont(f);
    setColours(Editout, app && app->EditFieldBGColour.isValid() ? app->EditFieldBGColour : QColor(218, 251, 221),
               app && app->EditTextColour.isValid() ? app->EditTextColour : QColor(0, 0, 0));
    PushSend = new QPushButton(QStringLiteral("Send"), this);
    PushSend->setObjectName(QStringLiteral("PushSend"));
    PushSend->setGeometry(311, 85, 69, 20);
    PushSend->setDefault(true);
    Editout->installEventFilter(this);
    connect(PushSend, &QPushButton::clicked, this, &WinTNCCmd::PushSend_Action);
    Editout->setFocus();
}

void WinTNCCmd::PushSend_Action() {
    // An empty field sends nothing but still closes the dialog. The user types the bare command;
    // SendCommand adds the ESC and the CR.
    if (!Editout->text().isEmpty() && tnc_) tnc_->SendCommand(Editout->text().toLatin1());
    close();
}

bool WinTNCCmd::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Editout && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        // This is a plain QWidget, without QDialog's handling of Return for the default button, so
        // the click is made here.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PushSend->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Takes Escape when the focus is outside the field, for instance on the button.
void WinTNCCmd::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

