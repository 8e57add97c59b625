// The credential store's calls that do not wait: against a Secret Service stand-in on a bus of the
// test's own that keeps its answers back until released, the call returns at once, its answer
// comes later from the event loop, a note says what it waits for while it is out long, a
// readThen's handler reads its keys without asking again, a quit ends a call still out within the
// quit's bound, and a gone context is never called.
#include "common/platform/CredentialStore.h"
#include "common/platform/ProgramQuit.h"
#include "testing/KeyringInHand.h"
#include "testing/SlowKeyring.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr const char* kChildVar = "TALVOR_CREDENTIAL_ANSWER_CHILD";

int searches(const SlowKeyring& k) {
    return int(k.calls.count(QStringLiteral("org.freedesktop.Secret.Service.SearchItems")));
}

} // namespace

TEST(CredentialStoreAnswer, ChildAgainstAKeyringThatKeepsItsAnswersBack) {
    if (qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "only run as the child of TheCallsThatDoNotWait";
    SlowKeyring keyring(0);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";

    {
        SCOPED_TRACE("a read returns at once and its answer comes later");
        keyring.holdSearches();
        std::optional<CredentialStore::ReadResult> got;
        QObject context;
        CredentialStore::read(QStringLiteral("answer|/tmp/a.rsd"), &context,
                              [&](const CredentialStore::ReadResult& r) { got = r; });
        EXPECT_FALSE(got.has_value()) << "answered inside the call";
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyring.searchesWaiting() == 1; }, 10000)) << "the search came";
        QTest::qWait(100);
        EXPECT_FALSE(got.has_value()) << "answered before the keyring";
        keyring.releaseSearches();
        ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 10000)) << "the answer came";
        EXPECT_EQ(got->status, CredentialStore::Status::NotFound);
    }
    {
        SCOPED_TRACE("a read out for a while puts the note up, and its answer takes it down");
        QStringList notes;
        CredentialStore::setWaitNote([&](bool waiting) { notes << (waiting ? QStringLiteral("up") : QStringLiteral("down")); });
        keyring.holdSearches();
        bool answered = false;
        CredentialStore::read(QStringLiteral("answer|/tmp/a.rsd"), nullptr,
                              [&](const CredentialStore::ReadResult&) { answered = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !notes.isEmpty(); }, 10000)) << "the note came up";
        EXPECT_FALSE(answered);
        keyring.releaseSearches();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000)) << "the answer came";
        CredentialStore::setWaitNote({});
        EXPECT_EQ(notes, (QStringList{QStringLiteral("up"), QStringLiteral("down")}));
    }
    {
        SCOPED_TRACE("a readThen's handler reads its keys without asking the store again");
        int before = -1, after = -1;
        CredentialStore::ReadResult inside;
        bool ran = false;
        CredentialStore::readThen({QStringLiteral("answer|/tmp/a.rsd"), QStringLiteral("answer|/tmp/a.rsd")}, nullptr,
                                  [&] {
                                      before = searches(keyring);
                                      inside = CredentialStore::known(QStringLiteral("answer|/tmp/a.rsd")).value_or(inside);
                                      after = searches(keyring);
                                      ran = true;
                                  });
        EXPECT_FALSE(ran) << "ran inside the call";
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, 10000)) << "the handler ran";
        EXPECT_EQ(after, before) << "the store was asked again";
        EXPECT_EQ(inside.status, CredentialStore::Status::NotFound);
        // Outside the handler the store is asked as before.
        const int outside = searches(keyring);
        EXPECT_EQ(KeyringInHand::Read(QStringLiteral("answer|/tmp/a.rsd")).status, CredentialStore::Status::NotFound);
        EXPECT_GT(searches(keyring), outside);
    }
    {
        SCOPED_TRACE("a context gone before the answer is not called");
        keyring.holdSearches();
        bool called = false;
        auto context = std::make_unique<QObject>();
        CredentialStore::read(QStringLiteral("answer|/tmp/a.rsd"), context.get(),
                              [&](const CredentialStore::ReadResult&) { called = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyring.searchesWaiting() == 1; }, 10000)) << "the search came";
        context.reset();
        keyring.releaseSearches();
        bool later = false;
        CredentialStore::read(QStringLiteral("answer|/tmp/a.rsd"), nullptr,
                              [&](const CredentialStore::ReadResult&) { later = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return later; }, 10000)) << "a later call's answer came";
        EXPECT_FALSE(called);
    }
    {
        SCOPED_TRACE("a quit ends a read still out within the quit's bound");
        keyring.holdSearches();
        std::optional<CredentialStore::ReadResult> got;
        CredentialStore::read(QStringLiteral("answer|/tmp/a.rsd"), nullptr,
                              [&](const CredentialStore::ReadResult& r) { got = r; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyring.searchesWaiting() == 1; }, 10000)) << "the search came";
        ASSERT_TRUE(ProgramQuit::begin());
        const bool ended = QTest::qWaitFor([&] { return got.has_value(); }, CredentialStore::kQuitWaitMs * 5);
        // The keyring still keeps its answer back: the call ended by the quit's bound.
        EXPECT_EQ(keyring.searchesWaiting(), 1);
        ProgramQuit::reset();
        keyring.releaseSearches();
        ASSERT_TRUE(ended) << "the read did not end at the quit";
        EXPECT_EQ(got->status, CredentialStore::Status::Failed);
        EXPECT_TRUE(got->error.contains(QLatin1String("before the program quit"))) << got->error.toStdString();
        // Its late answer is dropped and counted.
        EXPECT_TRUE(QTest::qWaitFor([] { return CredentialStore::lateAnswers() > 0; }, 10000));
    }
}

