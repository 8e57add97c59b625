#pragma once

// What the band-map window tests share: the terminal window surroundings, the program's country data
// with the default band plan, and the master map filled with spots.

#include "logbook/cluster/tests/ClusterWindowTest.h"
#include "logbook/cluster/tests/SpotTestSupport.h"

#include "common/records/DXCC.h"

#include <vector>

// Built in BandMapTest.cpp.
class WinBandMap;

class BandMapTest : public ClusterWindowTest {
protected:
    void SetUp() override {
        ClusterWindowTest::SetUp();
        ASSERT_TRUE(loadCountryData());
        DXCC::ResetBandPlan();
    }
    void TearDown() override {
        ClusterWindowTest::TearDown();
        DXCC::Reset();
    }

    static DxSpot spot(const QString& call, double qrg, const QString& line = {}) {
        return bandMapSpot(call, qrg, line);
    }
    // The master on 20 m, shown, with spots entered the writers' way.
    WinBandMap& master(const std::vector<DxSpot>& spots);
};
