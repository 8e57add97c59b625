#include "logbook/cluster/WinHelp.h"

#include "common/platform/Resets.h"
#include "common/ui/FormBuilder.h"
#include "logbook/app/App.h"

#include <QFontMetrics>
#include <QPointer>

namespace {

QPointer<WinHelp> gHelp;

const Resets::Registration kReset(QStringLiteral("WinHelp"), [] {
    if (gHelp) delete gHelp.data();
});

using K = FormKind;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "StaticText1", .kind = K::Label, .rect = {5, 5, 585, 120}, .anchors = "L T R B", .tab = 0, .font = {12, "Andale Mono"}, .flags = FormFlag::WordWrap, .align = Qt::AlignLeft | Qt::AlignTop, .text = "Ohne Titel", .colour = "000000"},
};
// clang-format on

} // namespace

WinHelp& WinHelp::Get() {
    if (!gHelp) gHelp = new WinHelp();
    return *gHelp;
}

WinHelp* WinHelp::IfOpen() {
    return gHelp.data();
}

WinHelp::WinHelp()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("WinHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Ohne Titel"));
    resize(595, 130);
    const FormBinding bindings[] = {{"StaticText1", StaticText1}};
    auto* form = new FormBuilder(this, QSize(595, 130), this);
    form->buildWindow("WinHelp", kDesign, bindings);
    setAutoFillBackground(true);
    QPalette p = palette();
    App* app = App::instance();
    p.setColor(QPalette::Window, app && app->ClusterColour.isValid() ? app->ClusterColour : QColor(0xCEDCB9));
    setPalette(p);
}

void WinHelp::ShowOrClose(const QString& call, const QStringList& lines, Over over, const QPoint& pointer) {
    if (lines.isEmpty()) {
        CloseIfOpen();
        return;
    }
    // Filled and placed before it is shown: a window mapped at its first size and place and only
    // then moved stands unpainted (black on a plain X server) over the spot list's columns until
    // its first paint.
    WinHelp& h = Get();
    h.Fill(call, lines, over, pointer);
    if (!h.isVisible()) h.show();
}

void WinHelp::CloseIfOpen() {
    if (gHelp) gHelp->close();
}

int WinHelp::WidthFor(Over over, bool wideSpots) {
    const int base = over == Over::TextView ? 555 : 575;
    return wideSpots ? base + 40 : base;
}

void WinHelp::Fill(const QString& call, const QStringList& lines, Over over, const QPoint& pointer) {
    setWindowTitle(call);
    QString text;
    for (const QString& l : lines)
        text += l + u'\n';
    StaticText1->setText(text);
    App* app = App::instance();
    const int w = WidthFor(over, app && app->DXGrid);
    // A line longer than the text's width wraps (a show-DX reply puts its spotter on a line of
    // its own): the window is as high as the wrapped text, so every listed line shows. The text
    // keeps its design margins of 5 on each side.
    const QRect wrapped =
        QFontMetrics(StaticText1->font())
            .boundingRect(QRect(0, 0, w - 10, 1 << 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          lines.join(u'\n'));
    const int h = qMax(HeightFor(int(lines.size())), wrapped.height() + 10);
    resize(w, h);
    move(pointer.x() + 50, qMax(40, pointer.y() + 30 - h));
}
