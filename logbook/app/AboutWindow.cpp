#include "logbook/app/AboutWindow.h"

#include "common/platform/ExternalActions.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// Links of the About window; the addresses are the maker's.
const char* const kMail = "mailto:talvor@example.org";
const char* const kWeb = "https://talvor.example.org/";
const char* const kDownload = "https://talvor.example.org/download";
const char* const kDonate = "https://talvor.example.org/donate";

QLabel* label(QWidget* parent, const QString& text, const QRect& r, int points, bool bold = false,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    QFont f = l->font();
    f.setPixelSize(points);
    f.setBold(bold);
    l->setFont(f);
    l->setAlignment(align);
    return l;
}

} // namespace

AboutLinkLabel::AboutLinkLabel(const QString& text, const QString& target, QWidget* parent)
    : QLabel(text, parent)
    , link(target) {}

void AboutLinkLabel::enterEvent(QEnterEvent* e) {
    setCursor(Qt::PointingHandCursor);
    QLabel::enterEvent(e);
}

void AboutLinkLabel::leaveEvent(QEvent* e) {
    setCursor(Qt::ArrowCursor);
    QLabel::leaveEvent(e);
}

void AboutLinkLabel::mousePressEvent(QMouseEvent*) {
    ExternalActions::openUrl(link);
}

WinAbout::WinAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("WinAbout"));
    setWindowTitle(QStringLiteral("About Talvor"));
    setFixedSize(394, 254);
    StaticText1 =
        label(this, QStringLiteral("Talvor Ver. 0.1"), QRect(15, 12, 371, 34), 28, true, Qt::AlignCenter);
    StaticText4 = label(this, QStringLiteral("19-December-2026"), QRect(238, 47, 131, 16), 12, false,
                        Qt::AlignRight | Qt::AlignVCenter);
    StaticText4->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StaticText3 =
        label(this, QStringLiteral("Author: The Talvor developers"), QRect(15, 58, 300, 26), 14, true);
    auto link = [this](const QString& text, const char* target, const QRect& r, int points, bool bold,
                       bool underline, Qt::Alignment align) {
        auto* l = new AboutLinkLabel(text, QString::fromLatin1(target), this);
        l->setGeometry(r);
        QFont f = l->font();
        f.setPixelSize(points);
        f.setBold(bold);
        f.setUnderline(underline);
        l->setFont(f);
        l->setAlignment(align);
        return l;
    };
    StaticText5 = link(QStringLiteral("e-mail: talvor@example.org"), kMail, QRect(15, 79, 146, 20), 12, false,
                       false, Qt::AlignLeft | Qt::AlignVCenter);
    StaticText2 = label(this, QStringLiteral("For further information see:"), QRect(15, 96, 194, 20), 14);
    StaticLink = link(QStringLiteral("talvor.example.org"), kWeb, QRect(209, 97, 172, 20), 14, false, true,
                      Qt::AlignCenter);
    StaticText10 =
        label(this,
              QStringLiteral("Translations:\nSpanish: -\nItalian: -\nGreek: -\nFrench: -\nDutch: -\n"
                             "Russian: -\nPolish: -\nNorwegian: -"),
              QRect(15, 122, 224, 120), 10, false, Qt::AlignLeft | Qt::AlignTop);
    StaticText10->setWordWrap(true);
    StaticText61 = link(QStringLiteral("Update?"), kDownload, QRect(298, 132, 71, 20), 14, true, true,
                        Qt::AlignRight | Qt::AlignVCenter);
    StaticText6 = link(QStringLiteral("Donate Talvor"), kDonate, QRect(258, 167, 123, 20), 14, true, true,
                       Qt::AlignLeft | Qt::AlignVCenter);
    PushOkay = new QPushButton(QStringLiteral("Close"), this);
    PushOkay->setGeometry(300, 211, 69, 20);
    QFont f = PushOkay->font();
    f.setPixelSize(12);
    PushOkay->setFont(f);
    PushOkay->setDefault(true);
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
