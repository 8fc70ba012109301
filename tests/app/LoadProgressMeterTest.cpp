// SPDX-License-Identifier: MIT
// What the progress window makes of a walk's reports: a bar that measures where something
// tells the walk's length and a busy indicator where nothing does, and never a full bar
// before the walk ends, however far its estimate was off.
#include "app/LoadProgressMeter.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

QString Number(qint64 Value)
{
    return QLocale().toString(Value);
}

TEST(LoadProgressMeter, WithoutAnEstimateOrAShareTheBarIsBusy)
{
    for (qint64 expected : {qint64(-1), qint64(0)}) {
        SCOPED_TRACE(expected);
        TLoadProgressMeter meter;
        meter.Begin(expected);
        for (qint64 read : {0, 4096, 10000000}) {
            meter.SetRead(read);
            EXPECT_EQ(meter.Share(), -1);
            EXPECT_EQ(meter.Total(), -1);
            EXPECT_EQ(meter.Label(), QStringLiteral("%1 records read").arg(Number(read)));
        }
    }
}

TEST(LoadProgressMeter, AKnownTotalIsFollowedUpToItsEnd)
{
    TLoadProgressMeter meter;
    meter.Begin(1000);
    const struct {
        qint64 Read;
        double Share;
    } steps[] = {{0, 0.0}, {250, 0.25}, {500, 0.5}, {900, 0.9}};
    for (const auto& step : steps) {
        meter.SetRead(step.Read);
        EXPECT_DOUBLE_EQ(meter.Share(), step.Share) << step.Read;
        EXPECT_EQ(meter.Total(), 1000);
        EXPECT_EQ(meter.Label(), QStringLiteral("%1 of about %2 records read").arg(Number(step.Read), Number(1000)));
    }
    // The last records of the estimate: the bar goes on, short of full.
    meter.SetRead(1000);
    EXPECT_GT(meter.Share(), 0.9);
    EXPECT_LT(meter.Share(), 1.0);
    EXPECT_GE(meter.Total(), 1000);
}

TEST(LoadProgressMeter, AStaleEstimateKeepsTheBarMovingAndTheTotalGrowing)
{
    // The estimate said 1000; the walk reads ten times as many.
    TLoadProgressMeter meter;
    meter.Begin(1000);
    double share = -1;
    qint64 total = 0;
    for (qint64 read = 0; read <= 10000; read += 50) {
        meter.SetRead(read);
        if (read > 0) {
            EXPECT_GT(meter.Share(), share) << read;
        }
        EXPECT_LT(meter.Share(), 0.999) << read;
        EXPECT_GE(meter.Total(), read);
        EXPECT_GE(meter.Total(), total);
        share = meter.Share();
        total = meter.Total();
    }
    EXPECT_GT(total, 10000);
    // Reads reported out of order do not move it back.
    meter.SetRead(10);
    EXPECT_EQ(meter.Read(), 10000);
    EXPECT_EQ(meter.Share(), share);
}

TEST(LoadProgressMeter, TheShareDoneMeasuresWhateverTheRecordsAndTheEstimateSay)
{
    TLoadProgressMeter meter;
    meter.Begin(-1);
    meter.SetRead(4096);
    meter.SetShareDone(0.25);
    EXPECT_DOUBLE_EQ(meter.Share(), 0.25);
    EXPECT_EQ(meter.Total(), -1);
    EXPECT_EQ(meter.Label(), QStringLiteral("%1 records read").arg(Number(4096)));
    // A share never goes back, and a whole one is not shown before the end.
    meter.SetShareDone(0.1);
    EXPECT_DOUBLE_EQ(meter.Share(), 0.25);
    meter.SetShareDone(1.0);
    EXPECT_LT(meter.Share(), 1.0);
    EXPECT_GT(meter.Share(), 0.99);
    // A new walk starts from nothing.
    meter.Begin(500);
    EXPECT_EQ(meter.Read(), 0);
    EXPECT_EQ(meter.Share(), 0.0);
    EXPECT_EQ(meter.Total(), 500);
}

}  // namespace
