#pragma once

#include <QImage>
#include <QWidget>

class SmartSplitter;

// A developer's aid: a transparent canvas over the whole window on which splitters in debug mode
// mark their box, the range they may move in (their limits), their limit offsets and the boxes of
// their attached controls, with labels that give the values. Several splitters of a window share
// the first overlay of the window. It ignores the mouse, so the window works as usual beneath it.
//
// The marks go into a picture of the window's size with a grey mask (white transparent, black
// opaque); only the area marked since the last clearing is shown.
class CanvasSmartSplitterDebugger final : public QWidget {
    Q_OBJECT
public:
    explicit CanvasSmartSplitterDebugger(QWidget* parent = nullptr);

    // The overlay is shown; the splitters set and clear it.
    bool debug = false;

    // Empties the picture and the marked area.
    void clearP();
    // Boxes an attached control in red, crossed when it is hidden.
    void markControl(QWidget* control);
    // A splitter's box, its movement range with its limits and its offsets.
    void markSplitter(SmartSplitter* splitter, int minLimit, int maxLimit, bool vertical);

    // The picture as it would show over the window if it were all marked: its colours with the mask
    // as transparency (empty before the first clearing while debug mode was on).
    QImage overlayPicture() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage p;    // the picture
    QImage mask; // its grey mask
    int lastWidth = 0;
    int lastHeight = 0;
    int boxHeight = 11;
    int minXdrawn = 0;
    int minYdrawn = 0;
    int maxXdrawn = 0;
    int maxYdrawn = 0;
    bool alreadyWarned = false;
    QColor foreground; // the picture's pen colour
    QFont font;

    bool createP();
    void drawBoxedString(const QString& text, int x, int y, int align);
    void drawX(QWidget* control);
    void drawBox(QWidget* control);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawRect(int x, int y, int width, int height);
    QImage composed(const QRect& area) const;
};
