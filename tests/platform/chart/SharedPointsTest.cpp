// SPDX-License-Identifier: MIT
// A series' points are shared copy-on-write with its copies and, for the labels, with the
// series that append the same labels in the same order: whatever is shared, each series must
// still behave as its own list.
#include "ChartTestSupport.h"

#include "platform/chart/BarSeries.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Everything a series answers about its points, the label look-ups in both case modes
// included.
struct TPointsPicture {
    std::vector<double> X, Y;
    std::vector<TColor> Colors;
    QStringList Labels, MarkTexts;
    std::vector<int> Exact, Folded;  // IndexOfLabel of each probe

    bool operator==(const TPointsPicture&) const = default;
};

const QStringList Probes = {"d0", "D0", "d1", "d2", "d3", "new", "NEW", "", "d4"};

TPointsPicture PictureOf(const TChartSeries& S)
{
    TPointsPicture p;
    p.X = S.XValues()->Values();
    p.Y = S.MandatoryValueList()->Values();
    for (int i = 0; i < S.Count(); ++i) {
        p.Colors.push_back(S.ValueColor(i));
        p.Labels << S.Labels()[i];
        p.MarkTexts << S.CustomMarkText(i);
    }
    for (const QString& probe : Probes) {
        p.Exact.push_back(S.Labels().IndexOfLabel(probe, true));
        p.Folded.push_back(S.Labels().IndexOfLabel(probe, false));
    }
    return p;
}

// Labels, nulls, colours of their own and a custom mark text.
void FillSample(TChartSeries& S)
{
    S.Add(1.5, "d0");
    S.AddNull("d1");
    S.Add(-2, "d2", clRed);
    S.Add(4, "D0");
    S.Add(8, "d3", clBlue);
    S.SetCustomMarkText(3, "mark");
}

struct TWrite {
    const char* Name;
    std::function<void(TChartSeries&)> Do;
};

const TWrite Writes[] = {
    {"SetValue", [](TChartSeries& S) { S.MandatoryValueList()->SetValue(1, 42); }},
    {"raw value write", [](TChartSeries& S) { S.MandatoryValueList()->Values()[0] = 7; }},
    {"X write", [](TChartSeries& S) { S.XValues()->SetValueNoNotify(2, 9.5); }},
    {"Add", [](TChartSeries& S) { S.Add(3, "new"); }},
    {"Add with a label the other has next", [](TChartSeries& S) { S.Add(3, "d4"); }},
    {"AddNull", [](TChartSeries& S) { S.AddNull("NEW"); }},
    {"Delete", [](TChartSeries& S) { S.Delete(0); }},
    {"Delete a run", [](TChartSeries& S) { S.Delete(1, 3); }},
    {"Clear", [](TChartSeries& S) { S.Clear(); }},
    {"SetLabel", [](TChartSeries& S) { S.Labels().SetLabel(0, "new"); }},
    {"SetNull", [](TChartSeries& S) { S.SetNull(2); }},
    {"SetNull false", [](TChartSeries& S) { S.SetNull(1, false); }},
    {"SetValueColor", [](TChartSeries& S) { S.SetValueColor(0, clGreen); }},
    {"SetValueColor clDefault", [](TChartSeries& S) { S.SetValueColor(4, clDefault); }},
    {"SetCustomMarkText", [](TChartSeries& S) { S.SetCustomMarkText(0, "other"); }},
};

TEST(SharedPointsTest, AWriteOnACopyOrItsOriginalChangesThatSideOnly)
{
    for (const TWrite& write : Writes) {
        for (bool onCopy : {false, true}) {
            SCOPED_TRACE(std::string(write.Name) + (onCopy ? " on the copy" : " on the original"));
            TBarSeries original(nullptr), copy(nullptr), alone(nullptr);
            FillSample(original);
            FillSample(alone);
            copy.AssignValues(original);
            TChartSeries& written = onCopy ? copy : original;
            TChartSeries& other = onCopy ? original : copy;
            // The other side grows the shared label store past the written side's end.
            other.Add(0, "d4");
            PictureOf(written);  // the look-ups are built before the write
            PictureOf(alone);
            const TPointsPicture otherBefore = PictureOf(other);
            write.Do(written);
            write.Do(alone);
            EXPECT_EQ(PictureOf(other), otherBefore);
            EXPECT_EQ(PictureOf(written), PictureOf(alone));
        }
    }
}

TEST(SharedPointsTest, ACopySharesEveryPointUntilWritten)
{
    TBarSeries original(nullptr), copy(nullptr);
    FillSample(original);
    copy.AssignValues(original);
    EXPECT_EQ(PictureOf(copy), PictureOf(original));
    // One block of values and one label store for both: nothing was copied point by point.
    EXPECT_EQ(std::as_const(copy).MandatoryValueList()->Values().data(),
              std::as_const(original).MandatoryValueList()->Values().data());
    EXPECT_TRUE(copy.Labels().SharesStoreWith(original.Labels()));
    EXPECT_EQ(&copy.Labels()[2], &original.Labels()[2]);
    copy.MandatoryValueList()->SetValue(0, 5);
    EXPECT_NE(std::as_const(copy).MandatoryValueList()->Values().data(),
              std::as_const(original).MandatoryValueList()->Values().data());
    EXPECT_TRUE(copy.Labels().SharesStoreWith(original.Labels())) << "a value write leaves the labels shared";
}

