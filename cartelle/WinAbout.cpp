#include "cartelle/WinAbout.h"

#include "common/platform/ExternalActions.h"
#include "common/ui/FormBuilder.h"
#include "common/platform/Paths.h"

#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace cartelle {

const char* const WinAbout::kWeb = "https://talvor.example.org/cartelle";
const char* const WinAbout::kMail = "talvor@example.org";

namespace {

using K = FormKind;

QWidget* makeLinkArea(QWidget* parent) {
    return new LinkArea(parent);
}

// clang-format off
const FormDesign kDesign[] = {
    {.name = "StaticText1", .kind = K::Label, .rect = {15, 12, 364, 51}, .anchors = "L T", .tab = 0, .font = {.points = 28, .bold = true}, .align = Qt::AlignCenter, .text = " Cartelle ver. 5.0.2", .colour = "000000"},
    {.name = "StaticText4", .kind = K::Label, .rect = {238, 63, 131, 18}, .anchors = "L T", .tab = 1, .font = {12}, .text = "14-June-2013", .colour = "000000"},
    {.name = "StaticText3", .kind = K::Label, .rect = {200, 84, 180, 18}, .anchors = "L T", .tab = 2, .font = {12}, .text = "The Talvor developers", .colour = "000000"},
    {.name = "StaticText5", .kind = K::Label, .rect = {200, 104, 160, 20}, .anchors = "L T", .tab = 3, .font = {12}, .text = "e-mail: talvor@example.org", .colour = "0C1FB9"},
    {.name = "Canvas2", .kind = K::Custom, .rect = {200, 104, 160, 20}, .anchors = "L T", .tab = 4, .create = makeLinkArea},
    {.name = "StaticText2", .kind = K::Label, .rect = {20, 134, 260, 22}, .anchors = "L T", .tab = 5, .font = {.points = 14, .bold = true}, .text = "For further information  see:", .colour = "000000"},
    {.name = "StaticLink", .kind = K::Label, .rect = {180, 160, 190, 20}, .anchors = "L T", .tab = 6, .font = {.points = 12, .underline = true}, .align = Qt::AlignRight | Qt::AlignVCenter, .text = "talvor.example.org/cartelle", .colour = "0C1FB9"},
    {.name = "Canvas1", .kind = K::Custom, .rect = {180, 160, 190, 20}, .anchors = "L T", .tab = 7, .create = makeLinkArea},
    {.name = "PushOkay", .kind = K::PushButton, .rect = {22, 212, 80, 22}, .anchors = "L T", .tab = 8, .font = {12}, .flags = FormFlag::Default, .text = "Okay"},
};
// clang-format on

// The backdrop is read once and kept for the run; a missing picture leaves a plain background.
const QPixmap& backdrop() {
    static const QPixmap picture(QDir(Paths::resourceFolder()).filePath(QStringLiteral("QSL2.jpg")));
    return picture;
}

} // namespace

LinkArea::LinkArea(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void LinkArea::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(event->position().toPoint().x(), event->position().toPoint().y());
    event->accept();
}

WinAbout::WinAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinAbout"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(394, 254);
    const FormBinding bindings[] = {{"StaticText1", StaticText1}, {"StaticText4", StaticText4},
                                    {"StaticText3", StaticText3}, {"StaticText5", StaticText5},
                                    {"Canvas2", Canvas2},         {"StaticText2", StaticText2},
                                    {"StaticLink", StaticLink},   {"Canvas1", Canvas1},
                                    {"PushOkay", PushOkay}};
    auto* form = new FormBuilder(this, size(), this);
    form->build(kDesign, bindings);
    connect(Canvas1, &LinkArea::mouseDown, this, &WinAbout::Canvas1_MouseDown);
    connect(Canvas2, &LinkArea::mouseDown, this, &WinAbout::Canvas2_MouseDown);
    connect(PushOkay, &QPushButton::clicked, this, &WinAbout::PushOkay_Action);
}

WinAbout* WinAbout::showModal() {
    return showApplicationModal(new WinAbout());
}

void WinAbout::Canvas1_MouseDown() {
    ExternalActions::openUrl(QString::fromLatin1(kWeb));
}

void WinAbout::Canvas2_MouseDown() {
    ExternalActions::openUrl(QStringLiteral("mailto:") + QString::fromLatin1(kMail));
}

void WinAbout::keyPressEvent(QKeyEvent*) {
    close();
}

void WinAbout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!backdrop().isNull()) p.drawPixmap(rect(), backdrop());
    p.setPen(QPen(QColor(0xBE, 0xC8, 0xC8), 10));
    p.drawLine(0, 5, width(), 5);
    p.drawLine(0, height() - 5, width(), height() - 5);
    p.drawLine(5, 0, 5, height());
    p.drawLine(width() - 5, 0, width() - 5, height());
}

} // namespace cartelle
