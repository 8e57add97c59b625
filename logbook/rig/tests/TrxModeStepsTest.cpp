// The mode commands of every rig type on both transceivers, as a golden table (rig type x
// transceiver x mode name x options, with pauses), and the radios' manual examples beside it.
#include "logbook/rig/TrxModeSteps.h"
#include "testing/Golden.h"

#include <gtest/gtest.h>

#include <QFile>

using TRCVR::CatStep;
using TRCVR::ModeOptions;

namespace {

// This is the format of the golden file, so a change here alters its lines even when the commands
// are the same. Pauses are written only when above zero, and an empty list gets a visible word.
QString shown(const QList<CatStep>& steps) {
    if (steps.isEmpty()) return QStringLiteral("(nothing)");
    QStringList parts;
    for (const CatStep& s : steps) {
        QString p = s.route == CatStep::SdrDx ? QStringLiteral("sdr ") : QString();
        p += QString::fromLatin1(s.bytes.toHex(' ')).toUpper();
        if (s.pauseMs > 0) p += QStringLiteral(" +%1ms").arg(s.pauseMs);
        parts << p;
    }
    return parts.join(QStringLiteral("; "));
}

struct Variant {
    const char* name;
    ModeOptions options;
};

std::vector<Variant> variants() {
    // Each set starts from fresh default options, so a variant differs from the defaults only in
    // the fields it names, and a changed default shows up in the table.
    auto with = [](auto change) {
        ModeOptions o;
        change(o);
        return o;
    };
    return {
        {"default", {}},
        {"cw-reverse", with([](ModeOptions& o) { o.cwReverse = true; })},
        {"rtty-mapping", with([](ModeOptions& o) { o.rttyMapping = true; })},
        {"icom-usb-data2-fil3", with([](ModeOptions& o) {
             // The filter counts from 0: the value 2 is sent as 03, hence fil3 in the name.
             o.icomRttyMode = o.icomPskMode = 1;
             o.icomRttyData = o.icomPskData = 2;
             o.icomRttyFilter = o.icomPskFilter = 2;
         })},
        {"icom-lsb-nodata", with([](ModeOptions& o) {
             // The data fields keep their defaults here.
             o.icomRttyMode = o.icomPskMode = 2;
             o.icomRttyFilter = o.icomPskFilter = 1;
         })},
        {"icom-lsb-data1-fil1", with([](ModeOptions& o) {
             o.icomRttyMode = o.icomPskMode = 2;
             o.icomRttyData = o.icomPskData = 1;
         })},
        {"k3-usb", with([](ModeOptions& o) { o.k3RttyMode = o.k3PskMode = 0; })},
        {"k3-lsb", with([](ModeOptions& o) { o.k3RttyMode = o.k3PskMode = 1; })},
        {"k3-datar-afsk-pskd", with([](ModeOptions& o) {
             o.k3RttyMode = o.k3PskMode = 3;
             o.k3RttySub = o.k3PskSub = 1;
         })},
        {"k3-data-dataa", with([](ModeOptions& o) { o.k3RttySub = 0; })},
        {"out-of-range", with([](ModeOptions& o) {
             // Values past the ends of the choices, one of them negative. What they send is held
             // in the table like any other setting.
             o.icomRttyMode = o.icomPskMode = 7;
             o.icomRttyData = o.icomPskData = 9;
             o.icomRttyFilter = o.icomPskFilter = -4;
             o.k3RttyMode = o.k3PskMode = 9;
             o.k3RttySub = o.k3PskSub = 5;
         })},
    };
}

// Every rig type, both transceivers, every mode name the callers pass; an option set is listed
// only where it changes what the default options send.
QString goldenTable() {
    // The lower-case names, the leading space and the empty name record how exactly a name has to
    // match.
    const char* modes[] = {"CW", "cw", "RTTY", "LSB", "usb", "PSK", "SSB", "FM", "AM", "Data", "CW-R", "Data-R", " CW", ""};
    QString out;
    // Types 0 and 27 get no frequency command, and they are included so that the table covers both
    // ends. 28 types, 2 transceivers and 14 names make 784 default lines, before the variants.
    for (int type = 0; type <= 27; ++type)
        for (int slot : {1, 2})
            for (const char* m : modes) {
                const QString mode = QString::fromLatin1(m);
                const QString base = shown(TRCVR::buildModeSteps(type, slot, mode, {}));
                out += QStringLiteral("%1 %2 \"%3\" default: %4\n").arg(type).arg(slot).arg(mode, base);
                for (const Variant& v : variants()) {
                    const QString s = shown(TRCVR::buildModeSteps(type, slot, mode, v.options));
                    // The "default" variant equals the base, so it adds no second line.
                    if (s != base)
                        out += QStringLiteral("%1 %2 \"%3\" %4: %5\n").arg(type).arg(slot).arg(mode, QLatin1String(v.name), s);
                }
            }
    return out;
}

} // namespace

