// The splitter's looks, pixel by pixel: the automatic grip, bars and dimples in the normal and the
// dimmed state, the drag outline, concealing, and the resize cursor.
#include "logbook/widgets/tests/SplitterTestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>

#include <functional>

namespace {

int level(double v) {
    return qBound(0, qRound(v * 255), 255);
}

// What the bar paints over white.
QImage drawn(SmartSplitter* bar) {
    QImage img(bar->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    bar->render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
}

// A picture of the bar's size, white but for the pixels set.
struct Expected {
    QImage img;
    explicit Expected(QSize size)
        : img(size, QImage::Format_RGB32) {
        img.fill(Qt::white);
    }
    void set(int x, int y, double v) {
        if (img.valid(x, y)) img.setPixel(x, y, qRgb(level(v), level(v), level(v)));
    }
    void line(int x1, int y1, int x2, int y2, double v) {
        for (int x = qMin(x1, x2); x <= qMax(x1, x2); ++x)
            for (int y = qMin(y1, y2); y <= qMax(y1, y2); ++y)
                set(x, y, v);
    }
};

// The first differing pixel, for a readable failure.
std::string difference(const QImage& got, const QImage& want) {
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": got grey " +
                       std::to_string(qRed(got.pixel(x, y))) + ", want " +
                       std::to_string(qRed(want.pixel(x, y)));
    return {};
}

const double kLight = 0.75, kMedium = 0.62, kDark = 0.55;
const double kLightDim = 0.87, kMediumDim = 0.82, kDarkDim = 0.7;

const int kDimple[5][5] = {{-1, 49, 9, 48, -1},
                           {48, 2, 22, 29, 56},
                           {11, 37, 64, 75, 65},
                           {57, 64, 100, 100, 83},
                           {-1, 75, 96, 84, -1}};
const int kDimpleDim[5][5] = {{-1, 62, 42, 62, -1},
                              {61, 38, 48, 51, 65},
                              {44, 57, 71, 76, 72},
                              {67, 70, 88, 89, 80},
                              {-1, 77, 87, 81, -1}};

void smallBar(Expected& e, bool vertical, int x, int y, double dark) {
    if (vertical)
        e.line(x, y - 5, x, y + 5, dark);
    else
        e.line(x - 5, y, x + 5, y, dark);
}

void largeBar(Expected& e, bool vertical, int x, int y, double light, double medium) {
    if (vertical) {
        e.line(x, y - 9, x, y + 9, light);
        e.line(x - 1, y - 9, x - 1, y + 9, medium);
        e.line(x - 1, y - 9, x, y - 9, medium);
        e.line(x - 1, y + 9, x, y + 9, medium);
    } else {
        e.line(x - 9, y, x + 9, y, light);
        e.line(x - 9, y - 1, x + 9, y - 1, medium);
        e.line(x - 9, y - 1, x - 9, y, medium);
        e.line(x + 9, y - 1, x + 9, y, medium);
    }
}

void largeDimple(Expected& e, int x, int y, const int (&table)[5][5]) {
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c)
            if (table[r - 1][c - 1] >= 0) e.set(x + c - 3, y + r - 3, table[r - 1][c - 1] / 100.0 * 1.1);
}

void smallDimple(Expected& e, int x, int y, double o) {
    e.line(x - 1, y - 1, x + 1, y + 1, o + 0.80);
    e.set(x - 1, y, o + 0.44);
    e.set(x, y - 1, o + 0.44);
    e.set(x, y + 1, o + 0.60);
    e.set(x + 1, y, o + 0.60);
    e.set(x, y, o + 0.30);
}

// A bar of the given size alone in an active window.
struct PaintForm : TestForm {
    SmartSplitter* bar;
    explicit PaintForm(QSize barSize)
        : TestForm(QSize(500, 400)) {
        bar = add<SmartSplitter>("Bar", QRect(QPoint(50, 50), barSize));
    }
};

} // namespace

TEST(SmartSplitterPaint, TheAutomaticGripFollowsTheBarsSize) {
    const struct {
        QSize size;
        int count;
        bool large;
        std::vector<int> offsets; // across the bar from its centre
    } cases[] = {
        {{13, 121}, 2, true, {-1, 2}},     {{12, 121}, 3, false, {-2, 0, 2}}, {{9, 121}, 2, false, {-1, 1}},
        {{13, 120}, 3, false, {-2, 0, 2}}, {{380, 10}, 3, false, {-2, 0, 2}}, {{380, 8}, 2, false, {-1, 1}},
        {{360, 5}, 2, false, {-1, 1}},     {{121, 13}, 2, true, {-1, 2}},
    };
    for (const auto& c : cases) {
        PaintForm form(c.size);
        form.showActive();
        SmartSplitter* bar = form.bar;
        const std::string what = std::to_string(c.size.width()) + "x" + std::to_string(c.size.height());
        EXPECT_FALSE(bar->handleDimple) << what;
        EXPECT_EQ(bar->handleCount, c.count) << what;
        EXPECT_EQ(bar->handleLarge, c.large) << what;
        const bool vertical = c.size.width() < c.size.height();
        const int cx = c.size.width() / 2, cy = c.size.height() / 2;
        Expected e(c.size);
        for (const int k : c.offsets) {
            const int x = vertical ? cx + k : cx, y = vertical ? cy : cy + k;
            if (c.large)
                largeBar(e, vertical, x, y, kLight, kMedium);
            else
                smallBar(e, vertical, x, y, kDark);
        }
        EXPECT_EQ(difference(drawn(bar), e.img), "") << what;
    }
}

