// The link's texts as plain functions: bodies, servers, reply values, modem names, frequencies and
// the producers' queue rules.
#include "logbook/operating/FLdigi.h"

#include "common/platform/Resets.h"

#include <gtest/gtest.h>

TEST(FLdigiRpc, RequestBodiesCarryTheArgumentUnchangedAndEscaped) {
    EXPECT_EQ(FLdigi::RequestBody("main.get_frequency").toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><methodCall><methodName>main.get_frequency</methodName>"
              "</methodCall>\n");
    EXPECT_EQ(FLdigi::RequestBody("main.set_frequency", "double", "00014070000").toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><methodCall><methodName>main.set_frequency</methodName>"
              "<params><param><value><double>00014070000</double></value></param></params></methodCall>\n");
    const QByteArray call = FLdigi::RequestBody("log.set_call", "string", " A&B<C ");
    EXPECT_TRUE(call.contains("<value><string> A&amp;B&lt;C </string></value>")) << call.constData();
}

TEST(FLdigiRpc, APortInTheHostWinsOverThePortSetting) {
    struct Case {
        const char* host;
        int port;
        const char* header;
        const char* name;
        int usedPort;
    };
    const Case cases[] = {
        {"localhost", 7362, "localhost", "localhost", 7362},
        {"127.0.0.1:8421", 7362, "127.0.0.1:8421", "127.0.0.1", 8421},
        {"http://shack.local:7400/RPC2", 0, "shack.local:7400", "shack.local", 7400},
        {"shack.local", 0, "shack.local", "shack.local", 0},
        {"[::1]:7362", 1, "[::1]:7362", "::1", 7362},
    };
    for (const Case& c : cases) {
        const FLdigi::Server s = FLdigi::ServerOf(c.host, c.port);
        EXPECT_EQ(s.hostHeader, c.header) << c.host;
        EXPECT_EQ(s.host, c.name) << c.host;
        EXPECT_EQ(s.port, c.usedPort) << c.host;
    }
}

TEST(FLdigiRpc, ReplyValueIsTheFirstNodeAtEachLevel) {
    using K = FLdigi::ReplyValue::Kind;
    struct Case {
        QByteArray body;
        K kind;
        const char* text;
    };
    const Case cases[] = {
        // fldigi's own indented replies, typed and untyped.
        {"<?xml version=\"1.0\"?>\n<methodResponse><params><param>\n\t<value><double>7035000.000000</double>"
         "</value>\n</param></params></methodResponse>\n",
         K::Value, "7035000.000000"},
        {"<methodResponse>\n  <params>\n    <param>\n      <value>BPSK31</value>\n    </param>\n  </params>\n"
         "</methodResponse>",
         K::Value, "BPSK31"},
        {"<methodResponse><params><param><value>7035000</value></param></params></methodResponse>", K::Value,
         "7035000"},
        {"<methodResponse><params><param><value><double>7035000</double></value></param></params></methodResponse>",
         K::Value, "7035000"},
        {"<r><PARAMS><p><v><string> dl1abc </string></v></p></PARAMS></r>", K::Value, " dl1abc "},
        {"<r><params><param><value></value></param></params></r>", K::Value, ""},
        {"<r><params><param><value>  \n </value></param></params></r>", K::Value, ""},
        {"<r><params><param><value><string></string></value></param></params></r>", K::Value, ""},
        {"<r><params><param><value><string>&amp;&lt;</string></value></param></params></r>", K::Value, "&<"},
        // A fault, or another first child.
        {"<methodResponse><fault><value><struct/></value></fault></methodResponse>", K::Fault, ""},
        {"<methodResponse><x/><params><param><value>1</value></param></params></methodResponse>", K::Fault, ""},
        {"<methodResponse/>", K::Fault, ""},
        // Missing levels, no element, not XML.
        {"<r><params/></r>", K::Missing, ""},
        {"<r><params><param/></params></r>", K::Missing, ""},
        {"<?xml version=\"1.0\"?>", K::Malformed, ""},
        {"<r><params><param><value>1</value></param></params>", K::Malformed, ""},
        {"", K::Malformed, ""},
        {"not xml", K::Malformed, ""},
    };
    for (const Case& c : cases) {
        const FLdigi::ReplyValue r = FLdigi::ReadReply(c.body);
        EXPECT_EQ(int(r.kind), int(c.kind)) << c.body.constData();
        EXPECT_EQ(r.text, QString::fromUtf8(c.text)) << c.body.constData();
    }
}

