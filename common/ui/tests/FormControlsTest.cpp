#include "common/ui/FormControls.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>

namespace {

// How dark the darkest pixel of a label drawn in black on white is (0 white, 255 black), and
// whether any ink lies in its rightmost `edge` columns.
struct Ink {
    int darkest = 0;
    bool atRightEdge = false;
};

Ink inkOf(FormLabel& label, int edge) {
    QImage img(label.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    label.render(&img);
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int dark = 255 - qGray(img.pixel(x, y));
            ink.darkest = qMax(ink.darkest, dark);
            if (dark > 60 && x >= img.width() - edge) ink.atRightEdge = true;
        }
    return ink;
}

} // namespace

TEST(FormControls, PopupItemsAndSeparators) {
    EXPECT_EQ(popupItems("Date\rCall\r"), QStringList({"Date", "Call"}));
    EXPECT_TRUE(popupItems("").isEmpty());
    QComboBox box;
    fillPopup(&box, popupItems("10m\r6m\r-\r2m"), -1);
    EXPECT_EQ(box.count(), 4);
    EXPECT_EQ(box.itemText(2), ""); // a separator line, which cannot be chosen
    EXPECT_EQ(box.itemText(3), "2m");
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST(FormControls, MonospacedTextsKeepTheColumnsOfTheDesign) {
    // The band header (46 characters) must fit its 330 pixels, the status line its 333.
    for (const char* family : {"Courier", "courier", "Andale Mono"}) {
        const QFont f = formFont(family, 12);
        EXPECT_EQ(f.pixelSize(), 12) << family;
        EXPECT_LE(QFontMetricsF(f).horizontalAdvance(QString(47, 'W')), 333.0) << family;
        EXPECT_LE(QFontMetricsF(f).horizontalAdvance("160 80m 40m 30m 20m 17m 15m 12m 10m  6m  2m 70"), 330.0)
            << family;
    }
}

// A name that is a fontconfig alias, not an installed family, is drawn in the face fontconfig
// resolves it to (as fc-match reports it), the monospaced names too; where fontconfig resolves a
// monospaced name to a proportional face, a monospaced one stands in.
TEST(FormControls, NamedFacesAreDrawnAsFontconfigResolvesThem) {
    for (const char* family : {"Courier", "Helvetica", "Times", "Andale Mono", "Monaco"}) {
        SCOPED_TRACE(family);
        QProcess match;
        match.start(
            QStringLiteral("fc-match"),
            {QStringLiteral("-f"), QStringLiteral("%{family[0]}|%{spacing}"), QString::fromLatin1(family)});
        ASSERT_TRUE(match.waitForFinished(20000)) << "fc-match did not end within 20 s";
        const QStringList resolved = QString::fromUtf8(match.readAllStandardOutput()).split(QLatin1Char('|'));
        ASSERT_EQ(resolved.size(), 2);
        const QFontInfo drawn(formFont(QString::fromLatin1(family), 12));
        QString face = drawn.family();
        if (const qsizetype foundry = face.lastIndexOf(QLatin1String(" [")); foundry > 0)
            face.truncate(foundry);
        const bool monospacedName = QByteArray(family) != "Helvetica" && QByteArray(family) != "Times";
        // fontconfig's spacing 100 is a monospaced face.
        if (!monospacedName || resolved[1] == QLatin1String("100"))
            EXPECT_EQ(face, resolved[0]);
        else
            EXPECT_TRUE(drawn.fixedPitch()) << face.toStdString();
    }
}

TEST(FormControls, LabelsShowTheirWholeCaptionAndLookDisabledWhenDisabled) {
    FormLabel label;
    label.setFont(formFont("", 12));
    label.setTextColour(Qt::black);
    label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A caption wider than its place: its last letter still shows at the right edge.
    const QString caption = QStringLiteral("W") + QString(20, ' ') + QStringLiteral("W");
    const qreal need = QFontMetricsF(label.font()).horizontalAdvance(caption);
    label.resize(int(need * 0.8), 16);
    label.setText(caption);
    EXPECT_TRUE(inkOf(label, 5).atRightEdge);

    label.resize(int(need) + 10, 16);
    const int enabledInk = inkOf(label, 5).darkest;
    EXPECT_GT(enabledInk, 200);
    // Disabled: greyed even though its colour was set for every state.
    label.setEnabled(false);
    EXPECT_LT(inkOf(label, 5).darkest, 160);
}