TEST(CredentialStoreAnswer, TheCallsThatDoNotWait) {
    SlowKeyring::ExpectChildPasses(
        QStringLiteral("CredentialStoreAnswer.ChildAgainstAKeyringThatKeepsItsAnswersBack"), kChildVar, 120000);
}

namespace {
constexpr const char* kQueueChildVar = "TALVOR_CREDENTIAL_QUEUE_CHILD";
} // namespace

// The child: every search is answered 2.5 s late, and thirteen reads are asked at once, as the
// start-up asks for the log's, the services' and the nodes' passwords. The store's client asks one
// after another, so the last is answered some 33 s after it was made: past a call's bound when
// counted from the call, within it from the store's asking.
TEST(CredentialStoreAnswer, ChildReadsAnsweredLateOneAfterAnother) {
    if (qEnvironmentVariableIsEmpty(kQueueChildVar)) GTEST_SKIP() << "only run as the child of ReadsAnsweredLate...";
    SlowKeyring keyring(0);
    keyring.setSearchDelay(2500);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    constexpr int kReads = 13;
    static_assert(kReads * 2500 > CredentialStore::kTimeoutMs, "the reads together outlast one call's bound");
    QList<std::optional<CredentialStore::ReadResult>> got(kReads);
    for (int i = 0; i < kReads; ++i)
        CredentialStore::read(QStringLiteral("queued%1|/tmp/q.rsd").arg(i), nullptr,
                              [&got, i](const CredentialStore::ReadResult& r) { got[i] = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::all_of(got.cbegin(), got.cend(), [](const auto& g) { return g.has_value(); }); },
                                kReads * 2500 + CredentialStore::kTimeoutMs + 60000))
        << "the answers";
    for (int i = 0; i < kReads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i]->status, CredentialStore::Status::NotFound) << got[i]->error.toStdString();
    }
    EXPECT_GE(keyring.calls.count(QStringLiteral("org.freedesktop.Secret.Service.SearchItems")), kReads);
    EXPECT_EQ(CredentialStore::lateAnswers(), 0);
}

// Reads queued behind one another each wait for the store's answer its whole bound from when the
// store was asked: none is told as not answered while every one was.
TEST(CredentialStoreAnswer, ReadsAnsweredLateOneAfterAnotherAreNotToldAsUnanswered) {
    SlowKeyring::ExpectChildPasses(
        QStringLiteral("CredentialStoreAnswer.ChildReadsAnsweredLateOneAfterAnother"), kQueueChildVar, 240000);
}
