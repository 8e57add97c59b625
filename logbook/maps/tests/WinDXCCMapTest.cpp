// The DXCC map on a real log: each kind of search, the QSL choices with their extra rows, band and
// power filters, pins read from the marker layer at their projected pixels.
#include "logbook/maps/tests/MapsTestSupport.h"

#include "common/records/Calculations.h"
#include "common/records/QSO.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Search.h"
#include "logbook/maps/WinDXCCMap.h"

#include <memory>

using namespace maps;

namespace {

// The key serves twice in SetUp: it becomes the start of the callsign, "DL" giving "DL1AB", and it
// selects the country.
struct Qso {
    const char* key;
    const char* band;
    const char* mode;
    const char* power;
    const char* qsl;
    const char* lotw;
};

class WinDXCCMapTest : public MapsTest {
protected:
    void SetUp() override {
        MapsTest::SetUp();
        // The map and pin pictures must be in the data folder before a test opens the window.
        for (const char* name : {"Weltkarte_Mit.jpg", "Weltkarte_Ohne.jpg", "Pin_Blue_Mirror.bmp", "Pin_Red_Mirror.bmp"})
            QFile::copy(QStringLiteral(TALVOR_MAPS_SHARE "/") + QLatin1String(name),
                        Paths::dataFile(QLatin1String(name)));
        const Qso qsos[] = {
            {"DL", "20m", "CW", "High Power", "X", ""},   // paper
            {"SM", "40m", "FT8", "QRP", "", "X"},         // LoTW
            {"JA", "20m", "SSB", "Mid Power", "", ""},    // worked only
            {"ZL", "20m", "PSK31", "QRP", "R", "X"},      // both
        };
        const auto log = DBModul::CreateDBFile(s.xdg.path(QStringLiteral("Log")));
        ASSERT_TRUE(log.has_value());
        std::vector<QSO> list;
        int minute = 0;
        for (const Qso& q : qsos) {
            QSO r;
            r.Callsign = QString::fromLatin1(q.key) + QStringLiteral("1AB");
            r.DateTime = QStringLiteral("2023-05-01 10:%1:00").arg(minute++, 2, 10, QLatin1Char('0'));
            r.Band = QLatin1String(q.band);
            r.Mode = QLatin1String(q.mode);
            r.Power = QLatin1String(q.power);
            r.QSL = QLatin1String(q.qsl);
            r.LotWQSL = QLatin1String(q.lotw);
            r.rstRX = r.rstTX = QStringLiteral("599");
            r.QRG = DXCC::mBandToQRG(r.Band);
            // The country is found by its key and not through the callsign, so the test does not
            // depend on prefix rules.
            r.dxcc = std::make_shared<Country>(DXCC::SearchForDXCC(QLatin1String(q.key)));
            r.SetPrefix();
            list.push_back(r);
        }
        // The log has to be current before the save, which is given only the list.
        DBModul::SetDBase(*log);
        ASSERT_TRUE(DBModul::SaveAllQSOsToLog(list));
    }
    // The entities whose pin the marker layer holds: the pin's tip at the whole-degree pixel.
    static QStringList pinned(const WinDXCCMap* w) {
        QStringList out;
        // Country entries are counted from 1, so the last index is dxcount() itself.
        for (int i = 1; i <= DXCC::dxcount(); ++i) {
            const Country& c = DXCC::DXEntry(i);
            // Entities without a valid locator have no position and can have no pin, such as the
            // fixture's OK/C with its empty one.
            if (!Calculations::CheckLocatorIsValid(c.Locator)) continue;
            // The angles come in radians. The cast cuts towards zero, so -33.9 becomes -33, and
            // the position must be cut the same way as when the pin is drawn, or the tip would be
            // missed.
            const QPoint at = w->Pixel(int(Calculations::GetLat(c.Locator) * 180 / 3.141592653589793),
                                       int(Calculations::GetLong(c.Locator) * 180 / 3.141592653589793));
            // The bounds are checked first because a pixel outside the image must not be read. Any
            // pixel that is not transparent counts as a pin, so the places in the fixture must lie
            // far enough apart that no pin covers the tip of another.
            if (w->p2.rect().contains(at) && qAlpha(w->p2.pixel(at)) != 0) out << c.DXCC;
        }
        return out;
    }
};

} // namespace

