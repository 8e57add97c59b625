#include "pontaleur/WinAbout.h"

#include "common/platform/ExternalActions.h"
#include "common/ui/FormBuilder.h"

#include <QKeyEvent>
#include <QPainter>

namespace pontaleur {

namespace {

using K = FormKind;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "StaticText1", .kind = K::Label, .rect = {17, 14, 360, 51}, .anchors = "L T", .font = {.points = 28, .bold = true}, .text = "Pontaleur Ver. 2.0.4", .colour = "000000"},
    {.name = "StaticText4", .kind = K::Label, .rect = {250, 62, 124, 18}, .anchors = "L T", .font = {12}, .align = Qt::AlignRight | Qt::AlignVCenter, .text = "26-March-2011", .colour = "000000"},
    {.name = "StaticText3", .kind = K::Label, .rect = {20, 88, 340, 20}, .anchors = "L T", .font = {12}, .text = "Author: The Talvor developers", .colour = "000000"},
    {.name = "StaticText5", .kind = K::Label, .rect = {20, 110, 340, 20}, .anchors = "L T", .font = {12}, .text = "e-mail: talvor@example.org", .colour = "000000"},
    {.name = "StaticText2", .kind = K::Label, .rect = {20, 140, 200, 20}, .anchors = "L T", .font = {14}, .text = "For further information  see:", .colour = "000000"},
    {.name = "StaticLink", .kind = K::Label, .rect = {192, 162, 180, 20}, .anchors = "L T", .font = {.points = 14, .bold = true, .underline = true}, .text = "talvor.example.org", .colour = "000000"},
    {.name = "Canvas1", .kind = K::Canvas, .rect = {188, 162, 183, 20}, .anchors = "L T"},
    {.name = "PushOkay", .kind = K::PushButton, .rect = {296, 212, 76, 22}, .anchors = "L T", .tab = 0, .font = {12}, .flags = FormFlag::Default, .text = "Close"},
};
// clang-format on

const QColor kFrame(0x13, 0x0A, 0x7C);

} // namespace

QString WinAbout::makerPage() {
    return QStringLiteral("https://talvor.example.org/pontaleur");
}

WinAbout::WinAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("WinAbout"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(394, 254);
    const FormBinding bindings[] = {{"StaticText1", StaticText1}, {"StaticText4", StaticText4},
                                    {"StaticText3", StaticText3}, {"StaticText5", StaticText5},
                                    {"StaticText2", StaticText2}, {"StaticLink", StaticLink},
                                    {"Canvas1", Canvas1},         {"PushOkay", PushOkay}};
    auto* form = new FormBuilder(this, size(), this);
    form->buildWindow("pontaleur::WinAbout", kDesign, bindings);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->setCursor(Qt::PointingHandCursor);
    Canvas1->installEventFilter(this);
    connect(PushOkay, &QPushButton::clicked, this, &WinAbout::PushOkay_Action);
}

WinAbout* WinAbout::showModal() {
    auto* w = new WinAbout();
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    return w;
}

bool WinAbout::Canvas1_MouseDown(int, int) {
    ExternalActions::openUrl(makerPage());
    return true;
}

bool WinAbout::Event_KeyDown(const QString&) {
    close();
    return false;
}

bool WinAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Canvas1 && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        return Canvas1_MouseDown(at.x(), at.y());
    }
    return QDialog::eventFilter(watched, event);
}

void WinAbout::keyPressEvent(QKeyEvent* event) {
    Event_KeyDown(event->text());
}

void WinAbout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF3, 0xFF, 0xE7));
    // The frame: four lines 10 wide, 5 in from each edge.
    p.setPen(QPen(kFrame, 10));
    p.drawLine(0, 5, width(), 5);
    p.drawLine(0, height() - 5, width(), height() - 5);
    p.drawLine(5, 0, 5, height());
    p.drawLine(width() - 5, 0, width() - 5, height());
}

} // namespace pontaleur
