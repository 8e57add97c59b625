// The queue written as ADIF: the exact bytes around header and records, the fields each record
// holds and leaves out, read back by the program's own reader, every tag a field of ADIF 3.1.6.
#include "common/records/DXCC.h"
#include "logbook/formats/AdifFile.h"
#include "logbook/qsl/QslAdif.h"
#include "logbook/qsl/tests/QslTestSupport.h"
#include "testing/TempXdg.h"
#include "testing/TestSession.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace QslAdif;

namespace {

QslLabels::QueueRow row(const char* call, const char* band, const char* qsl, const char* time = "1013") {
    QslLabels::QueueRow r;
    r.call = call;
    r.band = band;
    r.qsl = qsl;
    r.time = time;
    r.day = "2010-12-12";
    r.mode = "CW";
    r.rst = "599";
    r.frequency = "14025";
    return r;
}

// The calls and notes of a file as the program's own reader takes them back.
std::pair<QStringList, QStringList> readBack(const QString& file) {
    AdifFileReader reader(file);
    QStringList calls, notes;
    if (!reader.open()) return {calls, notes};
    QSO q;
    while (reader.next(q)) {
        calls << q.Callsign;
        notes << q.note;
    }
    return {calls, notes};
}

} // namespace

TEST(QslAdif, recordsHoldTheQueuedFieldsAndReadBack) {
    TestSession s;
    DXCC::DXCCInitFrom(qEnvironmentVariable("TALVOR_SHARE_DIR") + "/DXCC.rsd", QString());
    std::array<QString, 14> rig;
    rig[0] = "K3 100 W";
    rig[5] = "K3 and beam";
    std::vector<QslLabels::QueueRow> rows = {row("DL1ABC", "20m", "R"), row("K4ABC", "23cm", "W"),
                                             row("EA1AA", "40m", "")};
    rows[1].manager = "W1AW";
    rows[2].satName = "AO-7";
    rows[2].satMode = "B";
    rows[2].satRxBand = "70cm";
    EXPECT_EQ(ProposedName("DL1ABC/P"), "DL1ABC_P-QSLs.adi");
    EXPECT_EQ(ProposedName(""), "-QSLs.adi");
    EXPECT_EQ(RigText("23cm", rig), "K3 100 W");
    EXPECT_EQ(RigText("60m", rig), "K3 100 W");
    EXPECT_EQ(RigText("20m", rig), "K3 and beam");

    const QString file = s.xdg.path(ProposedName("DL1ABC"));
    ASSERT_TRUE(Write(file, rows, rig));
    const QByteArray bytes = readBytes(file);
    EXPECT_TRUE(bytes.contains("<eoh>\r\n\r\n\r\n<"));
    EXPECT_EQ(bytes.count("<eor>\r\n\r\n"), 3);
    EXPECT_TRUE(bytes.endsWith("<eor>\r\n\r\n"));
    EXPECT_FALSE(QString::fromUtf8(bytes).contains(QRegularExpression("[^\r]\n")));
    EXPECT_FALSE(bytes.contains("qsl_sent"));
    EXPECT_FALSE(bytes.contains("app_talvor_qsl"));
    EXPECT_FALSE(bytes.contains("qslmsg"));
    EXPECT_TRUE(bytes.contains("<time_on:6>101300"));
    EXPECT_TRUE(bytes.contains("<notes:11>K3 and beam"));
    EXPECT_TRUE(bytes.contains("<qsl_rcvd:1>Y"));
    EXPECT_TRUE(bytes.contains("<qsl_rcvd:1>N"));
    EXPECT_TRUE(bytes.contains("<qsl_via:4>W1AW"));
    EXPECT_TRUE(bytes.contains("<sat_name:4>AO-7"));

    // Every tag is a field of ADIF 3.1.6.
    QFile list(sourceDir() + "/logbook/qsl/tests/data/adif-3.1.6-fields.txt");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    QSet<QString> known;
    for (const QByteArray& line : list.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith('#')) known.insert(QString::fromUtf8(line));
    static const QRegularExpression tag("<([A-Za-z_0-9]+):\\d+");
    for (auto it = tag.globalMatch(QString::fromUtf8(bytes)); it.hasNext();) {
        const QString name = it.next().captured(1).toLower();
        EXPECT_TRUE(known.contains(name)) << name.toStdString();
    }

    // The program's own reader takes the file back.
    EXPECT_EQ(readBack(file).first, (QStringList{"DL1ABC", "K4ABC", "EA1AA"}));

    // A file in a missing folder is reported and nothing is written.
    QString error;
    EXPECT_FALSE(Write(s.xdg.path("missing/folder/x.adi"), rows, rig, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The rig text travels in the same file as the full records, so its length counts the same
// bytes: counted in characters, a text beyond ASCII read back cut or with a tag's text taken in.
TEST(QslAdif, rigTextsOfAnyLetterReadBackAsTheyStand) {
    TestSession s;
    DXCC::DXCCInitFrom(qEnvironmentVariable("TALVOR_SHARE_DIR") + "/DXCC.rsd", QString());
    const QStringList texts = {QString::fromUtf8("Zo\u00e9 "), QString::fromUtf8("Yagi f\u00fcr 20 m <eor> 5 W"),
                               QString::fromUtf8("\u30e4\u30ae 100 W "), QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd <eoh>")};
    for (const QString& text : texts) {
        std::array<QString, 14> rig;
        rig[0] = text;
        const QString file = s.xdg.path(ProposedName("DL1ABC"));
        ASSERT_TRUE(Write(file, {row("DL1ABC", "20m", "R"), row("EA1AA", "20m", "")}, rig));
        const auto [calls, notes] = readBack(file);
        EXPECT_EQ(calls, (QStringList{"DL1ABC", "EA1AA"})) << text.toStdString();
        EXPECT_EQ(notes, (QStringList{text, text})) << text.toStdString();
    }
}