TEST_F(WinDXCCMapTest, KindsAndFilters) {
    // The range spans all dates that can be written with four-digit years, so the filter excludes
    // nothing by time.
    DBModul::SearchFilter all;
    all.from = QStringLiteral("0000-01-01 00:00:00");
    all.to = QStringLiteral("9999-12-31 23:59:59");
    // This checks the log and the search without the window, so a failure further down points to
    // the window. The keys come back in alphabetical order, whereas pinned() follows the country
    // list.
    ASSERT_EQ(DBModul::RunDXCCSearch(DBModul::DXCCKind::Worked, DBModul::QSLKind::Either, all).keys,
              (QStringList{"DL", "JA", "SM", "ZL"}));
    WinDXCCMap* w = WinDXCCMap::Show();
    ASSERT_TRUE(w);
    WindowDriver d(w);
    EXPECT_FALSE(w->PopQSL->isEnabled());
    EXPECT_EQ(pinned(w), (QStringList{"DL", "SM", "JA", "ZL"})); // the first search runs at opening
    struct Case {
        const char* show;
        const char* qsl;
        const char* band;
        const char* power;
        QStringList pins;
    };
    // VK is the one entity with a locator and no contact, so it alone is "Not worked". ZL is
    // confirmed both ways and therefore appears under "Either" but under neither of the "only"
    // choices. On 20m with QRP only ZL remains, as the QRP contact with SM was on 40m.
    const Case cases[] = {
        {"Confirmed", "Either", "All", "All", {"DL", "SM", "ZL"}},
        {"Confirmed", "Paper only", "All", "All", {"DL"}},
        {"Confirmed", "LotW only", "All", "All", {"SM"}},
        {"Confirmed", "eQSL", "All", "All", {}},
        {"Not worked", "Either", "All", "All", {"VK"}},
        {"Not confirmed", "Either", "All", "All", {"VK", "JA"}},
        {"Wkd but not cfd", "Either", "All", "All", {"JA"}},
        {"Worked DXCCs", "Either", "20m", "All", {"DL", "JA", "ZL"}},
        {"Worked DXCCs", "Either", "20m", "QRP", {"ZL"}},
        {"Worked DXCCs", "Either", "All", "High", {"DL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.show) + " " + c.qsl + " " + c.band + " " + c.power);
        // The kind of search is chosen first because it decides whether the QSL pop-up is enabled
        // and which rows it has.
        ASSERT_TRUE(d.select("PopSearchfor", QLatin1String(c.show)));
        if (w->PopQSL->isEnabled()) {
            ASSERT_TRUE(d.select("PopQSL", QLatin1String(c.qsl)));
        }
        ASSERT_TRUE(d.select("PopBand", QLatin1String(c.band)));
        ASSERT_TRUE(d.select("PopPower", QLatin1String(c.power)));
        // Both lists are sorted because the order of the pins follows the country list and says
        // nothing about the search.
        QStringList got = pinned(w), want = c.pins;
        got.sort();
        want.sort();
        EXPECT_EQ(got, want);
    }
    // The extra QSL rows belong to "Confirmed" alone.
    ASSERT_TRUE(d.select("PopSearchfor", "Confirmed"));
    EXPECT_EQ(w->PopQSL->count(), 6);
    // Choosing "Confirmed" a second time must not append the extra rows again, so the count stays
    // at 6.
    ASSERT_TRUE(d.select("PopSearchfor", "Confirmed"));
    EXPECT_EQ(w->PopQSL->count(), 6);
    ASSERT_TRUE(d.select("PopQSL", "LotW only"));
    ASSERT_TRUE(d.select("PopSearchfor", "Not confirmed"));
    EXPECT_EQ(w->PopQSL->count(), 4);
    // The row chosen under "Confirmed" does not carry over: with four rows left, the selection is
    // back at the first.
    EXPECT_EQ(w->PopQSL->currentIndex(), 0);
    EXPECT_TRUE(w->PopQSL->isEnabled());
    ASSERT_TRUE(d.select("PopSearchfor", "Worked DXCCs"));
    EXPECT_FALSE(w->PopQSL->isEnabled());

    // The strip under the map is 60 pixels; a resize rebuilds map and pins.
    const int before = w->p.width();
    w->resize(700, 520);
    // The map is rebuilt some time after the resize, so the test waits for a new width before it
    // looks at the layout and the pins.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->p.width() != before; }, 3000));
    EXPECT_EQ(w->centralWidget()->height() - w->CanMap->height(), 60);
    EXPECT_FALSE(pinned(w).isEmpty());
}