// The cross-tab's pattern: several series appending the same labels in the same order, each
// at its own pace, keep one store; a series that ends earlier does not see the later labels.
TEST(SharedPointsTest, SeriesAppendingTheSameLabelsKeepOneStore)
{
    TBarSeries a(nullptr), b(nullptr), c(nullptr);
    a.Add(1, "d0");
    a.Add(1, "d1");
    b.ShareLabelsOf(a);
    c.ShareLabelsOf(a);
    b.Add(0, "d0");
    b.Add(0, "d1");
    b.Add(2, "d2");  // b grows the store past a
    a.AddNull("d2");
    c.Add(0, "d0");
    for (const TChartSeries* s : {&a, &b, &c})
        EXPECT_TRUE(s->Labels().SharesStoreWith(a.Labels()));
    EXPECT_EQ(&b.Labels()[2], &a.Labels()[2]);
    // c holds one label: d1 and d2 are in its store, not in c.
    EXPECT_EQ(c.Labels().IndexOfLabel("d0"), 0);
    EXPECT_EQ(c.Labels().IndexOfLabel("d1"), -1);
    EXPECT_EQ(c.Labels().IndexOfLabel("D2", false), -1);
    EXPECT_EQ(a.Labels().IndexOfLabel("D2", false), 2);
    // Another text at c's next position gives c a store of its own; a and b keep theirs.
    c.Add(0, "x");
    EXPECT_FALSE(c.Labels().SharesStoreWith(a.Labels()));
    EXPECT_TRUE(b.Labels().SharesStoreWith(a.Labels()));
    EXPECT_EQ(c.Labels().IndexOfLabel("x"), 1);
    EXPECT_EQ(a.Labels().IndexOfLabel("x"), -1);
    EXPECT_EQ(b.Labels()[1], QStringLiteral("d1"));
}

// Null flags as bits and colours only where a point has its own must answer as one colour
// per point would, through appends, writes and deletions anywhere.
TEST(SharedPointsTest, StoredColoursAgreeWithOneColourPerPoint)
{
    const TColor palette[] = {clDefault, clNone, clRed, clBlue, clDefault, clDefault};
    std::mt19937 rng(27);
    auto pick = [&] { return palette[rng() % std::size(palette)]; };
    TBarSeries s(nullptr);
    std::vector<TColor> model;
    for (int step = 0; step < 4000; ++step) {
        const unsigned op = rng() % 100;
        if (op < 40 || model.empty()) {
            const TColor c = pick();
            if (c == clNone)
                s.AddNull();
            else
                s.Add(step, QString(), c);
            model.push_back(c);
        } else if (op < 60) {
            const int i = static_cast<int>(rng() % model.size());
            const TColor c = pick();
            s.SetValueColor(i, c);
            model[static_cast<size_t>(i)] = c;
        } else if (op < 75) {
            const int i = static_cast<int>(rng() % model.size());
            const bool null = rng() % 2 == 0;
            s.SetNull(i, null);
            model[static_cast<size_t>(i)] = null ? clNone : clDefault;
        } else if (op < 92) {
            const int start = static_cast<int>(rng() % model.size());
            const int quantity = static_cast<int>(rng() % (std::min<size_t>(model.size() - start, 5) + 1));
            s.Delete(start, quantity);
            model.erase(model.begin() + start, model.begin() + start + quantity);
        } else if (op < 93) {
            s.Clear();
            model.clear();
        }
        ASSERT_EQ(s.Count(), static_cast<int>(model.size()));
        for (int i = 0; i < s.Count(); ++i) {
            ASSERT_EQ(s.ValueColor(i), model[static_cast<size_t>(i)]) << "step " << step << " point " << i;
            ASSERT_EQ(s.IsNull(i), model[static_cast<size_t>(i)] == clNone);
        }
    }
}

}  // namespace

namespace {

// X values counting up from 0 are kept as a length only; through appends that keep or break
// the count, deletions and writes they must read as the plain values would.
TEST(SharedPointsTest, ValueListsAgreeWithPlainValues)
{
    std::mt19937 rng(2027);
    TBarSeries s(nullptr);
    std::vector<double> x, y;
    for (int step = 0; step < 3000; ++step) {
        const unsigned op = rng() % 100;
        if (op < 55 || x.empty()) {
            s.Add(step % 7);  // X = its index
            x.push_back(static_cast<double>(x.size()));
            y.push_back(step % 7);
        } else if (op < 60) {
            const double at = rng() % 2 == 0 ? static_cast<double>(x.size()) : -1.5;
            s.AddXY(at, 1);
            x.push_back(at);
            y.push_back(1);
        } else if (op < 80) {
            const int start = static_cast<int>(rng() % x.size());
            const int quantity = rng() % 2 == 0 ? static_cast<int>(x.size()) - start : 1;
            s.Delete(start, quantity);
            x.erase(x.begin() + start, x.begin() + start + quantity);
            y.erase(y.begin() + start, y.begin() + start + quantity);
        } else if (op < 85) {
            const int i = static_cast<int>(rng() % x.size());
            s.XValues()->SetValue(i, 0.5);
            x[static_cast<size_t>(i)] = 0.5;
        } else if (op < 87) {
            s.Clear();
            x.clear();
            y.clear();
        }
        const TChartSeries& read = s;
        ASSERT_EQ(read.XValues()->Count(), static_cast<int>(x.size()));
        if (step % 5 == 0) {
            ASSERT_EQ(read.XValues()->Values(), x) << "step " << step;
        }
        for (size_t i = 0; i < x.size(); i += 1 + x.size() / 8)
            ASSERT_EQ(read.XValue(static_cast<int>(i)), x[i]) << "step " << step;
        ASSERT_EQ(read.MandatoryValueList()->Values(), y);
    }
    // Series of one length read their counted X values from one block.
    TBarSeries a(nullptr), b(nullptr);
    for (int i = 0; i < 100; ++i) {
        a.Add(i * 2.0);
        b.Add(-i);
    }
    EXPECT_EQ(std::as_const(a).XValues()->Values().data(), std::as_const(b).XValues()->Values().data());
}

}  // namespace
