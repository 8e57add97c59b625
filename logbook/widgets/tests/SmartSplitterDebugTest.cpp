// The debug overlay: the marks a splitter in debug mode draws, the picture with its mask, and what
// the overlay shows when it paints.
#include "logbook/widgets/tests/SplitterTestSupport.h"

#include "logbook/widgets/CanvasSmartSplitterDebugger.h"
#include "common/ui/FormControls.h"
#include "testing/RecordingNotifier.h"

#include <QFontMetrics>
#include <QListWidget>

namespace {

const QRgb kGreen = qRgb(0, 150, 0), kBlue = qRgb(0, 0, 150), kRed = qRgb(200, 0, 0);
const int kLineAlpha = 255 - 68, kLabelAlpha = 255 - 34;

// A pixel of an ARGB picture: its colour (without alpha) and its alpha.
struct Pixel {
    QRgb rgb;
    int alpha;
    bool operator==(const Pixel& o) const { return alpha == o.alpha && (alpha == 0 || rgb == o.rgb); }
};
Pixel pixel(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return {p & 0xFFFFFF, qAlpha(p)};
}
void PrintTo(const Pixel& p, std::ostream* os) {
    *os << "rgb " << qRed(p.rgb) << "," << qGreen(p.rgb) << "," << qBlue(p.rgb) << " alpha " << p.alpha;
}
const Pixel kClear{0, 0};

// What the overlay shows when it paints, over nothing.
QImage shown(CanvasSmartSplitterDebugger* overlay) {
    QImage img(overlay->size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    overlay->render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
}

// The window of two panes with a horizontal bar between them, and an overlay made last.
struct DebugForm : TestForm {
    QListWidget* top = add<QListWidget>("Top", QRect(10, 10, 380, 90));
    QListWidget* bottom = add<QListWidget>("Bottom", QRect(10, 108, 380, 150));
    SmartSplitter* bar = add<SmartSplitter>("Bar", QRect(10, 100, 380, 8));
    CanvasSmartSplitterDebugger* overlay = new CanvasSmartSplitterDebugger(window.get());
    DebugForm()
        : TestForm(QSize(400, 300)) {}
};

int labelWidth(const QString& text) {
    QFont f;
    f.setFamilies({"Geneva", "sans-serif"});
    f.setPixelSize(9);
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(text) + 2;
}

} // namespace

TEST(SmartSplitterDebug, DebugModeNeedsAnOverlayInTheWindow) {
    ScopedRecordingNotifier notes;
    TestForm form;
    auto* bar = form.add<SmartSplitter>("SmartSplitter1", QRect(10, 100, 380, 8));
    bar->setDebug(true);
    EXPECT_EQ(notes->messages,
              QStringList({"SmartSplitter 'SmartSplitter1' needs a CanvasSmartSplitterDebugger to "
                           "be present in the window for debug mode to work."}));
    EXPECT_FALSE(SmartSplitterInspector{*bar}.debug());
}

TEST(SmartSplitterDebug, TheSplitterMarksItsBoxRangeOffsetsAndLabels) {
    DebugForm form;
    SmartSplitter* bar = form.bar;
    bar->setDebug(true);
    ASSERT_TRUE(SmartSplitterInspector{*bar}.debug());
    ASSERT_EQ(bar->MinLimit, 2);
    ASSERT_EQ(bar->MaxLimit, 258);
    ASSERT_EQ(bar->MinLimitOffset, 66);
    ASSERT_EQ(bar->MaxLimitOffset, 66);
    const QImage p = form.overlay->overlayPicture();
    ASSERT_EQ(p.size(), QSize(400, 300));

    // The bar's box: a 2-pixel pen whose outer pixel the mask lets through partly.
    EXPECT_EQ(pixel(p, 200, 100), (Pixel{kGreen & 0xFFFFFF, kLineAlpha}));
    EXPECT_EQ(pixel(p, 200, 101), kClear);
    // The offset lines, 66 inside each limit, across the bar's width less 2.
    EXPECT_EQ(pixel(p, 100, 68), (Pixel{kBlue & 0xFFFFFF, kLineAlpha}));
    EXPECT_EQ(pixel(p, 100, 192), (Pixel{kBlue & 0xFFFFFF, kLineAlpha}));
    // The movement range from limit to limit, with its diagonal.
    EXPECT_EQ(pixel(p, 10, 150), (Pixel{kGreen & 0xFFFFFF, kLineAlpha}));
    EXPECT_EQ(pixel(p, 30, 2).rgb, kGreen & 0xFFFFFF);
    // Elsewhere the picture is white, which is transparent.
    EXPECT_EQ(pixel(p, 200, 150), kClear);
    EXPECT_EQ(pixel(p, 200, 280), kClear);

    // Labels: boxes of 11 in the mark's colour, nearly opaque, with light text; the minimum's label
    // starts at the range's corner, the maximum's ends at the bar's right edge.
    const int wMin = labelWidth("minLimit=2");
    EXPECT_EQ(pixel(p, 10 + wMin - 1, 12), (Pixel{kGreen & 0xFFFFFF, kLabelAlpha}));
    const int wMax = labelWidth("maxLimit=258");
    EXPECT_EQ(pixel(p, 390 - wMax, 257), (Pixel{kGreen & 0xFFFFFF, kLabelAlpha}));
    EXPECT_EQ(pixel(p, 389, 247), (Pixel{kGreen & 0xFFFFFF, kLabelAlpha}));
    EXPECT_EQ(pixel(p, 390 - wMax - 1, 250), kClear);
    int lightest = 0;
    for (int x = 10; x < 10 + wMin; ++x)
        for (int y = 2; y < 13; ++y)
            lightest = qMax(lightest, qGreen(p.pixel(x, y)));
    EXPECT_GT(lightest, 200); // the text, grey 0.94
    // The offset labels, centred on the bar's middle.
    const int wOffset = labelWidth("minLOffset=66");
    EXPECT_EQ(pixel(p, 200 - wOffset / 2, 68 + 10), (Pixel{kBlue & 0xFFFFFF, kLabelAlpha}));
}

TEST(SmartSplitterDebug, AttachedControlsAreBoxedAndHiddenOnesCrossed) {
    DebugForm form;
    auto* hidden = form.add<FramedPanel>("Hidden", QRect(300, 200, 60, 60));
    hidden->hide();
    attachAtOpen(form.bar, {form.top, form.bottom, hidden});
    form.bar->setDebug(true);
    form.bar->behave(); // lays the controls out and marks them, without clearing
    const QImage p = form.overlay->overlayPicture();
    const Pixel red{kRed & 0xFFFFFF, kLineAlpha};
    EXPECT_EQ(pixel(p, 200, 10), red);  // the top list's box
    EXPECT_EQ(pixel(p, 200, 257), red); // the bottom list's box
    EXPECT_EQ(pixel(p, 300, 230), red);
    EXPECT_EQ(pixel(p, 315, 215), red); // crossed from corner to corner
    EXPECT_EQ(pixel(p, 315, 243), red);
    EXPECT_EQ(pixel(p, 200, 50), kClear); // a visible control is not crossed
}

TEST(SmartSplitterDebug, OnlyTheMarkedAreaShowsAndAPaintAfterAResizeClears) {
    // A vertical bar at 50 whose minimum offset (150) reaches beyond its range (0 to 100): the
    // offset line lies outside every box and is not shown.
    TestForm form(QSize(400, 300));
    auto* bar = form.add<SmartSplitter>("Bar", QRect(50, 10, 8, 280));
    auto* overlay = new CanvasSmartSplitterDebugger(form.window.get());
    bar->setDebug(true);
    bar->setMinLimit(0);
    bar->setMaxLimit(100);
    bar->setMinLimitOffset(150);
    EXPECT_EQ(pixel(overlay->overlayPicture(), 150, 100).rgb, kBlue & 0xFFFFFF);
    QImage img = shown(overlay);
    EXPECT_EQ(pixel(img, 150, 100), kClear);
    EXPECT_EQ(pixel(img, 0, 100).rgb, kGreen & 0xFFFFFF); // the range's left edge

    // The first paint found the size changed from nothing and cleared: the next shows nothing.
    EXPECT_EQ(pixel(shown(overlay), 0, 100), kClear);
    bar->behave(); // marks again, without clearing
    EXPECT_EQ(pixel(shown(overlay), 0, 100).rgb, kGreen & 0xFFFFFF);
    EXPECT_EQ(pixel(shown(overlay), 0, 100).rgb, kGreen & 0xFFFFFF);

    // The overlay follows the window; its next paint still shows the old marks, then clears.
    form.showActive();
    form.window->resize(500, 300);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 500, 300));
    EXPECT_EQ(pixel(shown(overlay), 0, 100).rgb, kGreen & 0xFFFFFF);
    EXPECT_EQ(pixel(shown(overlay), 0, 100), kClear);
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Switching debug mode off hides the marks of every splitter of the window.
    bar->behave();
    bar->setDebug(false);
    EXPECT_FALSE(SmartSplitterInspector{*bar}.debug());
    EXPECT_EQ(pixel(shown(overlay), 0, 100), kClear);
}

TEST(SmartSplitterDebug, ADragMarksTheControlsAtEachStepAndTheReleaseOnlyTheBar) {
    DebugForm form;
    form.showActive();
    form.bar->setDebug(true);
    Drag d(form.bar, {50, 4});
    d.by(0, 20);
    const Pixel red{kRed & 0xFFFFFF, kLineAlpha}, green{kGreen & 0xFFFFFF, kLineAlpha};
    QImage p = form.overlay->overlayPicture();
    EXPECT_EQ(pixel(p, 200, 119), red);    // the top list's bottom edge, where the step put it
    EXPECT_EQ(pixel(p, 200, 120), green);  // the bar's box at its new place
    EXPECT_EQ(pixel(p, 200, 100), kClear); // the step cleared the marks of the press
    d.release();
    p = form.overlay->overlayPicture();
    EXPECT_EQ(pixel(p, 200, 119), kClear);
    EXPECT_EQ(pixel(p, 200, 120), green);
}
