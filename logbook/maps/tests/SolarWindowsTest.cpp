// The solar-data windows against a local web server standing in for the image service: the pages
// they build, the images the view asks for, a click on the banner, the reloads, the picture choice
// and what the windows store.
#include "logbook/maps/tests/MapsTestSupport.h"

#include "common/prefs/plist.h"
#include "logbook/maps/SolarPage.h"
#include "logbook/maps/WinSunData.h"
#include "logbook/maps/WinSunDataPic.h"
#include "logbook/maps/WinSunDataVHF.h"
#include "logbook/widgets/HTMLViewer.h"
#include "testing/LocalHttpServer.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>

using namespace maps;

TEST(SolarPage, HostsAndPages) {
    for (const auto& [host, ok] : {std::pair{"www.hamqsl.com", true}, {"127.0.0.1:8080", true}, {"a", true},
                                   {"", false}, {"host/solar.php?x=1", false}, {"http://host", false},
                                   {"ho\"st", false}, {"host:port", false}, {"-host", false}, {"host name", false}})
        EXPECT_EQ(SolarPage::ValidHost(QLatin1String(host)), ok) << host;
    EXPECT_EQ(SolarPage::ColourText(QColor(0, 8, 9)), QStringLiteral("#000809"));
    EXPECT_EQ(SolarPage::ColourText(QColor(204, 204, 153)), QStringLiteral("#CCCC99"));
    EXPECT_EQ(SolarPage::Page("#000000", "X"),
              QStringLiteral("<html>\n<body bgcolor=\"#000000\">\n<center>X</center>\n</body>\n</html>\n"));
}

namespace {

QByteArray png(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(255, 160, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class SolarWindowsTest : public MapsTest {
protected:
    LocalHttpServer server;
    QString host;

    void SetUp() override {
        MapsTest::SetUp();
        ASSERT_TRUE(server.isListening());
        LocalHttpServer::Reply picture;
        picture.body = png(300, 60);
        picture.contentType = "image/png";
        server.setFallback([picture](const LocalHttpServer::Request&) { return picture; });
        host = QStringLiteral("127.0.0.1:%1").arg(server.port());
        app->SolarBannerHost = host;
    }
    // The requests for a path, with their queries as they came.
    QStringList asked(const QString& path) const {
        QStringList out;
        for (const LocalHttpServer::Request& r : server.requests())
            if (r.path == path) out << QString::fromLatin1(r.rawQuery);
        return out;
    }
};

} // namespace

// The HF page on the web views' colour, its image fetched with the fixed query; a click on the
// banner goes to the browser once and the banner stays; the focus returns to the last entry field.
TEST_F(SolarWindowsTest, HFBanner) {
    app->HTMLBGColour = QColor(0, 8, 9);
    // The entry field that last had the focus, in another window whose focus is elsewhere now.
    QWidget entry;
    auto* field = new QLineEdit(&entry);
    auto* other = new QLineEdit(&entry);
    other->move(0, 30);
    entry.show();
    other->setFocus();
    ASSERT_EQ(entry.focusWidget(), other);
    app->ActiveField = field;
    WinSunData* w = WinSunData::Show();
    ASSERT_TRUE(w);
    EXPECT_TRUE(app->WinSunIsOpen);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !asked("/solar101sc.php").isEmpty(); }, 5000));
    EXPECT_EQ(asked("/solar101sc.php"), QStringList{"bgcolor=orange&back=transparent"});
    const QString anchor = QStringLiteral("<a href=\"http://%1/solar.html\" title=\"Click to add Solar-Terrestrial Data "
                                          "to your website!\"><img src=\"http://%1/solar101sc.php?bgcolor=orange&back="
                                          "transparent\"></a>")
                               .arg(host);
    EXPECT_EQ(w->HTMLView->shownText(), SolarPage::Page("#000809", anchor));
    EXPECT_EQ(w->TimerReload->interval(), 660000);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->CancelFlag; }, 5000));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return entry.focusWidget() == field; }, 3000));

    // A click on the banner.
    s.actions.clear();
    server.clearRequests();
    // The banner (300 x 60) sits centred at the top of the view.
    QWidget* view = w->HTMLView->viewport();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->HTMLView->document()->size().height() > 60; }, 5000));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() / 2, 30));
    ASSERT_EQ(s.actions.launches.size(), 1);
    EXPECT_EQ(s.actions.launches[0].program, QStringLiteral("http://%1/solar.html").arg(host));
    EXPECT_EQ(w->HTMLView->shownText(), SolarPage::Page("#000809", anchor));
    EXPECT_TRUE(asked("/solar.html").isEmpty());

    EXPECT_TRUE(w->menuAction(QStringLiteral("WindowsClose"), 0));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinSunData::instance() == nullptr; }, 2000));
    EXPECT_FALSE(app->WinSunIsOpen);
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    EXPECT_TRUE(p.root->Exists(QStringLiteral("WinSunData")));
}

