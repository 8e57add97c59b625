// The gray-line slot table: overlaps of twilight windows, a place's slots, the slot texts and the
// current-slot test, and the window over the fixture country data.
#include "logbook/maps/tests/MapsTestSupport.h"

#include "common/prefs/plist.h"
#include "common/records/Calculations.h"
#include "common/ui/FormList.h"
#include "logbook/maps/GrayLine.h"
#include "logbook/maps/OwnStation.h"
#include "logbook/maps/SunTexts.h"
#include "logbook/maps/WinGrayLineSlot.h"

using namespace maps;
using GrayLine::Span;

TEST(GrayLineSlots, Overlaps) {
    struct Case {
        Span r, w;
        std::optional<Span> slot;
    };
    const Case cases[] = {
        {{5, 6}, {6, 7}, Span{6, 6}},       // touching at the reference's end
        {{5, 6}, {4, 5}, Span{5, 5}},       // touching at its start
        {{5, 6}, {4, 7}, Span{5, 6}},       // the reference inside the place's window
        {{4, 7}, {5, 6}, Span{5, 6}},       // the place's window inside the reference
        {{5, 7}, {6, 8}, Span{6, 7}},
        {{5, 6}, {7, 8}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = GrayLine::Overlap(c.r, c.w);
        EXPECT_EQ(got.has_value(), c.slot.has_value()) << c.r.from << "-" << c.r.to << " / " << c.w.from;
        if (got && c.slot) {
            EXPECT_EQ(*got, *c.slot);
        }
    }
}

TEST(GrayLineSlots, PlaceSlotsByCase) {
    const GrayLine::ReferenceWindows ref{{4.5, 5.0}, {20.0, 20.5}};
    struct Case {
        const char* what;
        GrayLine::Times place;
        std::optional<Span> morning, evening;
        bool row;
    };
    const Case cases[] = {
        {"both windows", {"5.2", "20.1", "4.8", "20.9"}, Span{4.8, 5.0}, Span{20.1, 20.5}, true},
        // The reference morning meets the place's morning and evening windows: the morning one wins.
        {"morning first", {"5.0", "3.0", "4.0", "4.7"}, Span{4.5, 5.0}, std::nullopt, true},
        {"evening only", {"9.0", "20.3", "8.0", "21.0"}, std::nullopt, Span{20.3, 20.5}, true},
        {"night in twilight (B)", {"2.0", "20.2", "++++", "++++"}, std::nullopt, Span{20.2, 20.5}, true},
        {"twilight without sun (C)", {"----", "----", "4.9", "20.2"}, Span{4.9, 5.0}, Span{20.0, 20.2}, true},
        {"twilight all day (D)", {"----", "----", "++++", "++++"}, Span{4.5, 5.0}, Span{20.0, 20.5}, true},
        {"midnight sun", {"++++", "++++", "++++", "++++"}, std::nullopt, std::nullopt, false},
        {"no twilight", {"----", "----", "----", "----"}, std::nullopt, std::nullopt, false},
        {"no overlap", {"8.0", "16.0", "7.5", "16.5"}, std::nullopt, std::nullopt, false},
        {"no locator", {"", "", "", ""}, std::nullopt, std::nullopt, false},
        // Across the date line: the place's evening of the previous UTC day.
        {"date line", {"12.0", "28.6", "11.5", "29.2"}, Span{4.6, 5.0}, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = GrayLine::PlaceSlots(c.place, ref);
        ASSERT_EQ(got.has_value(), c.row);
        if (!got) continue;
        EXPECT_EQ(got->morning.has_value(), c.morning.has_value());
        if (got->morning && c.morning) {
            EXPECT_NEAR(got->morning->from, c.morning->from, 1e-9);
            EXPECT_NEAR(got->morning->to, c.morning->to, 1e-9);
        }
        EXPECT_EQ(got->evening.has_value(), c.evening.has_value());
        if (got->evening && c.evening) {
            EXPECT_NEAR(got->evening->from, c.evening->from, 1e-9);
            EXPECT_NEAR(got->evening->to, c.evening->to, 1e-9);
        }
    }
    // A reference whose night stays in twilight; one without sunrise gives no windows.
    const auto light = GrayLine::Reference(2.0, 9999, 22.0, 9999);
    ASSERT_TRUE(light);
    EXPECT_EQ(light->morning, (Span{-2.0, 2.0}));
    EXPECT_EQ(light->evening, (Span{22.0, 26.0}));
    EXPECT_FALSE(GrayLine::Reference(-9999, -9999, -9999, -9999));
    EXPECT_FALSE(GrayLine::Reference(9999, 9999, 9999, 9999));
}

TEST(GrayLineSlots, TextsAndTheCurrentSlot) {
    EXPECT_EQ(GrayLine::SlotText({24.5, 25.0}), QStringLiteral("0030z-0100z"));
    EXPECT_EQ(GrayLine::SlotText({-1.25, 0.5}), QStringLiteral("2245z-0030z"));
    for (const auto& [slot, time, in] :
         {std::tuple{"0530z-0600z", "0530z", true}, {"0530z-0600z", "0600z", true}, {"0530z-0600z", "0601z", false},
          {"0530z-0600z", "0529z", false}, {"", "0530z", false}, {"2330z-0030z", "2345z", true},
          {"2330z-0030z", "0015z", true}, {"2330z-0030z", "0030z", true}, {"2330z-0030z", "1200z", false}})
        EXPECT_EQ(GrayLine::InSlot(QLatin1String(slot), QLatin1String(time)), in) << slot << " " << time;
}

namespace {

class WinGrayLineSlotTest : public MapsTest {
protected:
    // The rows the slot computation gives for the window's work list.
    static QStringList expected(const WinGrayLineSlot* w) {
        const QDateTime date = SunTexts::ChosenDate(OwnStation::current().UtcNow(), w->PopMonth->currentIndex() + 1,
                                                    w->PopDay->currentIndex() + 1);
        const QString loc = w->locator;
        const auto ref = GrayLine::Reference(Calculations::CalcSunRise2(loc, date, -0.8333333333),
                                             Calculations::CalcSunRise2(loc, date, w->TwilightHoehe),
                                             Calculations::CalcSunSet2(loc, date, -0.8333333333),
                                             Calculations::CalcSunSet2(loc, date, w->TwilightHoehe));
        QStringList out;
        for (int r = 0; r < w->List->rowCount(); ++r) {
            if (w->List->cell(r, 6).toDouble() < w->MinDistance()) continue;
            const auto s = GrayLine::PlaceSlots(
                {w->List->cell(r, 7), w->List->cell(r, 8), w->List->cell(r, 9), w->List->cell(r, 10)}, *ref);
            if (!s) continue;
            out << w->List->cell(r, 1) + QLatin1Char('|') + (s->morning ? GrayLine::SlotText(*s->morning) : QString()) +
                       QLatin1Char('|') + (s->evening ? GrayLine::SlotText(*s->evening) : QString());
        }
        return out;
    }
    static QStringList shown(const WinGrayLineSlot* w) {
        QStringList out;
        for (int r = 0; r < w->ListGrayline->rowCount(); ++r)
            out << w->ListGrayline->cell(r, 1) + QLatin1Char('|') + w->ListGrayline->cell(r, 4) + QLatin1Char('|') +
                       w->ListGrayline->cell(r, 5);
        return out;
    }
};

} // namespace

// The table at opening (the stored minimum distance), every minimum distance, a call that moves
// the reference, the current-slot marks, and what closing stores.
TEST_F(WinGrayLineSlotTest, SlotsDistancesCallAndMarks) {
    s.fixClock(utc("2024-06-21T20:00:00"));
    WinGrayLineSlot* w = WinGrayLineSlot::Show();
    ASSERT_TRUE(w);
    WindowDriver d(w);
    EXPECT_TRUE(app->WinGraylineSlotIsOpen);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Time slots for gray line"));
    EXPECT_EQ(w->locator, QStringLiteral("JO40HD"));
    EXPECT_EQ(d.text("PopMinDistance"), QStringLiteral(">10.000km"));
    EXPECT_EQ(d.text("PopDay"), QStringLiteral("21"));
    EXPECT_EQ(d.text("PopMonth"), QStringLiteral("Jun"));
    EXPECT_EQ(shown(w), expected(w));
    const QDateTime now = utc("2024-06-21T20:00:00");
    EXPECT_EQ(d.text("StaticSR"), QStringLiteral("SR: %1 (%2-%1)")
                                      .arg(Calculations::CalcSunRise("JO40HD", now, -0.8333333333),
                                           Calculations::CalcSunRise("JO40HD", now, -6)));

    for (const char* row : {"Show all", ">2.500km", ">15.000km", ">5.000km"}) {
        ASSERT_TRUE(d.select("PopMinDistance", row));
        EXPECT_EQ(shown(w), expected(w)) << row;
    }
    ASSERT_TRUE(d.select("PopMinDistance", "Show all"));
    const int all = w->ListGrayline->rowCount();
    EXPECT_GT(all, 0);
    // The deleted entity has no locator and so no slot.
    EXPECT_FALSE(shown(w).join(';').contains(QStringLiteral("Czechoslovakia")));

    // A call of another country moves the reference; one of the same locator changes the label only.
    ASSERT_TRUE(d.replace("EditCall", "JA1ABC"));
    EXPECT_EQ(d.text("StaticDXCC1"), QStringLiteral("JA   Japan"));
    EXPECT_EQ(w->locator, QStringLiteral("PM95TQ"));
    EXPECT_EQ(w->List->cell(5, 6), QStringLiteral("0"));
    EXPECT_EQ(shown(w), expected(w));
    ASSERT_TRUE(d.replace("EditCall", "J"));
    EXPECT_EQ(d.text("StaticDXCC1"), QStringLiteral("JA   Japan"));

    ASSERT_TRUE(d.select("PopTwilight", "-18 deg (astronomical)"));
    EXPECT_EQ(shown(w), expected(w));
    ASSERT_TRUE(d.select("PopDay", "3"));
    EXPECT_EQ(w->List->cell(0, 7), GrayLine::Cell(Calculations::CalcSunRise2("JO51GM", utc("2024-06-03T20:00:00"),
                                                                           -0.8333333333)));
    EXPECT_EQ(shown(w), expected(w));

    // Half a second after a pass the rows whose slot holds the current time are marked.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->Timer1->interval() == 20000; }, 3000));
    for (int r = 0; r < w->ListGrayline->rowCount(); ++r) {
        const bool in = GrayLine::InSlot(w->ListGrayline->cell(r, 4), "2000z") ||
                        GrayLine::InSlot(w->ListGrayline->cell(r, 5), "2000z");
        EXPECT_EQ(w->ListGrayline->cell(r, 6), in ? QStringLiteral("X") : QString()) << r;
        if (in) {
            EXPECT_EQ(w->ListGrayline->rowColour(r), r % 2 ? QColor(180, 228, 179) : QColor(156, 209, 158));
        }
    }

    ASSERT_TRUE(d.select("PopMinDistance", ">7.500km"));
    EXPECT_TRUE(w->menuAction(QStringLiteral("WindowsClose"), 0));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinGrayLineSlot::instance() == nullptr; }, 2000));
    EXPECT_FALSE(app->WinGraylineSlotIsOpen);
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    EXPECT_EQ(p.root->GetInteger(QStringLiteral("MinDistance"), -1), 3);
}

// The distance rows follow the unit; a stored row the pop-up lacks selects "Show all".
TEST_F(WinGrayLineSlotTest, DistanceRowsByUnit) {
    RecordsSettings::current().DistancesIn = 2;
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetInteger(QStringLiteral("MinDistance"), 9);
        p.Save();
    }
    WinGrayLineSlot* w = WinGrayLineSlot::Show();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->PopMinDistance->currentIndex(), 0);
    EXPECT_EQ(w->PopMinDistance->itemText(4), QStringLiteral(">7.500nm"));
    EXPECT_EQ(w->ListGrayline->headerItem()->text(3), QStringLiteral("nm"));
    w->PopMinDistance->setCurrentIndex(4);
    EXPECT_EQ(w->MinDistance(), 7500);
}
