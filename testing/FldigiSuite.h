#pragma once

#include "testing/FldigiPeer.h"

#include <gtest/gtest.h>

// A test fixture `Base` with one real fldigi for the whole suite: started before the suite's first
// test when fldigi is installed, ended after its last. Each test first requires that it runs; the
// fixture's own set-up follows.
template <class Base>
class WithFldigi : public Base {
protected:
    static inline FldigiPeer* fldigi = nullptr;

    static void SetUpTestSuite() {
        fldigi = new FldigiPeer;
        if (FldigiPeer::available()) fldigi->start();
    }
    static void TearDownTestSuite() {
        delete fldigi;
        fldigi = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(FldigiPeer::available()) << "fldigi and xvfb-run are needed (tools/install-deps.sh --tests)";
        ASSERT_TRUE(fldigi->isRunning()) << fldigi->errorString().toStdString();
        Base::SetUp();
    }
};