// A host setting that is not a plain host builds no page.
TEST_F(SolarWindowsTest, NoPageForAnOddHost) {
    app->SolarBannerHost = QStringLiteral("evil.test/x.php?a=");
    WinSunData* w = WinSunData::Show();
    ASSERT_TRUE(w);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->TimerReload->interval() == 660000; }, 3000));
    EXPECT_EQ(w->HTMLView->shownText(), QStringLiteral("Test"));
}

// The VHF banner on black in the chosen variant; a variant chosen while the window is open shows
// at once.
TEST_F(SolarWindowsTest, VHFVariants) {
    app->menuAction(QStringLiteral("Menu_SolarTerrestrialDataVHFTromso"), -1);
    WinSunDataVHF* w = WinSunDataVHF::instance();
    ASSERT_TRUE(w);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !asked("/solar101vhf.php").isEmpty(); }, 5000));
    EXPECT_EQ(asked("/solar101vhf.php"), QStringList{"kindex=tromso"});
    EXPECT_TRUE(w->HTMLView->shownText().contains(QStringLiteral("bgcolor=\"#000000\"")));
    app->menuAction(QStringLiteral("Menu_SolarTerrestrialDataVHFDombas"), -1);
    EXPECT_EQ(WinSunDataVHF::instance(), w);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return asked("/solar101vhf.php").contains("kindex=dombas"); }, 3000));
}

// The stored picture is asked for, another choice is asked for at once, closing stores the choice;
// the height is always 174 and a stored row the pop-up lacks selects the first.
TEST_F(SolarWindowsTest, SunPicture) {
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetInteger(QStringLiteral("SunPicture"), 8);
        p.Save();
    }
    WinSunDataPic* w = WinSunDataPic::Show();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->centralWidget()->height(), 174);
    EXPECT_EQ(w->PopSunPic->count(), 12);
    EXPECT_EQ(w->PopSunPic->itemText(0), QStringLiteral("mdi\t\t(Orange)"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !asked("/solar101pic.php").isEmpty(); }, 5000));
    EXPECT_EQ(asked("/solar101pic.php"), QStringList{"image=corona"});
    EXPECT_TRUE(w->HTMLView->shownText().contains(QStringLiteral("bgcolor=\"#000000\"")));
    ASSERT_TRUE(WindowDriver(w).select("PopSunPic", "eit171\t(Blue)"));
    EXPECT_EQ(w->ImageType, QStringLiteral("eit171"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return asked("/solar101pic.php").contains("image=eit171"); }, 3000));
    EXPECT_EQ(w->TimerReload->interval(), 660000);
    EXPECT_TRUE(w->menuAction(QStringLiteral("WindowsClose"), 0));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinSunDataPic::instance() == nullptr; }, 2000));
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        EXPECT_EQ(p.root->GetInteger(QStringLiteral("SunPicture"), -1), 1);
        p.root->SetInteger(QStringLiteral("SunPicture"), 40);
        p.Save();
    }
    w = WinSunDataPic::Show();
    EXPECT_EQ(w->PopSunPic->currentIndex(), 0);
    EXPECT_EQ(w->ImageType, QStringLiteral("mdi"));
}
