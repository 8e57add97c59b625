#include "logbook/cluster/tests/SpotTestSupport.h"

namespace {

// The checks' real spot lines against a log of three QSOs, with "never worked", "never confirmed"
// and "mode never worked" alerts on and sounds chosen.
TEST_F(SpotTest, RealSpotLines) {
    struct Case {
        const char* line;
        const char* spotter;
        const char* band;
        const char* mode;
        QColor call, map;
        QStringList plays;
        const char* alert;
    };
    const Case cases[] = {
        {"DX de SJ2W-#:    14060.0  IK2JET       CW  4 dB 21 WPM CQ             1048Z",
         "SJ2W-#",
         "20m",
         "CW",
         o.green,
         o.darkgreen,
         {},
         ""},
        {"DX de SQ5AM:      7170.5  E79Q                                        1117Z",
         "SQ5AM",
         "40m",
         "Phone",
         o.red,
         o.red,
         {"Alertx2"},
         "E7  never worked before on any band in any mode"},
        {"DX de KM3T-2-#:  14022.5  LZ1FH        CW 13 dB 25 WPM CQ             1333Z",
         "KM3T-2-#",
         "20m",
         "CW",
         o.yellow,
         o.red,
         {"Alertx1"},
         "LZ not confirmed yet on any band in any mode"},
        {"DX de DL9GTB-#:  14071.3  RY21NY       PSK63 42 dB CQ                 1118Z",
         "DL9GTB-#",
         "20m",
         "PSK",
         QColor(0, 0, 0),
         o.red,
         {"Alertx1"},
         "UA never worked in Digi"},
        {"DX de EA8/DF4UE-#:21149.0  IT9ATQ/B    CW  9 dB 10 WPM BEACON         1118Z",
         "EA8/DF4UE-#",
         "15m",
         "Digi",
         QColor(0, 0, 0),
         o.red,
         {"Alertx1"},
         "I never worked on 15 meters and also never worked in Digi"},
    };
    std::vector<SpotAnalysis> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        seen.push_back(dx(QString::fromLatin1(c.line)));
        const SpotAnalysis& a = seen.back();
        ASSERT_TRUE(a.shown()) << int(a.exit);
        EXPECT_EQ(a.spotter, c.spotter);
        EXPECT_EQ(a.bandName, c.band);
        EXPECT_EQ(a.modeName, c.mode);
        EXPECT_EQ(a.callColor.name(), c.call.name());
        EXPECT_EQ(a.spotColor.name(), c.map.name());
        EXPECT_EQ(plays(a), c.plays);
        EXPECT_TRUE(a.speech.empty());
        EXPECT_EQ(a.alertText, c.alert);
        EXPECT_EQ(a.alertRaised, *c.alert != 0);
    }
    // The new country's double alert plays at full scale, whatever the terminal's volume.
    const SpotAnalysis& e7 = seen[1];
    EXPECT_EQ(e7.sounds.back(), (SoundEvent{SoundEvent::Play, "Alert", 2}));
    EXPECT_EQ(e7.sounds[e7.sounds.size() - 2], (SoundEvent{SoundEvent::SetVolume, "Alert", 255}));
    // The skimmer's field is cut to 15 characters, the mode piece red for the digital mode class.
    EXPECT_EQ(seen[4].spotterField, "DX de EA8/DF4UE");
    EXPECT_EQ(seen[3].modeColor.name(), o.red.name());
    EXPECT_EQ(seen[0].callColor.name(), o.green.name());
    // A skimmer's second spot of the call at the same frequency is a repeat.
    EXPECT_EQ(dx(QString::fromLatin1(cases[0].line)).exit, SpotExit::SkimmerRepeat);
}

