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