TEST(FLdigiRpc, ModemNamesMapToLogModes) {
    const std::pair<const char*, const char*> cases[] = {
        {"CW", "CW"},           {"CTSTIA", "CONTESTI"},  {"DOMX22", "DOMINO"},     {"DOMINOEX8", "DOMINO"},
        {"FSK-HELL", "FMHELL"}, {"FSK-H105", "FMHELL"},  {"FELDHELL", "HELL"},     {"SLOWHELL", "HELL"},
        {"HELLX5", "HELL"},     {"HELLX9", "HELL"},      {"HELL80", "HELL80"},     {"MFSK-8", "MFSK8"},
        {"MFSK16", "MFSK16"},   {"MT63-2KL", "MT63"},    {"bpsk31", "PSK31"},      {"BPSK63", "PSK63"},
        {"BPSK63F", "PSK63F"},  {"BPSK125", "PSK125"},   {"PSK125R", "PSK125"},    {"QPSK31", "QPSK31"},
        {"QPSK63", "QPSK63"},   {"QPSK125", "QPSK125"},  {"OLIVIA", "OLIVIA"},     {"RTTY", "RTTY"},
        {"THOR16", "THOR"},     {"THROB1", "THRO"},      {"THRBX2", "THRBX"},      {"SSB", "SSB"},
        // Outside the table: the empty mode.
        {"MFSK8", ""},          {"PSK31", ""},           {"MFSK32", ""},           {"OLIVIA-8-250", ""},
        {"", ""},               {"C", ""},
    };
    for (const auto& [name, mode] : cases)
        EXPECT_EQ(FLdigi::LogModeOf(name), mode) << name;
}

TEST(FLdigiRpc, FrequencyRepliesInHertzBecomeKilohertzWithAPoint) {
    const std::pair<const char*, const char*> cases[] = {
        {"7035000", "7035.0"}, {"7035000.0", "7035.0"}, {"14070000.000000", "14070.0"},
        {"14195060", "14195.1"}, {"3573000xyz", "3573.0"},
    };
    for (const auto& [reply, text] : cases)
        EXPECT_EQ(FLdigi::KHzText(FLdigi::ReplyKHz(reply)), text) << reply;
    for (const char* none : {"", "abc", "0", "-7035000", "0.0", "nan"})
        EXPECT_EQ(FLdigi::ReplyKHz(none), 0.0) << none;
}

TEST(FLdigiRpc, TransceiverProducersKeepOneFrequencyWaitingAtTheEnd) {
    struct Case {
        QStringList before;
        const char* hertz;
        const char* mode;
        bool replaceMode;
        QStringList after;
    };
    const Case cases[] = {
        {{"AskForQRG", "SetQRG,7000000", "AskForMode"}, "14070000", nullptr, false,
         {"AskForQRG", "AskForMode", "SetQRG,14070000"}},
        {{"setqrg,1", "SetQRG", "SendCallsign"}, "00014070000", nullptr, false, {"SendCallsign", "SetQRG,00014070000"}},
        {{"SetMode,LSB", "AskForMode"}, nullptr, "USB", true, {"AskForMode", "SetMode,USB"}},
        {{"SetMode,LSB", "AskForMode"}, nullptr, "USB", false, {"SetMode,LSB", "AskForMode", "SetMode,USB"}},
        {{"SetModeX,1", "SetQRG,5"}, nullptr, "CW", true, {"SetQRG,5", "SetMode,CW"}},
    };
    for (const Case& c : cases) {
        FLdigi::FldigiCommand = c.before;
        if (c.hertz) FLdigi::QueueSetQRG(c.hertz);
        if (c.mode) FLdigi::QueueSetMode(c.mode, c.replaceMode);
        EXPECT_EQ(FLdigi::FldigiCommand, c.after) << c.before.join(' ').toStdString();
    }
    // Three frequencies within one tick leave the last one.
    FLdigi::FldigiCommand = {"AskForQRG", "AskForMode"};
    for (const char* f : {"7001000", "7002000", "7003000"})
        FLdigi::QueueSetQRG(f);
    EXPECT_EQ(FLdigi::FldigiCommand, (QStringList{"AskForQRG", "AskForMode", "SetQRG,7003000"}));
    Resets::all();
}
