// The media window's form: its eight controls with their design places, and their set-up.
#include "logbook/media/WinMedia.h"

#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/media/MediaPlayerView.h"
#include "logbook/texts/Localisations.h"
#include "logbook/widgets/SmartSplitter.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {

const FormListDesign kTableList{.columns = 5,
                                .widths = "0,1*,1*,2*,1.5*",
                                .headings = "id\rCallsign\rType\rName\rDate",
                                .editable = "1,3",
                                .flags = FormListFlag::Heading | FormListFlag::DragReorder | FormListFlag::MultiSelect};

QWidget* makeSplitter(QWidget* parent) {
    auto* s = new SmartSplitter(parent);
    s->handleLarge = false;
    s->handleDimple = false;
    s->MinLimit = s->MaxLimit = 0;
    s->MinLimitOffset = s->MaxLimitOffset = 0;
    s->StayProportional = false;
    s->StopAtMinOffset = s->StopAtMaxOffset = false;
    s->DisableLiveDrag = false;
    s->doNotAttachEmbeddedControls = false;
    s->showWarningsDialogs = false;
    s->setFocusPolicy(Qt::NoFocus);
    return s;
}
QWidget* makePicture(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A text shown in the picture's place (an attachment that cannot be drawn) wraps within it.
    l->setWordWrap(true);
    return l;
}
QWidget* makePlayer(QWidget* parent) {
    return new MediaPlayerView(parent);
}
QWidget* makeText(QWidget* parent) {
    auto* t = new QTextEdit(parent);
    t->setReadOnly(true);
    t->setLineWrapMode(QTextEdit::NoWrap);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = t->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    t->setPalette(p);
    return t;
}

using K = FormKind;
// clang-format off
const FormDesign kDesign[] = {
    {.name = "ListTable", .kind = K::ListBox, .rect = {20, 290, 360, 99}, .anchors = "L R B", .tab = 1, .font = {12}, .list = &kTableList},
    {.name = "SmartSplitter1", .kind = K::Custom, .rect = {20, 282, 360, 5}, .anchors = "L R B", .tab = 2, .create = &makeSplitter},
    {.name = "ImagePicture", .kind = K::Custom, .rect = {20, 14, 360, 264}, .anchors = "L T R B", .tab = 3, .create = &makePicture},
    {.name = "MoviePlayer1", .kind = K::Custom, .rect = {20, 14, 360, 264}, .anchors = "L T R B", .tab = 4, .flags = FormFlag::Hidden, .create = &makePlayer},
    {.name = "TextOut", .kind = K::Custom, .rect = {20, 14, 360, 264}, .anchors = "L T R B", .tab = 5, .font = {12}, .flags = FormFlag::Hidden, .create = &makeText},
    {.name = "PushDelete", .kind = K::PushButton, .rect = {20, 406, 80, 20}, .anchors = "L B", .tab = 6, .font = {12}, .flags = FormFlag::Disabled, .text = "Delete"},
    {.name = "PushSave", .kind = K::PushButton, .rect = {106, 406, 90, 20}, .anchors = "L B", .tab = 7, .font = {12}, .flags = FormFlag::Disabled, .text = "Save to File"},
    {.name = "PushCopy", .kind = K::PushButton, .rect = {203, 406, 130, 20}, .anchors = "L B", .tab = 8, .font = {12}, .flags = FormFlag::Disabled, .text = "Copy to Clipboard"},
};
// clang-format on

} // namespace

void WinMedia::buildForm() {
    setWindowTitle(Localisations::Title_MultiMedia());
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("WinMediaContent"));
    setBackgroundColour(content, QColor(243, 255, 231));
    setCentralWidget(content);
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(this);
    const int menu = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    resize(400, 446 + menu);
    setMinimumSize(353, 64 + menu);
    setMaximumSize(32000, 32000);
    const FormBinding bindings[] = {{"ListTable", ListTable},       {"SmartSplitter1", SmartSplitter1},
                                    {"ImagePicture", ImagePicture}, {"MoviePlayer1", MoviePlayer1},
                                    {"TextOut", TextOut},           {"PushDelete", PushDelete},
                                    {"PushSave", PushSave},         {"PushCopy", PushCopy}};
    form_ = new FormBuilder(content, QSize(400, 446), this);
    form_->buildWindow("WinMedia", kDesign, bindings);
    // The three viewers are siblings of one another (each shown or hidden alone), the list's rows
    // can be dragged into another order.
    connect(SmartSplitter1, &SmartSplitter::Open, this, &WinMedia::SmartSplitter1_Open);
    // The operator may widen a column (the date is cut at the design's widths).
    ListTable->header()->setSectionResizeMode(QHeaderView::Interactive);
    // Reached by Tab the list marks the row its cursor stands on, which then shows; Return shows
    // the row at the cursor again, as a double click does.
    ListTable->setSelectsRowOnKeyboardFocus(true);
    ListTable->installEventFilter(this);
}

void WinMedia::SmartSplitter1_Open() {
    for (QWidget* c : {static_cast<QWidget*>(ListTable), static_cast<QWidget*>(ImagePicture),
                       static_cast<QWidget*>(MoviePlayer1), static_cast<QWidget*>(TextOut)})
        SmartSplitter1->attach(c);
}
