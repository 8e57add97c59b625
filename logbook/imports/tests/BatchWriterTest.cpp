// Two imports' writers into one real log file at once (a second import started while the first
// still saves): each batch waits for the other's write lock within its bound, and every QSO of
// both reaches the log.
#include "logbook/imports/BatchWriter.h"
#include "logbook/imports/ImportRun.h"
#include "logbook/imports/tests/ImportTestSupport.h"

#include "common/records/DXCC.h"

#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

using importtest::ImportTest;

namespace {

// `count` QSOs of `call`, a second apart from the given hour on.
std::shared_ptr<const std::vector<QSO>> qsosOf(const QString& call, int hour, int count) {
    auto out = std::make_shared<std::vector<QSO>>();
    out->reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        QSO q;
        q.Callsign = call;
        q.DateTime = QStringLiteral("2020-01-01 %1:%2:%3")
                         .arg(hour + i / 3600, 2, 10, QLatin1Char('0'))
                         .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'));
        q.Band = QStringLiteral("20m");
        q.Mode = QStringLiteral("CW");
        q.QRG = QStringLiteral("14025");
        q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(call, QDate(2020, 1, 1)));
        out->push_back(std::move(q));
    }
    return out;
}

// One import's writer, handed its QSOs as a run that saves after its last record hands them: a
// first portion, then all the rest, batch after batch as the log takes them.
class Writer {
public:
    Writer(const QString& log, std::shared_ptr<const std::vector<QSO>> qsos)
        : writer_(&owner_, log)
        , qsos_(std::move(qsos)) {}

    void start(std::function<void()> ended) {
        ended_ = std::move(ended);
        next();
    }
    bool ended() const { return from_ >= qsos_->size(); }
    const QStringList& failures() const { return failures_; }

private:
    void next() {
        if (ended()) {
            ended_();
            return;
        }
        const std::size_t n = from_ == 0 ? std::min(Imports::ImportRun::kBatchQSOs, qsos_->size())
                                         : qsos_->size() - from_;
        const bool handed = writer_.write(qsos_, from_, n, [this, n](const DBModul::BatchSave& r) {
            if (r.logFailed) failures_ << r.error;
            from_ += r.logFailed ? n : r.handled;
            next();
        });
        if (!handed) {
            failures_ << QStringLiteral("not handed");
            from_ = qsos_->size();
            ended_();
        }
    }

    QObject owner_;
    Imports::BatchWriter writer_;
    std::shared_ptr<const std::vector<QSO>> qsos_;
    std::size_t from_ = 0;
    QStringList failures_;
    std::function<void()> ended_;
};

class BatchWriterTest : public ImportTest {};

// Two writers of 1,500 QSOs each are handed their first batches together, thirty times into a
// fresh log: no batch is refused for the other's lock, and the log holds all 3,000 with the status
// of both countries.
TEST_F(BatchWriterTest, TwoWritersStartedTogetherStoreEveryQSO) {
    constexpr int kEach = 1500, kRounds = 30;
    const auto first = qsosOf(QStringLiteral("DL1ABC"), 0, kEach);
    const auto second = qsosOf(QStringLiteral("F5ABC"), 4, kEach);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const auto fresh = DBModul::CreateDBFile(session.xdg.path(QStringLiteral("Two %1").arg(round)));
        ASSERT_TRUE(fresh.has_value());
        log = *fresh;
        DBModul::SetDBase(log);
        Writer a(log, first), b(log, second);
        QEventLoop loop;
        const auto ended = [&] {
            if (a.ended() && b.ended()) loop.quit();
        };
        a.start(ended);
        b.start(ended);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (!a.ended() || !b.ended()) loop.exec();
        ASSERT_TRUE(a.ended() && b.ended()) << "the writers did not end within 60 s";
        EXPECT_EQ(a.failures().join(u'\n').toStdString(), "");
        EXPECT_EQ(b.failures().join(u'\n').toStdString(), "");
        EXPECT_EQ(count(QStringLiteral("select count(*) from logbook where callsign = 'DL1ABC'")), kEach);
        EXPECT_EQ(count(QStringLiteral("select count(*) from logbook where callsign = 'F5ABC'")), kEach);
        EXPECT_EQ(count(QStringLiteral("select count(*) from dxlist where dxcc in ('DL', 'F')")), 2);
        if (HasFailure()) break;
    }
}

// The writer saves by the country tables and the date order as they stood when it was made: the
// window sets another date order and loads other country data before the batch is handed, and the
// rows still get the display date and their country's entity number of before.
TEST_F(BatchWriterTest, ABatchIsSavedByTheStateTheWriterWasMadeWith) {
    DBModul::SetDBase(log);
    const auto qsos = qsosOf(QStringLiteral("DL1ABC"), 0, 3);
    QObject owner;
    Imports::BatchWriter writer(&owner, log);
    RecordsSettings::current().DateFormat = QStringLiteral("YMD");
    DXCC::Reset();
    ASSERT_EQ(DXCC::GetAdifNumber(QStringLiteral("DL")), 0);
    std::optional<DBModul::BatchSave> saved;
    QEventLoop loop;
    ASSERT_TRUE(writer.write(qsos, 0, qsos->size(), [&](const DBModul::BatchSave& r) {
        saved = r;
        loop.quit();
    }));
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(saved.has_value()) << "the batch was not stored within 60 s";
    EXPECT_EQ(saved->stored, 3u);
    EXPECT_EQ(rows(QStringLiteral("select distinct date from logbook")).join(u' ').toStdString(), "01-01-2020");
    EXPECT_EQ(rows(QStringLiteral("select dxcc, dxccadif from dxlist")).join(u' ').toStdString(), "DL|230");
}

} // namespace
