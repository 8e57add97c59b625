#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>
#include <QWidget>

class QComboBox;
class QPainter;
class QStackedWidget;
class QTabBar;

// Colours of the forms are written as six hex digits RRGGBB.
QColor rgb(const char* hex);

// The font of a form control: `family` empty is the system font; text sizes are the design's points
// taken as pixels. A family that is no installed one is drawn in the face fontconfig resolves it
// to ("Courier" in Nimbus Mono PS where the URW fonts are installed); the monospaced names Linux
// may lack ("Courier", "Andale Mono", "Monaco") fall back to a monospaced face where that face is
// none.
QFont formFont(const QString& family, int points, bool bold = false);

// Fills a pop-up menu or combo box from items; an item that is a single "-" becomes a separator
// line. `selected` -1 leaves no item chosen.
void fillPopup(QComboBox* box, const QStringList& items, int selected = 0);
// Selects a stored item index in a pop-up: an index beyond its items selects nothing, and the stored
// value is kept, so popupStoredIndex gives it back (to be saved as it was) until an item is chosen.
void setPopupStoredIndex(QComboBox* box, int stored);
// The chosen item's index; with none chosen, the stored index the pop-up was given (else -1).
int popupStoredIndex(const QComboBox* box);
// The items of a pop-up menu as stored in the forms: one text, items separated by carriage
// returns; a trailing carriage return makes no further item.
QStringList popupItems(const QString& stored);

// A framed panel: a fill colour and a border drawn top-left and bottom-right in two colours.
class FramedPanel final : public QWidget {
    Q_OBJECT
public:
    explicit FramedPanel(QWidget* parent = nullptr);
    void setColours(const QColor& fill, const QColor& topLeft, const QColor& bottomRight, int borderWidth);
    QColor fillColour() const { return fill_; }
    QColor topLeftColour() const { return topLeft_; }
    QColor bottomRightColour() const { return bottomRight_; }
    int borderWidth() const { return border_; }

signals:
    void mouseDown(int x, int y);
    void dropObject(const QMimeData* data, Qt::DropAction action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QColor fill_{Qt::white}, topLeft_{Qt::white}, bottomRight_{Qt::gray};
    int border_ = 1;
};

// A label that reports mouse presses, entering and leaving, and requests for its context menu.
class FormLabel final : public QLabel {
    Q_OBJECT
public:
    explicit FormLabel(QWidget* parent = nullptr);
    void setTextColour(const QColor& colour);
    QColor textColour() const;
    void setBackgroundColour(const QColor& colour);
    // A text wider than the label is drawn shortened with "…" at this place; text() stays whole.
    void setElideMode(Qt::TextElideMode mode) { elide_ = mode; update(); }
    Qt::TextElideMode elideMode() const { return elide_; }

signals:
    void mouseDown(int x, int y);
    void mouseEnter();
    void mouseExit();
    void contextMenuRequested(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Qt::TextElideMode elide_ = Qt::ElideNone;
};

// A canvas whose drawing belongs to its window: it asks for it through `paint`.
class FormCanvas final : public QWidget {
    Q_OBJECT
public:
    explicit FormCanvas(QWidget* parent = nullptr);
signals:
    void paint(QPainter& painter, const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Shows a window modally for the whole application without blocking the caller (no nested event
// loop); the window is destroyed when it closes. Returns the window.
template <class W> W* showApplicationModal(W* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    return window;
}

// Gives a window (or a window's content) its own background colour.
void setBackgroundColour(QWidget* widget, const QColor& colour);

// A bevel button (toggle or push type): a tool button that never takes the keyboard focus.
QToolButton* makeBevelButton(QWidget* parent, const QString& caption, bool toggle);
// A disclosure triangle facing right when closed and down when open; never takes the focus.
class DisclosureTriangle final : public QToolButton {
    Q_OBJECT
public:
    explicit DisclosureTriangle(QWidget* parent = nullptr);
    bool isOpen() const { return isChecked(); }
    void setOpen(bool open) { setChecked(open); }

protected:
    // Drawn as the bare triangle, without a button face around it.
    void paintEvent(QPaintEvent* event) override;
};

// A tab panel: a tab bar over a stack of pages, one page per caption. The pages begin a fixed
// distance below the panel's top (the bar's height), so controls placed in window coordinates land
// on the page where the design put them whatever the style's tab height. The keyboard reaches it
// through its tab bar; the panel itself takes no focus.
class FormTabPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 24;
    explicit FormTabPanel(QWidget* parent = nullptr);
    // Replaces the pages by one empty page per caption.
    void setPages(const QStringList& captions);
    int pageCount() const;
    QWidget* page(int index) const;
    int currentPage() const;
    void setCurrentPage(int index);
    QTabBar* tabBar() const { return bar_; }
    // Small tabs: little room around each caption, so many pages fit the bar without scrolling.
    void setSmallTabs(bool small);
    // Places the bar and the pages for the panel's size. A hidden panel gets no resize event until
    // it is shown, so whoever places it calls this to give the pages their size at once.
    void layoutPages();

signals:
    void pageChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTabStyle();
    QTabBar* bar_;
    QStackedWidget* stack_;
    bool small_ = false;
};
