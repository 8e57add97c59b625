#include "common/ui/WidgetNotifier.h"

#include "common/ui/KeyboardReturn.h"
#include "common/ui/QuietShow.h"
#include "common/ui/WindowPlacement.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {

// A box of a head text, a scrolling list and the buttons; a button pressed sets `*chosen` to its
// index and closes the box.
QDialog* listBox(QWidget* parent, const QString& head, const QString& list, const QStringList& buttons,
                 int defaultButton, std::shared_ptr<int> chosen) {
    auto* box = new QDialog(parent);
    box->setObjectName(QStringLiteral("ListMessageBox"));
    box->setWindowTitle(QApplication::applicationName());
    auto* layout = new QVBoxLayout(box);
    auto* label = new QLabel(head, box);
    label->setObjectName(QStringLiteral("ListMessageHead"));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* text = new QPlainTextEdit(list, box);
    text->setObjectName(QStringLiteral("ListMessageText"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Wide enough for a line of a list, no taller than half the screen.
    const QFontMetrics fm(text->font());
    const QScreen* screen = box->screen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 768;
    text->setMinimumSize(qMin(fm.horizontalAdvance(QLatin1Char('M')) * 60, 640), qMin(fm.lineSpacing() * 16, screenHeight / 2));
    layout->addWidget(text, 1);
    auto* row = new QDialogButtonBox(box);
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = row->addButton(buttons[i], QDialogButtonBox::ActionRole);
        if (i == defaultButton) b->setDefault(true);
        QObject::connect(b, &QPushButton::clicked, box, [box, chosen, i] {
            *chosen = i;
            box->accept();
        });
    }
    layout->addWidget(row);
    box->setMaximumHeight(screenHeight);
    return box;
}

// The box of a message with an OK button: a long text lists its rest in a scrolling text.
QDialog* messageBox(QWidget* parent, const QString& text) {
    QString head, list;
    WidgetNotifier::splitLongText(text, &head, &list);
    if (!list.isEmpty())
        return listBox(parent, head, list, {QStringLiteral("OK")}, 0, std::make_shared<int>(0));
    return new QMessageBox(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                           parent);
}

// Runs a box the operator answers before the program goes on, and lets it go.
void runModal(QDialog* box) {
    const std::unique_ptr<QDialog> owned(box);
    box->exec();
}

constexpr char kNoticeText[] = "talvorNoticeText";
constexpr char kNoticeCount[] = "talvorNoticeCount";

// What a notice shows: its text and, when it came more than once, how often.
void showCount(QDialog* box) {
    const QString text = box->property(kNoticeText).toString();
    const int count = box->property(kNoticeCount).toInt();
    const QString times = count > 1 ? QStringLiteral("\n\n(%1 times)").arg(count) : QString();
    if (auto* m = qobject_cast<QMessageBox*>(box)) {
        m->setText(text + times);
        return;
    }
    QString head, list;
    WidgetNotifier::splitLongText(text, &head, &list);
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("ListMessageHead")))
        label->setText(head + times);
}

// Where a new notice stands: beside the window the operator works in, right of it (else left of
// it) near its top, so that it covers none of the fields typed into; where the screen has no room
// beside it, over its middle (without a window, the screen's). Below the notices already shown
// there, so that none covers another's text or button, and inside the screen (where the screen has
// no room left below, a little down and right of the spot).
void place(QDialog* box, const QList<QPointer<QDialog>>& shown) {
    box->ensurePolished();
    box->adjustSize();
    const QWidget* at = QApplication::activeWindow();
    const QScreen* screen = at ? at->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QPoint middle = at ? at->frameGeometry().center() : area.center();
    // The frame the window manager will draw around it, as around the windows shown.
    const QMargins frame = WindowPlacement::FrameOf(box);
    const QSize size = box->size().grownBy(frame);
    const auto clamped = [&](QPoint p) {
        p.setX(qBound(area.left(), p.x(), qMax(area.left(), area.right() + 1 - size.width())));
        p.setY(qBound(area.top(), p.y(), qMax(area.top(), area.bottom() + 1 - size.height())));
        return p;
    };
    QPoint spot = clamped(middle - QPoint(size.width() / 2, size.height() / 2));
    if (at) {
        const QRect window = at->frameGeometry();
        const int top = qMin(window.top() + 40, area.bottom() + 1 - size.height());
        if (window.right() + 8 + size.width() <= area.right() + 1)
            spot = clamped(QPoint(window.right() + 8, top));
        else if (window.left() - 8 - size.width() >= area.left())
            spot = clamped(QPoint(window.left() - 8 - size.width(), top));
    }
    const auto covering = [&](const QPoint& p) -> const QDialog* {
        for (const QPointer<QDialog>& other : shown)
            if (other && other->isVisible() && other->frameGeometry().intersects(QRect(p, size)))
                return other;
        return nullptr;
    };
    QPoint topLeft = spot;
    while (const QDialog* other = covering(topLeft)) {
        topLeft.setY(other->frameGeometry().bottom() + 1 + 4);
        if (topLeft.y() + size.height() > area.bottom() + 1) {
            topLeft = clamped(spot + QPoint(24, 24) * int(shown.size()));
            break;
        }
    }
    box->move(topLeft);
}

} // namespace