// The whole table is compared as one text, so the order of types, transceivers, names and variants
// is part of what is held.
TEST(TrxModeSteps, EveryModeFrameEqualsTheGoldenTable) {
    EXPECT_TRUE(matchesGolden(QStringLiteral(TALVOR_RIG_TEST_DATA "/mode_steps.golden"), goldenTable()));
}

// A few commands written out by hand, so that a golden file recorded from wrong output would still
// be noticed for them.
TEST(TrxModeSteps, TheManualsExamples) {
    const auto steps = [](int type, int slot, const char* mode, ModeOptions o = {}) {
        return shown(TRCVR::buildModeSteps(type, slot, QString::fromLatin1(mode), o)).toStdString();
    };
    ModeOptions on;
    // Both switches are on together, but each shows only in its own mode: cwReverse for CW,
    // rttyMapping for RTTY.
    on.cwReverse = on.rttyMapping = true;
    EXPECT_EQ(steps(1, 1, "CW", on), "4D 44 37 3B 46 53 31 3B");               // MD7;FS1;
    EXPECT_EQ(steps(21, 2, "RTTY", on), "4D 44 31 3B 46 53 31 3B 44 41 31 3B"); // MD1;FS1;DA1;
    EXPECT_EQ(steps(12, 1, "PSK"), "4D 44 30 38 3B");                          // MD08;
    EXPECT_EQ(steps(14, 1, "RTTY"), "4D 44 36 3B 44 54 32 3B");                // MD6;DT2;
    EXPECT_EQ(steps(14, 1, "PSK"), "4D 44 36 3B 44 54 30 3B");                 // MD6;DT0;
    EXPECT_EQ(steps(14, 2, "FM"), "(nothing)");                                // no bare "MD"
    EXPECT_EQ(steps(20, 1, "CW", on), "5A 5A 4D 44 30 34 3B");                 // ZZMD04;
    EXPECT_EQ(steps(15, 2, "RTTY", on), "2A 52 4D 4D 31 0D");                  // *RMM1 CR
    EXPECT_EQ(steps(23, 1, "USB"), "sdr 6D 6F 64 65 3A 33 00");                // mode:3 NUL
    EXPECT_EQ(steps(5, 1, "RTTY"), "00 00 00 08 0C");
    // Type 7 takes the mode byte first and the command 07 last, whereas type 5 above has the mode
    // in the fourth byte before 0C.
    EXPECT_EQ(steps(7, 1, "CW", on), "03 00 00 00 07");
    EXPECT_EQ(steps(26, 1, "RTTY"), "00 00 00 05 0C");
    EXPECT_EQ(steps(26, 2, "RTTY"), "(nothing)");
    EXPECT_EQ(steps(2, 1, "CW"), "FE FE 58 E0 06 03 FD");
    // Reverse CW is mode 07 instead of 03. This type is also asked for its mode afterwards with
    // command 04, and both frames carry a pause.
    EXPECT_EQ(steps(17, 1, "CW", on), "FE FE 1C E0 06 07 FD +200ms; FE FE 1C E0 04 FD +200ms");
    EXPECT_EQ(steps(9, 2, "RTTY", on), "FE FE 68 E0 06 00 FD +20ms; FE FE 68 E0 1A 04 01 FD");
    ModeOptions icom;
    icom.icomRttyMode = 1;
    icom.icomRttyData = 2;
    icom.icomRttyFilter = 2;
    // The options appear in order: side band 01, then after 1A 06 the data mode 02 and the filter
    // 2 as 03. The pause separates the two frames.
    EXPECT_EQ(steps(10, 2, "RTTY", icom), "FE FE 6A E0 06 01 FD +20ms; FE FE 6A E0 1A 06 02 03 FD");
    EXPECT_EQ(steps(8, 1, "PSK"), "FE FE 74 E0 06 12 FD");
    EXPECT_EQ(steps(8, 1, ""), "(nothing)");
    EXPECT_EQ(steps(0, 1, "CW"), "(nothing)");
}
