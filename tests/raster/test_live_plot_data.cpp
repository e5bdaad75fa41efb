// The choice of the live plots' axis ticks.

#include "raster/live_plot_data.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tessivo;

// ---------------------------------------------------------------- axes

TEST(LivePlot, TicksAreRoundNumbersInsideTheRange)
{
    // Each row gives a range, the tick count asked for, the ticks expected and the decimals needed
    // to print them.
    struct Row {
        double low, high;
        int wanted;
        std::vector<double> ticks;
        int decimals;
    };
    // Asking for more ticks can pick a finer step: 0 .. 0.35 with 5 gives steps of 0.1 and one
    // decimal, with 8 steps of 0.05 and two decimals. An empty range such as 5 .. 5 gives no
    // ticks.
    const Row rows[] = {
        {0, 117.29, 8, {0, 20, 40, 60, 80, 100}, 0}, {-3, 7, 5, {-2, 0, 2, 4, 6}, 0},
        {29.5, 30.5, 4, {29.5, 30, 30.5}, 1},        {29.5, 30.5, 8, {29.6, 29.8, 30, 30.2, 30.4}, 1},
        {0, 0.35, 5, {0, 0.1, 0.2, 0.3}, 1},         {0, 0.35, 8, {0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35}, 2},
        {-20, 0, 4, {-20, -15, -10, -5, 0}, 0},      {5, 5, 4, {}, 0},
    };
    for (const Row& row : rows) {
        const AxisTicks t = NiceTicks(row.low, row.high, row.wanted);
        ASSERT_EQ(t.values.size(), row.ticks.size()) << row.low << ".." << row.high;
        for (size_t i = 0; i < t.values.size(); ++i)
            EXPECT_NEAR(t.values[i], row.ticks[i], 1e-9) << row.low << ".." << row.high;
        EXPECT_EQ(t.decimals, row.decimals) << row.low << ".." << row.high;
    }
}