WidgetNotifier::WidgetNotifier() {
    KeyboardReturn::Install();
}

void WidgetNotifier::splitLongText(const QString& text, QString* head, QString* list) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() <= kMaxPlainLines) {
        *head = text;
        list->clear();
        return;
    }
    qsizetype cut = 1;
    for (qsizetype i = 1; i <= 3 && i < lines.size(); ++i)
        if (lines[i].trimmed().isEmpty()) {
            cut = i;
            break;
        }
    *head = lines.mid(0, cut).join(QLatin1Char('\n'));
    QStringList rest = lines.mid(cut);
    while (!rest.isEmpty() && rest.front().trimmed().isEmpty())
        rest.removeFirst();
    *list = rest.join(QLatin1Char('\n'));
}

void WidgetNotifier::message(const QString& text) {
    runModal(messageBox(QApplication::activeWindow(), text));
}

void WidgetNotifier::notice(const QString& text) {
    // Boxes are made on the window's thread only (by whichever notifier is installed by then).
    if (QThread::currentThread() != qApp->thread()) {
        QMetaObject::invokeMethod(
            qApp, [text] { Notifier::current().notice(text); }, Qt::QueuedConnection);
        return;
    }
    for (const QPointer<QDialog>& shown : std::as_const(notices_))
        if (shown && shown->isVisible() && shown->property(kNoticeText).toString() == text) {
            shown->setProperty(kNoticeCount, shown->property(kNoticeCount).toInt() + 1);
            showCount(shown);
            shown->raise();
            return;
        }
    notices_.removeAll(QPointer<QDialog>());
    // The program's own: no window is its parent, so none takes it along when it closes.
    QDialog* box = messageBox(nullptr, text);
    box->setObjectName(QStringLiteral("Notice"));
    box->setProperty(kNoticeText, text);
    box->setProperty(kNoticeCount, 1);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The operator goes on typing where they were and dismisses the box when they like; the
    // program goes on meanwhile.
    box->setWindowModality(Qt::NonModal);
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    place(box, notices_);
    notices_ << box;
    QuietShow::ShowWithoutKeyboard(box);
}

WidgetNotifier::~WidgetNotifier() {
    for (const QPointer<QDialog>& box : std::as_const(notices_))
        delete box.data();
}

QList<QDialog*> WidgetNotifier::notices() const {
    QList<QDialog*> shown;
    for (const QPointer<QDialog>& box : notices_)
        if (box && box->isVisible()) shown << box.data();
    return shown;
}

QString WidgetNotifier::NoticeText(const QWidget* box) {
    return box ? box->property(kNoticeText).toString() : QString();
}

int WidgetNotifier::NoticeCount(const QWidget* box) {
    return box ? box->property(kNoticeCount).toInt() : 0;
}

int WidgetNotifier::question(const QString& text, const QStringList& buttons, int defaultButton,
                             int cancelButton) {
    QString head, list;
    splitLongText(text, &head, &list);
    if (!list.isEmpty()) {
        auto chosen = std::make_shared<int>(cancelButton >= 0 ? cancelButton : defaultButton);
        runModal(listBox(QApplication::activeWindow(), head, list, buttons, defaultButton, chosen));
        return *chosen;
    }
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QList<QPushButton*> added;
    for (const QString& b : buttons)
        added << box.addButton(b, QMessageBox::ActionRole);
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(added[defaultButton]);
    if (cancelButton >= 0 && cancelButton < added.size())
        box.setEscapeButton(added[cancelButton]);
    box.exec();
    const int chosen = added.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return chosen >= 0 ? chosen : (cancelButton >= 0 ? cancelButton : defaultButton);
}

void WidgetNotifier::beep() { QApplication::beep(); }

QString WidgetNotifier::openFileName(const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString WidgetNotifier::saveFileName(const QString& caption, const QString& proposedPath, const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, proposedPath, filter);
}

QString WidgetNotifier::folderName(const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
}

bool WidgetNotifier::pageSetup(QPrinter& printer) {
    // Without a parent window, as the page setup of the whole program.
    QPageSetupDialog dialog(&printer);
    return dialog.exec() == QDialog::Accepted;
}

bool WidgetNotifier::print(QPrinter& printer) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

std::optional<unsigned> WidgetNotifier::pickColour(unsigned initial, const QString& prompt) {
    const QColor c = QColorDialog::getColor(QColor::fromRgb(QRgb(initial)), QApplication::activeWindow(), prompt);
    if (!c.isValid()) return std::nullopt;
    return unsigned(c.rgb() & 0xFFFFFFu);
}