TEST_F(SpotTest, ParsingOfSpotLines) {
    env.hiddenList = nullptr;
    struct Case {
        QString line;
        const char* spotter;
        const char* qrg;
        const char* call;
        const char* comment;
        const char* band;
        const char* mode;
        const char* extra;
    };
    const QString example =
        QStringLiteral("DX de Q1ABCD:     14025.0  Q2WXYZ       CW 599 up 2                 1234Z");
    const Case cases[] = {
        {example, "Q1ABCD", "14025.0", "Q2WXYZ", "       CW 599 up 2                 1234Z", "20m", "CW", ""},
        // A grid square beyond column 76 is the extra field.
        {example + QStringLiteral(" JO62"), "Q1ABCD", "14025.0", "Q2WXYZ",
         "       CW 599 up 2                 1234Z JO62", "20m", "CW", "JO62"},
        // No colon: the spotter ends at the first blank from column 9.
        {QStringLiteral("DX de Q1ABCD 14025.0 Q2WXYZ CW"), "Q1ABCD", "14025.0", "Q2WXYZ", " CW", "20m", "CW",
         ""},
        // A bare dash marks a skimmer; RTTY beyond column 10 makes the spot digital.
        {QStringLiteral("DX de Q3CCC-:    14025.0  Q2WXYZ      RTTY 45 bd"), "Q3CCC-#", "14025.0", "Q2WXYZ",
         "      RTTY 45 bd", "20m", "RTTY", ""},
        // PSK wins over RTTY; text before "dx de " is dropped.
        {QStringLiteral("node> dx de Q1ABCD:  14070.0  Q2WXYZ  PSK31 then RTTY"), "Q1ABCD", "14070.0",
         "Q2WXYZ", "  PSK31 then RTTY", "20m", "PSK", ""},
        // 60 m lies outside the twelve bands.
        {QStringLiteral("DX de Q1ABCD:     5357.0  Q2WXYZ       FT8"), "Q1ABCD", "5357.0", "Q2WXYZ",
         "       FT8", "??", "????", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        SpotAnalysis a;
        a.utcNow = QDateTime(QDate(2026, 12, 19), QTime(12, 35), QTimeZone::utc());
        ASSERT_TRUE(SpotStages::ParseAndFilter(a, c.line + u'\r', o, env)) << int(a.exit);
        EXPECT_EQ(a.spotter, c.spotter);
        EXPECT_EQ(a.qrgText, c.qrg);
        EXPECT_EQ(a.dxCall, c.call);
        EXPECT_EQ(a.comment, c.comment);
        EXPECT_EQ(a.bandName, c.band);
        EXPECT_EQ(a.modeName, c.mode);
        EXPECT_EQ(a.extraField, c.extra);
        EXPECT_EQ(a.spotTime, "1235z");
    }
    EXPECT_TRUE(dxGrid); // set by the long line
    // A line with nothing after the spot head has no spotter: nothing is listed.
    SpotAnalysis bad;
    EXPECT_FALSE(SpotStages::ParseAndFilter(bad, QStringLiteral("dx de \r"), o, env));
    EXPECT_EQ(bad.exit, SpotExit::Malformed);
}

TEST_F(SpotTest, WatchedCallEntries) {
    const struct {
        QStringList entries;
        const char* call;
        bool watched;
    } cases[] = {
        {{"dl1abc"}, "DL1ABC", true}, {{"DL1AB"}, "DL1ABC", false}, {{"DL*"}, "ODL1ABC", true},
        {{"*1A*"}, "DL1ABC", true},   {{"*"}, "DL1ABC", false},     {{"**", "DL1ABC"}, "DL1ABC", true},
        {{}, "DL1ABC", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpotStages::Watched(c.entries, QLatin1String(c.call)), c.watched)
            << c.entries.join(u',').toStdString();
}

// The flags a status string gives, for the spot's band and mode class (the country's cells).
TEST_F(SpotTest, StatusFlags) {
    auto status = [](std::initializer_list<std::tuple<int, int, char>> cells) {
        QString s;
        for (int b = 0; b < 12; ++b)
            s += QStringLiteral("... ");
        for (const auto& [band, mode, letter] : cells)
            s[(band - 1) * 4 + mode - 1] = QLatin1Char(letter);
        return s;
    };
    // band, class, string -> countryNW, countryU, bandNW, bandU, modeNW, modeU, bmNW, bmU
    const struct {
        int band, modeClass;
        QString s;
        std::array<bool, 8> flags;
    } cases[] = {
        {5, 1, status({{5, 1, 'W'}}), {false, true, false, false, false, false, false, true}},
        {3, 3, status({{5, 1, 'W'}}), {false, true, true, false, true, false, false, false}},
        {3, 1, status({{5, 3, 'P'}}), {false, false, true, true, true, true, false, false}},
        {5, 1, status({{3, 1, 'X'}, {5, 1, 'P'}}), {false, false, false, false, false, false, false, false}},
        {5, 3, status({{5, 1, 'L'}, {5, 3, 'W'}}), {false, false, false, false, false, true, false, false}},
        {7, 1, status({}), {true, true, false, false, false, false, true, true}},
        {5, 1, QString(), {true, true, false, false, false, false, false, false}},
        // Outside the twelve bands, or without a mode class: no cell is read.
        {0, 2, status({{5, 1, 'X'}}), {false, false, false, false, false, false, false, false}},
        {5, 0, status({{5, 1, 'X'}}), {false, false, false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 %3").arg(c.band).arg(c.modeClass).arg(c.s).toStdString());
        SpotAnalysis a;
        a.band = c.band;
        a.modeClass = c.modeClass;
        a.statusString = c.s;
        SpotStages::FlagsFromStatus(a);
        // The band-and-mode cell, as the alert stage reads it.
        const QChar cell = SpotStages::BandModeCell(a);
        const bool fourClear =
            !a.bandNeverWorked && !a.modeNeverWorked && !a.bandUnconfirmed && !a.modeUnconfirmed;
        const bool bmNW = fourClear && cell == u'.', bmU = fourClear && (cell == u'.' || cell == u'W');
        const std::array<bool, 8> got{a.countryNeverWorked,
                                      a.countryUnconfirmed,
                                      a.bandNeverWorked,
                                      a.bandUnconfirmed,
                                      a.modeNeverWorked,
                                      a.modeUnconfirmed,
                                      bmNW,
                                      bmU};
        EXPECT_EQ(got, c.flags);
    }
}

TEST_F(SpotTest, IotaInComments) {
    const struct {
        const char* text;
        int from;
        bool usa;
        const char* ref;
    } cases[] = {
        {" EU-5 QRV", 0, true, "EU-005"},
        {" eu-123", 0, true, "EU-123"},
        {" OC-1234", 0, true, "OC-1234"},
        {" NA-001 AF-002", 0, true, "AF-002"},
        {" FOC-123 OC-045", 0, true, ""},
        {" USA-123 AS-007", 0, true, "AS-007"},
        {" USA-123 AS-007", 0, false, ""},
        {" EU-", 0, true, ""},
        {" EU-X", 0, true, ""},
        {" EU-7.5", 0, true, "EU-007"},
        {" EU-99999999999", 0, true, "EU-999999999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpotStages::IotaInText(QLatin1String(c.text), c.from, c.usa), c.ref) << c.text;
}

TEST_F(SpotTest, ManagerInSpotLines) {
    // 28 characters: a word after two blanks starts at column 31.
    const QString head = QStringLiteral("DX de Q1ABCD: 14025.0 Q2WXYZ");
    const struct {
        QString rest;
        const char* manager;
    } cases[] = {
        {QStringLiteral("  via dl1abc"), "DL1ABC"},  {QStringLiteral("  qsl: ea5xx"), "EA5XX"},
        {QStringLiteral("  QSL ONLY LZ1A"), "LZ1A"}, {QStringLiteral("  QSL ONLY"), ""},
        {QStringLiteral("  via bureau"), "BUREAU"},  {QStringLiteral("  via K1A"), ""},
        {QStringLiteral("  via NET-X1"), ""},        {QStringLiteral("  QSL LONG PATH"), ""},
        {QStringLiteral("  trivia qsl DL1ABC"), ""}, {QStringLiteral(" via dl1abc"), ""},
        {QStringLiteral("   via dl1abc"), "DL1ABC"}, {QStringLiteral("  via F5XYZ/P"), "F5XYZ/P"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpotStages::ManagerInLine(head + c.rest), c.manager) << c.rest.toStdString();
}

// The call counts as worked on the band in the mode class by the status string's rule.
TEST_F(SpotTest, CallWorkedByModeClass) {
    logQSO("OH2BH", "20m", "FT8", "W", "W");
    logQSO("OH2XX", "20m", "AM", "W", "W");
    logQSO("OH2YY", "40m", "CW", "W", "W");
    const struct {
        const char* call;
        double kHz;
        bool worked;
    } cases[] = {{"OH2BH", 14074.0, true},
                 {"OH2XX", 14250.0, true},
                 {"OH2YY", 14025.0, false},
                 {"oh2bh", 14074.0, true}};
    for (const auto& c : cases) {
        const SpotAnalysis a =
            dx(QStringLiteral("DX de SQ5AM:     %1  %2  FT8 -10 dB").arg(c.kHz, 0, 'f', 1).arg(c.call));
        ASSERT_TRUE(a.shown());
        EXPECT_EQ(a.callWorkedOnBandMode, c.worked) << c.call;
        if (c.worked) {
            EXPECT_TRUE(plays(a).isEmpty());
        }
    }
}

TEST_F(SpotTest, NoLogGivesEmptyStatusWithoutMessages) {
    DBModul::Reset();
    o.MarkForDxMarathon = true;
    const SpotAnalysis a = dx(QStringLiteral("DX de SQ5AM:     14025.0  IK2JET  CW"));
    ASSERT_TRUE(a.shown());
    EXPECT_TRUE(a.statusString.isEmpty());
    EXPECT_TRUE(a.countryNeverWorked);
    EXPECT_FALSE(a.callWorkedOnBandMode);
    EXPECT_TRUE(s.notifier.messages.isEmpty());
}

TEST_F(SpotTest, FiltersEndThePass) {
    const QString line = QStringLiteral("DX de SQ5AM:     14025.0  IK2JET  CW");
    auto exitWith = [&](const std::function<void()>& change) {
        SpotOptions keep = o;
        change();
        const SpotExit e = dx(line).exit;
        o = keep;
        return e;
    };
    EXPECT_EQ(exitWith([&] { o.ShowDX = false; }), SpotExit::Gate);
    EXPECT_EQ(exitWith([&] { o.ShowCont[1] = false; }), SpotExit::SpotterContinent);
    EXPECT_EQ(exitWith([&] { o.ShowBand[5] = false; }), SpotExit::Band);
    EXPECT_EQ(exitWith([&] { o.ShowMode[1] = false; }), SpotExit::Mode);
    EXPECT_EQ(exitWith([&] { o.ShowDXCont[1] = false; }), SpotExit::DXContinent);
    EXPECT_EQ(exitWith([&] {
                  o.LoTWonly = true;
                  lotw = LoTWUsers{};
              }),
              SpotExit::LoTWOnly);
    lotw = LoTWUsers{QStringList{"IK2JET"}};
    EXPECT_EQ(exitWith([&] {
                  o.NewOnesOnly = true;
                  o.NeverCfd = o.NeverWkd = o.ModeNotWkd = false;
              }),
              SpotExit::NewOnesOnly);
    // A skimmer's repeat within 15 minutes and 0.3 kHz ends the pass; 0.4 kHz away it is shown.
    hidden.clear();
    const QString skim = QStringLiteral("DX de SJ2W-#:    14025.0  IK2JET  CW 12 dB");
    EXPECT_TRUE(dx(skim).shown());
    EXPECT_EQ(dx(QStringLiteral("DX de SJ2W-#:    14025.2  IK2JET  CW 12 dB")).exit, SpotExit::SkimmerRepeat);
    EXPECT_TRUE(dx(QStringLiteral("DX de SJ2W-#:    14025.4  IK2JET  CW 12 dB")).shown());
    EXPECT_EQ(hidden.size(), 3u);
}

TEST_F(SpotTest, SpokenAlertsQueueInOrder) {
    env.SoundMode = 2;
    o.AnnCalls = {QStringLiteral("E79Q")};
    o.FromList = true;
    o.BandModeNotWkd = true;
    // The watched call is spoken and silences the rest; its text gives way to the country's.
    SpotAnalysis a = dx(QStringLiteral("DX de SQ5AM:      7170.5  E79Q"));
    ASSERT_TRUE(a.shown());
    EXPECT_EQ(a.speech, (std::vector<Spoken>{{"E79Q", " on 40 meters in Phone"}}));
    EXPECT_EQ(a.alertText, "E7  never worked before on any band in any mode");
    // A confirmed country never worked in the mode class, then the DX Marathon text.
    o.AnnCalls.clear();
    o.AnnounceDxMarathon = true;
    o.MarkForDxMarathon = true;
    a = dx(QStringLiteral("DX de DL9GTB-#:  14071.3  RY21NY       PSK63 42 dB CQ"));
    EXPECT_EQ(a.speech,
              (std::vector<Spoken>{{"UA", " never worked in Digi"}, {"UA", " not worked this year yet"}}));
    EXPECT_EQ(a.alertText, "UA never worked in Digi");
}

TEST_F(SpotTest, ShowDxLines) {
    const QString line =
        QStringLiteral("  14025.0  LZ1FH       7-Dec-2026 1234Z CW 599 via LZ1A              <Q1ABCD->");
    SpotAnalysis a = SpotPipeline::AnalyseShowDX(line + u'\r', o, env, true);
    EXPECT_EQ(a.lineRest.left(11), "07-Dec-2026");
    ASSERT_TRUE(a.collect) << int(a.exit);
    EXPECT_EQ(a.spotter, "Q1ABCD-#");
    EXPECT_EQ(a.comment, "CW 599 via LZ1A");
    EXPECT_EQ(a.spotDate, QDateTime(QDate(2026, 12, 7), QTime(12, 34, 30), QTimeZone::utc()));
    EXPECT_EQ(a.spotTime, "1234z");
    EXPECT_EQ(a.callColor.name(), o.yellow.name());
    EXPECT_EQ(text(a.terminal).left(29), "   14025.0   CW  LZ1FH       ");
    // A day written with two digits keeps them.
    a = SpotPipeline::AnalyseShowDX(QStringLiteral("14025.0 LZ1FH 01-Dec-2026 0950Z CW <Q1ABCD>\r"), o, env,
                                    true);
    EXPECT_EQ(a.lineRest.left(11), "01-Dec-2026");
    EXPECT_EQ(a.spotDate.date(), QDate(2026, 12, 1));
    // A spot time after now belongs to the day before.
    a = SpotPipeline::AnalyseShowDX(QStringLiteral("14025.0 LZ1FH 19-Dec-2026 2350Z CW <Q1ABCD>\r"), o, env,
                                    true);
    EXPECT_EQ(a.spotDate.date(), QDate(2026, 12, 18));
    // Without a spotter in angle brackets, or with a damaged date, nothing is collected.
    for (const char* bad :
         {"14025.0 LZ1FH 19-Dec-2026 0950Z CW Q1ABCD\r", "14025.0 LZ1FH 19-Xyz-2026 0950Z CW <Q1ABCD>\r"})
        EXPECT_FALSE(SpotPipeline::AnalyseShowDX(QLatin1String(bad), o, env, true).collect) << bad;
    // Outside the bands: the frequency magenta, the mode too below 50 MHz.
    a = SpotPipeline::AnalyseShowDX(QStringLiteral("5357.0 LZ1FH 19-Dec-2026 0950Z FT8 <Q1ABCD>\r"), o, env,
                                    false);
    EXPECT_EQ(a.qrgColor.name(), o.magenta.name());
    EXPECT_EQ(a.modeColor.name(), o.magenta.name());
    a = SpotPipeline::AnalyseShowDX(QStringLiteral("70200.0 LZ1FH 19-Dec-2026 0950Z FT8 <Q1ABCD>\r"), o, env,
                                    false);
    EXPECT_EQ(a.modeColor.name(), QColor(0, 0, 0).name());
}

TEST_F(SpotTest, ListRowsAndTheirRules) {
    dxGrid = false;
    SpotAnalysis a = dx(
        QStringLiteral("DX de SQ5AM:     14025.0  LZ1FH        CW 599 via LZ1A   EU-005       1234Z JO62"));
    ASSERT_TRUE(a.shown());
    const SpotRow row = SpotPipeline::ListRow(a, false);
    EXPECT_EQ(row.cells[0], "SQ5AM>JO62");
    EXPECT_EQ(row.cells[3], "LZ1FH");
    EXPECT_EQ(row.cells[4], "CW 599 via LZ1A   EU-005      ");
    EXPECT_EQ(row.cells[5], "EU-005");
    EXPECT_EQ(row.cells[7], "Now");
    EXPECT_EQ(row.cells[9], "20m");
    EXPECT_EQ(row.cells[10], "LZ");
    EXPECT_EQ(row.cells[13], "2026-12-19 10:48:30");
    EXPECT_EQ(a.spotRecord.manager, "LZ1A");
    EXPECT_EQ(a.spotRecord.iota, "EU-005");
    // The same call, mode and band replaces its row; the insert rule follows the sort direction.
    SpotList list;
    list.SortedColumn = 7;
    SpotRow other = row;
    other.cells[3] = QStringLiteral("OH2BH");
    SpotRows::EnterLive(list, other, false);
    SpotRows::EnterLive(list, row, false);
    SpotRow again = row;
    again.cells[1] = QStringLiteral("14026.0");
    SpotRows::EnterLive(list, again, true);
    ASSERT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.rows[0].cells[1], "14026.0");
    list.ColumnSortDirection = 0;
    SpotRow third = row;
    third.cells[9] = QStringLiteral("40m");
    SpotRows::EnterLive(list, third, false);
    EXPECT_EQ(list.rows.back().cells[9], "40m");
    EXPECT_EQ(list.ScrollPosition, 3);
}

} // namespace

namespace {

// What the operator hears for the edge cases of the alerts: sounds with the volumes they are given,
// spoken texts in order.
TEST_F(SpotTest, SoundsAndSpeechOfTheEdgeCases) {
    o.BandNotWkd = true;
    const struct {
        const char* line;
        int soundMode, volume;
        QStringList sounds; // "Name=volume" settings and "Name xN" plays, in order
        std::vector<Spoken> speech;
        const char* alert;
    } cases[] = {
        // A new country at a high volume plays at full scale, never above it.
        {"DX de SQ5AM:      7170.5  E79Q",
         1,
         250,
         {"Purr=250", "Glass=250", "Alert=250", "Alert=255", "Alert x2"},
         {},
         "E7  never worked before on any band in any mode"},
        // At the default volume and at none it plays at full scale all the same.
        {"DX de SQ5AM:      7170.5  E79Q",
         1,
         127,
         {"Purr=127", "Glass=127", "Alert=127", "Alert=255", "Alert x2"},
         {},
         "E7  never worked before on any band in any mode"},
        {"DX de SQ5AM:      7170.5  E79Q",
         1,
         0,
         {"Purr=0", "Glass=0", "Alert=0", "Alert=255", "Alert x2"},
         {},
         "E7  never worked before on any band in any mode"},
        // No aurals: nothing heard, the alert still raised.
        {"DX de SQ5AM:      7170.5  E79Q", 0, 127, {}, {}, "E7  never worked before on any band in any mode"},
        {"DX de SQ5AM:      7170.5  E79Q",
         2,
         127,
         {},
         {{"E7", "  never worked before, any band, any mode"}},
         "E7  never worked before on any band in any mode"},
        // A call of no country: Blow, or the call spelt; a maritime mobile stays silent.
        {"DX de SQ5AM:     14025.0  Q0QQQ  CW",
         1,
         127,
         {"Purr=127", "Glass=127", "Alert=127", "Blow x1"},
         {},
         ""},
        {"DX de SQ5AM:     14025.0  Q0QQQ  CW", 2, 127, {}, {{"Q0QQQ", " Unknown country"}}, ""},
        {"DX de SQ5AM:     14025.0  Q0QQQ/mm  CW", 2, 127, {}, {}, ""},
        // 70 cm is counted in centimetres; the spoken joint text has its comma.
        {"DX de SQ5AM:    432050.0  IK2XYZ  SSB",
         2,
         127,
         {},
         {{"I", " never worked on 70 centimeters, and also never worked in Phone"}},
         "I never worked on 70 centimeters and also never worked in Phone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 mode %2").arg(QLatin1String(c.line)).arg(c.soundMode).toStdString());
        env.SoundMode = c.soundMode;
        o.volume = c.volume;
        const SpotAnalysis a = dx(QLatin1String(c.line));
        ASSERT_TRUE(a.shown()) << int(a.exit);
        QStringList heard;
        for (const SoundEvent& e : a.sounds)
            heard << (e.kind == SoundEvent::SetVolume ? QStringLiteral("%1=%2") : QStringLiteral("%1 x%2"))
                         .arg(e.name)
                         .arg(e.value);
        EXPECT_EQ(heard, c.sounds);
        EXPECT_EQ(a.speech, c.speech);
        EXPECT_EQ(a.alertText, c.alert) << a.alertText.toStdString();
    }
}

} // namespace

namespace {

// The IOTA reference's QSOs in the log colour it and raise its alerts.
TEST_F(SpotTest, IotaStatusFromTheLog) {
    logQSO("G3ABC", "20m", "CW", "W", "W", "EU-005");
    logQSO("G3ABD", "40m", "CW", "R", "W", "EU-011");
    o = SpotOptions{};
    o.IotaNotWkd = o.IotaNotCfd = true;
    const struct {
        const char* comment;
        int soundMode;
        const char* ref;
        QColor colour;
        QStringList plays;
        std::vector<Spoken> speech;
        const char* alert;
    } cases[] = {
        {"EU-5 QRV", 1, "EU-005", o.yellow, {"Purrx1"}, {}, "Iota EU-005 not confirmed yet!"},
        {"eu-011", 1, "EU-011", QColor(0, 0, 0), {}, {}, ""},
        {"OC-123", 1, "OC-123", o.red, {"Alertx1"}, {}, "Iota OC-123 never worked!"},
        {"EU-005",
         2,
         "EU-005",
         o.yellow,
         {},
         {{"", "Iota Europe  005, not confirmed yet!"}},
         "Iota EU-005 not confirmed yet!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        env.SoundMode = c.soundMode;
        const SpotAnalysis a =
            dx(QStringLiteral("DX de SQ5AM:     14025.0  DL1XYZ  %1").arg(QLatin1String(c.comment)));
        ASSERT_TRUE(a.shown());
        EXPECT_EQ(a.iotaRef, c.ref);
        EXPECT_EQ(a.iotaColor.name(), c.colour.name());
        EXPECT_EQ(plays(a), c.plays);
        EXPECT_EQ(a.speech, c.speech);
        EXPECT_EQ(a.alertText, c.alert);
        EXPECT_EQ(a.spotRecord.iota, c.ref);
    }
}

} // namespace

namespace {

// A watched call's own colour: light red in the line and the lists, never in the per-call window's
// colour, and only where nothing says more about the call.
TEST_F(SpotTest, WatchedCallColours) {
    o.AnnCalls = {QStringLiteral("IK2*"), QStringLiteral("LZ1FH"), QStringLiteral("E79Q")};
    const struct {
        const char* line;
        QColor call, status;
    } cases[] = {
        {"DX de SQ5AM:     14025.0  IK2ABC  CW", o.lightred, QColor(0, 0, 0)}, // confirmed country
        {"DX de SQ5AM:     14025.0  IK2JET  CW", o.green, o.green},            // call worked there
        {"DX de SQ5AM:     14025.0  LZ1FH  CW", o.yellow, o.yellow},           // confirmed nowhere
        {"DX de SQ5AM:      7170.5  E79Q", o.red, o.red},                      // never worked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const SpotAnalysis a = dx(QLatin1String(c.line));
        ASSERT_TRUE(a.shown());
        EXPECT_TRUE(a.watchedCall);
        EXPECT_EQ(a.callColor.name(), c.call.name());
        EXPECT_EQ(a.callStatusColor.name(), c.status.name());
    }
    // A show-DX line gives the watched call its colour in every case.
    const SpotAnalysis r = SpotPipeline::AnalyseShowDX(
        QStringLiteral("7012.0 E79Q 19-Dec-2026 0950Z CW <SQ5AM>\r"), o, env, false);
    EXPECT_EQ(r.callColor.name(), o.lightred.name());
    EXPECT_EQ(r.callStatusColor.name(), o.red.name());
}

} // namespace
