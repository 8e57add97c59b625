#pragma once

#include <QRect>
#include <Qt>

class QWidget;
struct FormListDesign;

// What a form control is. A window's design is a table of rows of these kinds; FormBuilder makes
// the control of each row. A new kind is a new value here and its creation in FormBuilder.cpp.
enum class FormKind {
    // Visible controls: widgets placed in the window's content.
    Label,       // FormLabel: text, alignment, colour, fill, word wrap, selectable
    TextField,   // QLineEdit: text, alignment, mask, length, colours
    TextArea,    // QTextEdit: text, colours, read-only, plain text, word wrap; length as "maxLength"
    OutputArea,  // OutputArea: lines that arrive; colours, read-only, word wrap; length is the lines kept
    Popup,       // QComboBox as a pop-up menu: items ("-" items are separator lines), values, selected
    ComboBox,    // editable QComboBox: items (a "-" item is a row of that text), selected, text
    CheckBox,    // QCheckBox: text, checked
    PushButton,  // QPushButton: text; default answers Return
    BevelButton, // QToolButton without focus: text; toggle stays down, checked
    Disclosure,  // DisclosureTriangle: checked is open
    Slider,      // QSlider: minimum, maximum, value; vertical when taller than wide
    Separator,   // QFrame line: vertical when taller than wide
    Panel,       // FramedPanel: fill, top-left and bottom-right colours, border width in `value`
    Canvas,      // FormCanvas: the window draws it
    GroupBox,    // QGroupBox: text; hosts the rows whose parent it is
    TabPanel,    // FormTabPanel: items are the tab captions, selected the page shown; hosts rows by page
    ListBox,     // FormList: the row's `list` design (columns, widths, headings, rows, column kinds)
    RadioBevel,  // RadioBevel: text; short and long pushes instead of a click; checked
    UpDownArrows, // UpDownArrows: an up and a down arrow, one step per press; never focused
    Custom,      // the window's own widget class, made by the row's `create`
    // Non-visible controls: objects owned by the window. They come last: every kind from Timer on
    // is one.
    Timer,       // QTimer: period in `value`, running, single shot
    SerialPort,  // QSerialPort: baud rate in `value`, 8 data bits, no parity, one or two stop bits
    LocalSocket, // LocalLink on the path in `text`
    SMTPSocket,  // the mail socket's settings as properties: "Secure", "ConnectionType"
    UDPSocket,   // QUdpSocket: "Port" `value`
    TCPSocket,   // QTcpSocket: "Port" `value`, "Address" `text`
    Shell,       // QProcess
};

// Yes-or-no settings of a row; each applies to the kinds its comment names.
namespace FormFlag {
enum : unsigned {
    Hidden = 1u << 0,      // every visible kind: created invisible
    Disabled = 1u << 1,    // every visible kind
    Checked = 1u << 2,     // check box, bevel toggle, disclosure (open)
    Toggle = 1u << 3,      // bevel button that stays down
    Default = 1u << 4,     // push button that answers Return in a dialog
    ReadOnly = 1u << 5,    // text field, text area
    WordWrap = 1u << 6,    // label, text area (an area without it scrolls sideways)
    Selectable = 1u << 7,  // label whose text the mouse can select
    PlainText = 1u << 8,   // text area that takes no styled text
    Running = 1u << 9,     // timer that runs from the start
    SingleShot = 1u << 10, // timer that fires once per start
    Secure = 1u << 11,     // mail sockets
    TwoStopBits = 1u << 12, // serial port
    Password = 1u << 13,    // text field that shows bullets
    NoClickFocus = 1u << 14, // push button or check box that a click leaves the focus where it was
    TypingLimit = 1u << 15, // text field or area: mask and length bound typing only; a text set
                            // by the program is shown whole
    NoTracking = 1u << 16,  // slider that reports its value when the thumb is released
    Cancel = 1u << 17,      // push button that Escape presses
    SmallTabs = 1u << 18,   // tab panel whose tabs take little room beside their captions
    ElideMiddle = 1u << 19, // label that shows a text too long for it shortened in the middle (its
                            // text stays whole)
};
} // namespace FormFlag

// Texts of the rows: captions, items, headings and cells may name a text of the window as
// "{Name}"; the builder's text source (FormBuilder::setTextSource) gives it. Lists are split into
// their items before the names are looked up, so a looked-up text never splits an item.

// A control's text font: the design's points (as pixels), a family ("" the system font).
struct FormFont {
    int points = 0; // 0: the control keeps the toolkit's font
    const char* family = "";
    bool bold = false;
    bool underline = false;
};

// One control instance of a window's design. Rows are written with designated initializers, so a
// column added later (with its default) leaves every existing row as it is.
//
// Places are window content coordinates, also for controls inside a group box or on a tab page
// (the builder subtracts the host's origin). `tab` orders the controls among those of the same
// design parent; a parent's controls take the parent's own place in the window's order.
struct FormDesign {
    const char* name;
    int index = -1; // member of a control array, else -1
    FormKind kind = FormKind::Label;
    QRect rect = {};
    const char* anchors = ""; // "L T R B": edges whose distance the control keeps
    int tab = -1;
    const char* parent = ""; // design parent as "Name" or "Name(index)", "" for the window
    int page = -1;           // page of a tab panel parent
    FormFont font = {};
    unsigned flags = 0; // FormFlag values
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    const char* text = "";    // caption, initial text; a local socket's path
    const char* items = "";   // items as stored: separated by carriage returns
    const char* values = "";  // a pop-up's stored value per item (Qt::UserRole), in the items' order
    int selected = 0;         // item or page chosen at the start; -1 none
    int itemLimit = 0;        // a pop-up takes only its first itemLimit items (0: all of them)
    const char* colour = "";  // text colour RRGGBB, "" the toolkit's
    const char* fill = "";    // background RRGGBB: a field's base, a panel's fill
    const char* topLeft = ""; // a panel's border colours
    const char* bottomRight = "";
    const char* tooltip = ""; // help tag; carriage returns break lines
    const char* mask = "";    // text field input mask (InputMask)
    int length = 0;           // most characters of a text field or area, 0 no limit
    int value = 0;            // the kind's number: period, port, baud rate, slider position, border
    int minimum = 0;          // slider range
    int maximum = 0;
    int step = 0;     // slider line step (0: the toolkit's)
    int pageStep = 0; // slider page step (0: the toolkit's)
    const FormListDesign* list = nullptr; // a list box's design
    QWidget* (*create)(QWidget* parent) = nullptr; // makes a Custom control
};