TEST(SmartSplitterPaint, DimplesArePaintedFromTheirGreyTables) {
    for (const bool large : {true, false})
        for (const bool vertical : {true, false}) {
            PaintForm form(vertical ? QSize(8, 60) : QSize(60, 8));
            form.showActive();
            form.bar->setHandleType(large ? 4 : 3);
            const int cx = form.bar->width() / 2, cy = form.bar->height() / 2;
            Expected e(form.bar->size());
            if (large) {
                largeDimple(e, cx, cy, kDimple);
            } else {
                // Three dimples 6 apart along the bar.
                for (const int k : {-6, 0, 6})
                    smallDimple(e, vertical ? cx : cx - k, vertical ? cy - k : cy, 0.0);
            }
            EXPECT_EQ(difference(drawn(form.bar), e.img), "")
                << "large " << large << " vertical " << vertical;
        }
}

TEST(SmartSplitterPaint, ADisabledBarOrAnInactiveWindowDimsTheGrip) {
    // state: 0 disabled in the active window, 1 enabled in an inactive window.
    for (const int state : {0, 1})
        for (const int type : {2, 1, 4, 3}) {
            PaintForm form(QSize(380, 14));
            form.showActive();
            QWidget other;
            if (state == 0) {
                form.bar->setEnabled(false);
            } else {
                other.show();
                other.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
                ASSERT_FALSE(form.bar->isActiveWindow());
            }
            form.bar->setHandleType(type);
            const int cx = 190, cy = 7;
            Expected e(form.bar->size());
            switch (type) {
            case 2:
                for (const int k : {-1, 2})
                    largeBar(e, false, cx, cy + k, kLightDim, kMediumDim);
                break;
            case 1:
                for (const int k : {-2, 0, 2})
                    smallBar(e, false, cx, cy + k, kDarkDim);
                break;
            case 4:
                largeDimple(e, cx, cy, kDimpleDim);
                break;
            case 3:
                // Small dimples lighten only in an inactive window; a disabled bar keeps them.
                for (const int k : {-6, 0, 6})
                    smallDimple(e, cx - k, cy, state == 1 ? 0.2 : 0.0);
                break;
            }
            EXPECT_EQ(difference(drawn(form.bar), e.img), "") << "state " << state << " type " << type;
        }
}

TEST(SmartSplitterPaint, UnknownHandleTypesAndConcealedBarsDrawNothing) {
    PaintForm form(QSize(380, 10));
    form.showActive();
    SmartSplitter* bar = form.bar;
    bar->setHandleType(4);
    bar->setHandleType(7);
    EXPECT_TRUE(bar->handleDimple);
    EXPECT_TRUE(bar->handleLarge);
    EXPECT_EQ(bar->handleCount, 0);
    const Expected blank(bar->size());
    EXPECT_EQ(difference(drawn(bar), blank.img), "");

    // A concealed bar draws no grip, but the window still paints its own part over it.
    bar->setHandleType(1);
    bar->setConceal(true);
    QObject::connect(bar, &SmartSplitter::Paint, [](QPainter& g) { g.fillRect(2, 3, 1, 1, Qt::black); });
    Expected windowsPart(bar->size());
    windowsPart.set(2, 3, 0.0);
    EXPECT_EQ(difference(drawn(bar), windowsPart.img), "");
}

TEST(SmartSplitterPaint, ADragWithoutLiveDragOutlinesTheBar) {
    PaintForm form(QSize(380, 10));
    form.bar->DisableLiveDrag = true;
    form.showActive();
    Drag d(form.bar, {30, 3});
    const QImage img = drawn(form.bar);
    const QRgb medium = qRgb(level(kMedium), level(kMedium), level(kMedium));
    for (const QPoint p :
         {QPoint(0, 0), QPoint(379, 0), QPoint(0, 9), QPoint(379, 9), QPoint(100, 0), QPoint(0, 5)})
        EXPECT_EQ(img.pixel(p), medium) << p.x() << "," << p.y();
    EXPECT_EQ(img.pixel(100, 5), form.bar->palette().color(form.bar->backgroundRole()).rgb());
    EXPECT_EQ(qRed(img.pixel(190, 5)), level(kDark)); // the grip over it
    d.release();
    EXPECT_EQ(drawn(form.bar).pixel(0, 0), qRgb(255, 255, 255));
}

TEST(SmartSplitterPaint, TheCursorShowsTheDirectionOfMovement) {
    const struct {
        QSize size;
        std::function<void(SmartSplitter*)> change;
        bool hasCursor;
        Qt::CursorShape shape;
    } cases[] = {
        {{8, 200}, nullptr, true, Qt::SplitHCursor},
        {{200, 8}, nullptr, true, Qt::SplitVCursor},
        {{200, 8}, [](SmartSplitter* b) { b->setConceal(true); }, false, Qt::ArrowCursor},
        {{200, 8}, [](SmartSplitter* b) { b->setEnabled(false); }, false, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        PaintForm form(c.size);
        form.showActive();
        if (c.change) c.change(form.bar);
        QSignalSpy entered(form.bar, &SmartSplitter::MouseEnter);
        QEnterEvent enter(QPointF(3, 3), QPointF(53, 53), QPointF(53, 53));
        QApplication::sendEvent(form.bar, &enter);
        EXPECT_EQ(entered.count(), 1);
        EXPECT_EQ(form.bar->testAttribute(Qt::WA_SetCursor), c.hasCursor);
        if (c.hasCursor) {
            EXPECT_EQ(form.bar->cursor().shape(), c.shape);
        }
    }
}
