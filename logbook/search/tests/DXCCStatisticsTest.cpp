#include "logbook/search/DXCCStatistics.h"

#include <gtest/gtest.h>

TEST(DXCCStatistics, Builds) {
    EXPECT_EQ(DXCCStatistics::Cell(QString()), QString(9, QLatin1Char(' ')));
}
