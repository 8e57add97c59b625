#include "cartelle/WinChangeDXCC.h"

#include "cartelle/App.h"
#include "common/ui/FormBuilder.h"
#include "common/platform/Notifier.h"
#include "cartelle/WinMain.h"

namespace cartelle {

namespace {

using K = FormKind;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "StaticText1", .kind = K::Label, .rect = {20, 14, 531, 44}, .anchors = "L T", .tab = 4, .font = {12}, .flags = FormFlag::WordWrap, .align = Qt::AlignCenter, .text = "Here you can change the main prefix of a DXCC.\nTake care using this option!"},
    {.name = "StaticText2", .kind = K::Label, .rect = {40, 100, 150, 20}, .anchors = "L T", .tab = 5, .font = {12}, .text = "Change Prefix from:"},
    {.name = "PopFrom", .kind = K::Popup, .rect = {190, 98, 130, 24}, .anchors = "L T", .tab = 1, .font = {12}, .selected = -1},
    {.name = "StaticText3", .kind = K::Label, .rect = {340, 100, 40, 20}, .anchors = "L T", .tab = 6, .font = {12}, .text = "into:"},
    {.name = "EditTo", .kind = K::TextField, .rect = {385, 99, 130, 22}, .anchors = "L T", .tab = 0, .font = {12}, .colour = "000000", .fill = "CFD5FF", .mask = ">&&&&&&&&"},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {20, 230, 90, 22}, .anchors = "L T", .tab = 2, .font = {12}, .text = "Cancel"},
    {.name = "PushRun", .kind = K::PushButton, .rect = {461, 230, 90, 22}, .anchors = "L T", .tab = 3, .font = {12}, .flags = FormFlag::Default, .text = "Run"},
};
// clang-format on

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Every cell of column `cell` equal to `from` becomes `to`.
void replaceKey(ListModel& list, int cell, const QString& from, const QString& to) {
    for (int r = 0; r < list.RowCount(); ++r)
        if (same(list.Cell(r, cell), from)) list.SetCell(r, cell, to);
}

} // namespace

WinChangeDXCC::WinChangeDXCC(WinMain& main, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint)
    , main_(main) {
    setObjectName(QStringLiteral("WinChangeDXCC"));
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(571, 270);
    setBackgroundColour(this, QColor(243, 255, 231));
    const FormBinding bindings[] = {{"StaticText1", StaticText1}, {"StaticText2", StaticText2},
                                    {"PopFrom", PopFrom},         {"StaticText3", StaticText3},
                                    {"EditTo", EditTo},           {"PushCancel", PushCancel},
                                    {"PushRun", PushRun}};
    auto* form = new FormBuilder(this, size(), this);
    form->build(kDesign, bindings);
    connect(PushCancel, &QPushButton::clicked, this, &WinChangeDXCC::PushCancel_Action);
    connect(PushRun, &QPushButton::clicked, this, &WinChangeDXCC::PushRun_Action);
    PopFrom_Open();
    EditTo->setFocus();
}

void WinChangeDXCC::PopFrom_Open() {
    const ListModel* countries = main_.ListDXCC->rows();
    for (int r = 0; r < countries->RowCount(); ++r)
        PopFrom->addItem(countries->Cell(r, 0));
    PopFrom->setCurrentIndex(-1);
}

void WinChangeDXCC::PushRun_Action() {
    const QString to = EditTo->text().trimmed();
    if (PopFrom->currentIndex() < 0) {
        Beep();
        MsgBox(QStringLiteral("Please select the Prefix to change!"));
        return;
    }
    const QString from = PopFrom->currentText();
    ListModel& countries = *main_.ListDXCC->rows();
    for (int r = 0; r < countries.RowCount(); ++r)
        if (same(countries.Cell(r, 0), to)) {
            Beep();
            MsgBox(QStringLiteral("This prefix is allready in use!"));
            return;
        }
    replaceKey(countries, 0, from, to);
    replaceKey(*main_.ListPrefix->rows(), 1, from, to);
    replaceKey(*main_.ListCalls->rows(), 1, from, to);
    replaceKey(*main_.ListArea->rows(), 0, from, to);
    main_.ListDXCC->sortByColumn(0, Qt::AscendingOrder);
    // The lists now differ from the file.
    main_.app.Datachanged = true;
    MsgBox(QStringLiteral("Done, don't forget to save the file"));
    close();
}

} // namespace cartelle
