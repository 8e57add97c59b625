// Builds the world-map pictures of the gray-line and DXCC maps from Debian's xplanet-images
// (earth.jpg, an equirectangular picture of the whole earth): the two Mercator maps
// Weltkarte_Mit.jpg (with the 20 x 10 degree field grid) and Weltkarte_Ohne.jpg (without), the
// sun symbol sun.bmp and the four map pins, into the output folder.
//
//   make_worldmap --earth /usr/share/xplanet/images/earth.jpg --out <folder>
//
// The maps' geometry is the one the map windows project with: 3272 x 2141 pixels, longitude 0 at
// x 1541, the equator at y 1244, 3136/345 pixels per degree of longitude (79.5 N to 69.7 S).
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr int kWidth = 3272, kHeight = 2141;
constexpr double kCentreX = 1541, kCentreY = 1244, kPixelPerDegree = 9.089855072463768;
const double kRadius = kPixelPerDegree * 180 / std::numbers::pi;

[[noreturn]] void fail(const QString& text) {
    std::fprintf(stderr, "make_worldmap: %s\n", qPrintable(text));
    std::exit(1);
}

double longitudeOf(double x) {
    double lon = (x - kCentreX) / kPixelPerDegree;
    if (lon < -180) lon += 360;
    if (lon > 180) lon -= 360;
    return lon;
}

double latitudeOf(double y) {
    return (2 * std::atan(std::exp((kCentreY - y) / kRadius)) - std::numbers::pi / 2) * 180 / std::numbers::pi;
}

// The source picture's colour at a longitude and latitude, bilinear between its pixels.
QRgb sample(const QImage& earth, double lon, double lat) {
    const double fx = (lon + 180) / 360 * earth.width() - 0.5;
    const double fy = (90 - lat) / 180 * earth.height() - 0.5;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const double ax = fx - x0, ay = fy - y0;
    const auto at = [&earth](int x, int y) {
        x = (x % earth.width() + earth.width()) % earth.width();
        y = std::clamp(y, 0, earth.height() - 1);
        return earth.pixel(x, y);
    };
    const QRgb c00 = at(x0, y0), c10 = at(x0 + 1, y0), c01 = at(x0, y0 + 1), c11 = at(x0 + 1, y0 + 1);
    const auto mix = [&](int (*channel)(QRgb)) {
        const double top = channel(c00) * (1 - ax) + channel(c10) * ax;
        const double bottom = channel(c01) * (1 - ax) + channel(c11) * ax;
        return int(std::lround(top * (1 - ay) + bottom * ay));
    };
    return qRgb(mix(qRed), mix(qGreen), mix(qBlue));
}

// The dark sea of the satellite picture is lifted, so the darkest night step of the maps (0.4)
// still shows the coasts.
int lifted(int v) {
    return 56 + v * (255 - 56) / 255;
}

QImage mercator(const QImage& earth) {
    QImage map(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        const double lat = latitudeOf(y);
        auto* line = reinterpret_cast<QRgb*>(map.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const QRgb c = sample(earth, longitudeOf(x), lat);
            line[x] = qRgb(lifted(qRed(c)), lifted(qGreen(c)), lifted(qBlue(c)));
        }
    }
    return map;
}

// The Maidenhead fields: a line every 20 degrees of longitude and every 10 degrees of latitude.
void drawGrid(QImage& map) {
    QPainter p(&map);
    // Three pixels wide at full size, so the lines survive the scaling down to a window.
    p.setPen(QPen(QColor(255, 255, 255, 140), 3));
    for (int lon = -180; lon <= 180; lon += 20)
        for (const double shift : {0.0, 360.0}) {
            const double x = kCentreX + (lon + shift) * kPixelPerDegree;
            if (x >= 0 && x < kWidth) p.drawLine(QPointF(x, 0), QPointF(x, kHeight - 1));
        }
    for (int lat = -80; lat <= 80; lat += 10) {
        const double y = kCentreY - std::log(std::tan((lat / 180.0 * std::numbers::pi) / 2 + std::numbers::pi / 4)) * kRadius;
        if (y >= 0 && y < kHeight) p.drawLine(QPointF(0, y), QPointF(kWidth - 1, y));
    }
}

QImage sun() {
    QImage s(16, 16, QImage::Format_RGB32);
    s.fill(Qt::white);
    QPainter p(&s);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(200, 120, 0));
    p.setBrush(QColor(255, 220, 0));
    p.drawEllipse(QRect(3, 3, 9, 9));
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        p.drawLine(QPointF(7.5 + 6 * std::cos(a), 7.5 + 6 * std::sin(a)), QPointF(7.5 + 7.5 * std::cos(a), 7.5 + 7.5 * std::sin(a)));
    }
    return s;
}

// A pin: a needle from its tip up to a round head, on white (the maps draw white as nothing). The
// plain pin leans left of its tip, the mirrored one right.
QImage pin(QColor head, QPoint tip, bool mirrored) {
    QImage s(22, 22, QImage::Format_RGB32);
    s.fill(Qt::white);
    QPainter p(&s);
    const QPoint top = mirrored ? tip + QPoint(10, -11) : tip + QPoint(-10, -11);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(tip, top);
    p.setPen(head.darker(160));
    p.setBrush(head);
    p.drawEllipse(QRect(top - QPoint(4, 4), QSize(8, 8)));
    p.end();
    s.setPixel(tip, qRgb(0, 0, 0));
    return s;
}

void save(const QImage& image, const QString& path, const char* format, int quality = -1) {
    if (!image.save(path, format, quality)) fail(QStringLiteral("cannot write %1").arg(path));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser args;
    args.addOption({QStringLiteral("earth"), QStringLiteral("equirectangular earth picture"), QStringLiteral("file")});
    args.addOption({QStringLiteral("out"), QStringLiteral("output folder"), QStringLiteral("folder")});
    args.process(app);
    const QString out = args.value(QStringLiteral("out"));
    if (out.isEmpty()) fail(QStringLiteral("no output folder (--out)"));
    QImage earth(args.value(QStringLiteral("earth")));
    if (earth.isNull()) fail(QStringLiteral("cannot read the earth picture %1").arg(args.value(QStringLiteral("earth"))));
    earth = earth.convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(out);

    QImage ohne = mercator(earth);
    save(ohne, out + QStringLiteral("/Weltkarte_Ohne.jpg"), "JPG", 90);
    drawGrid(ohne);
    save(ohne, out + QStringLiteral("/Weltkarte_Mit.jpg"), "JPG", 90);
    save(sun(), out + QStringLiteral("/sun.bmp"), "BMP");
    // The tips: where the maps put the station's pixel (the pins' top-left lies at the station's
    // pixel less these offsets).
    save(pin(QColor(40, 90, 230), {16, 15}, false), out + QStringLiteral("/Pin_Blue.bmp"), "BMP");
    save(pin(QColor(40, 90, 230), {0, 15}, true), out + QStringLiteral("/Pin_Blue_Mirror.bmp"), "BMP");
    save(pin(QColor(230, 30, 30), {14, 17}, false), out + QStringLiteral("/Pin_Red.bmp"), "BMP");
    save(pin(QColor(230, 30, 30), {0, 17}, true), out + QStringLiteral("/Pin_Red_Mirror.bmp"), "BMP");
    std::printf("world maps %dx%d written to %s\n", kWidth, kHeight, qPrintable(out));
    return 0;
}
