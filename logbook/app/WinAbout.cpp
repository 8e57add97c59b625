#include "logbook/app/WinAbout.h"

#include "common/platform/ExternalActions.h"
#include "common/ui/FormBuilder.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// Links of the About window; the addresses are the maker's.
const char* const kMail = "mailto:talvor@example.org";
const char* const kWeb = "https://talvor.example.org/";
const char* const kDownload = "https://talvor.example.org/download";
const char* const kDonate = "https://talvor.example.org/donate";

using K = FormKind;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "StaticText1", .kind = K::Label, .rect = {15, 12, 371, 34}, .anchors = "L T", .tab = 0, .font = {.points = 28, .bold = true}, .align = Qt::AlignCenter, .text = "Talvor Ver. 0.1"},
    {.name = "StaticText4", .kind = K::Label, .rect = {238, 47, 131, 16}, .anchors = "L T", .tab = 1, .font = {12}, .flags = FormFlag::Selectable, .align = kRight, .text = "19-December-2026"},
    {.name = "StaticText3", .kind = K::Label, .rect = {15, 58, 300, 26}, .anchors = "L T", .tab = 2, .font = {.points = 14, .bold = true}, .text = "Author: The Talvor developers"},
    {.name = "StaticText5", .kind = K::Label, .rect = {15, 79, 146, 20}, .anchors = "L T", .tab = 3, .font = {12}, .text = "e-mail: talvor@example.org"},
    {.name = "StaticText2", .kind = K::Label, .rect = {15, 96, 194, 20}, .anchors = "L T", .tab = 4, .font = {14}, .text = "For further information see:"},
    {.name = "StaticLink", .kind = K::Label, .rect = {209, 97, 172, 20}, .anchors = "L T", .tab = 5, .font = {.points = 14, .underline = true}, .align = Qt::AlignCenter, .text = "talvor.example.org"},
    {.name = "StaticText10", .kind = K::Label, .rect = {15, 122, 224, 120}, .anchors = "L T", .tab = 6, .font = {10}, .flags = FormFlag::WordWrap, .align = Qt::AlignLeft | Qt::AlignTop,
     .text = "Translations:\nSpanish: -\nItalian: -\nGreek: -\nFrench: -\nDutch: -\nRussian: -\nPolish: -\nNorwegian: -"},
    {.name = "StaticText61", .kind = K::Label, .rect = {298, 132, 71, 20}, .anchors = "L T", .tab = 7, .font = {.points = 14, .bold = true, .underline = true}, .align = kRight, .text = "Update?"},
    {.name = "StaticText6", .kind = K::Label, .rect = {258, 167, 123, 20}, .anchors = "L T", .tab = 8, .font = {.points = 14, .bold = true, .underline = true}, .text = "Donate Talvor"},
    {.name = "PushOkay", .kind = K::PushButton, .rect = {300, 211, 69, 20}, .anchors = "L T", .tab = 9, .font = {12}, .flags = FormFlag::Default, .text = "Close"},
};
// clang-format on

// A label that opens `link` when clicked, with the pointing hand while the pointer is over it.
void makeLink(FormLabel* label, const char* link) {
    QObject::connect(label, &FormLabel::mouseEnter, label,
                     [label] { label->setCursor(Qt::PointingHandCursor); });
    QObject::connect(label, &FormLabel::mouseExit, label, [label] { label->setCursor(Qt::ArrowCursor); });
    QObject::connect(label, &FormLabel::mouseDown, label,
                     [link] { ExternalActions::openUrl(QString::fromLatin1(link)); });
}

} // namespace

WinAbout::WinAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("WinAbout"));
    setWindowTitle(QStringLiteral("About Talvor"));
    setFixedSize(394, 254);
    const FormBinding bindings[] = {{"StaticText1", StaticText1},   {"StaticText4", StaticText4},
                                    {"StaticText3", StaticText3},   {"StaticText5", StaticText5},
                                    {"StaticText2", StaticText2},   {"StaticLink", StaticLink},
                                    {"StaticText10", StaticText10}, {"StaticText61", StaticText61},
                                    {"StaticText6", StaticText6},   {"PushOkay", PushOkay}};
    auto* form = new FormBuilder(this, size(), this);
    form->buildWindow("WinAbout", kDesign, bindings);
    makeLink(StaticText5, kMail);
    makeLink(StaticLink, kWeb);
    makeLink(StaticText61, kDownload);
    makeLink(StaticText6, kDonate);
    connect(PushOkay, &QPushButton::clicked, this, &WinAbout::PushOkay_Action);
}

WinAbout* WinAbout::showModal() {
    auto* w = new WinAbout();
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    return w;
}

bool WinAbout::KeyDown(const QString&) {
    close();
    return false;
}

void WinAbout::keyPressEvent(QKeyEvent* e) {
    // Any key closes the window, Return and Escape included.
    KeyDown(e->text());
}

void WinAbout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF3, 0xFF, 0xE7));
    p.setPen(QPen(QColor(190, 200, 231), 10));
    p.drawLine(0, 5, 391, 5);
    p.drawLine(0, 249, 390, 249);
    p.drawLine(5, 1, 5, 242);
    p.drawLine(389, 1, 389, 251);
}
