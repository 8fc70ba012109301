// SPDX-License-Identifier: MIT
// IndexOfLabel from its index must answer exactly like a scan from the first point.
#include "ChartTestSupport.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartException.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Checks label look-up against an independent scan that is slow but simple, and then covers null
// points, colours and index errors of a series. The reference folds case with its own function, so
// a mistake in AsciiUpperCase cannot hide in both sides of the comparison. One test uses a fixed
// table of labels; another applies random edits to a series and compares every probe in both case
// modes after most steps.
QString FoldForReference(const QString& s)
{
    QString r;
    // Subtracting 32 turns 'a' (97) into 'A' (65); characters outside a to z, such as ä, pass
    // through unchanged.
    for (QChar c : s)
        r += (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
    return r;
}

int LinearIndexOf(const TChartSeries& s, const QString& label, bool caseSensitive)
{
    // Scanning upwards makes the lowest matching index win, which is the rule for duplicates; no
    // match gives -1.
    for (int i = 0; i < s.Count(); ++i) {
        const QString& l = s.Labels()[i];
        if (caseSensitive ? l == label : FoldForReference(l) == FoldForReference(label))
            return i;
    }
    return -1;
}

TEST(AsciiUpperCaseTest, FoldsOnlyAToZ)
{
    // Full Unicode upper-casing would change ß, ä and ı, so these entries show that only ASCII
    // letters are folded.
    const std::pair<QString, QString> cases[] = {
        {"abc", "ABC"},
        {"MiXeD 12", "MIXED 12"},
        {QString::fromUtf8("straße"), QString::fromUtf8("STRAßE")},
        {QString::fromUtf8("äöü"), QString::fromUtf8("äöü")},
        {QString::fromUtf8("ı"), QString::fromUtf8("ı")},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(AsciiUpperCase(in), out) << in.toStdString();
    EXPECT_TRUE(SameLabelText("Jan", "JAN", false));
    EXPECT_FALSE(SameLabelText("Jan", "JAN", true));
    EXPECT_FALSE(SameLabelText(QString::fromUtf8("ä"), QString::fromUtf8("Ä"), false));
}

TEST(LabelsIndexTest, FirstMatchInBothCaseModes)
{
    TBarSeries s(nullptr);
    for (const char* l : {"jan", "Feb", "JAN", "", "feb", "Jan"})
        s.Add(1, QString::fromLatin1(l));
    struct Case {
        const char* label;
        bool caseSensitive;
        int expected;
    };
    // Exact "jAn" occurs nowhere and gives -1, but folded it matches "jan" at 0. Folded "FEB"
    // finds "Feb" at 1 before "feb" at 4.
    const Case cases[] = {
        {"jan", true, 0},  {"JAN", true, 2}, {"Jan", true, 5}, {"jAn", true, -1},  {"jAn", false, 0},
        {"FEB", false, 1}, {"feb", true, 4}, {"", true, 3},    {"mar", false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.Labels().IndexOfLabel(QString::fromLatin1(c.label), c.caseSensitive), c.expected)
            << c.label << " " << c.caseSensitive;
    // Six labels were added, so 5 is the last valid index.
    EXPECT_THROW(s.Labels()[6], ChartException);
    EXPECT_THROW(s.Labels().SetLabel(-1, "x"), ChartException);
}

// Random edits, with look-ups in between so the index is built at every stage.
TEST(LabelsIndexTest, AgreesWithALinearScanThroughRandomEdits)
{
    // So few labels make duplicates frequent, and the case variants collide only when case is
    // ignored; ä and Ä must stay different in both modes.
    const QStringList alphabet = {
        "a", "A", "b", "B", "ab", "aB", "Ab", "", QString::fromUtf8("ä"), QString::fromUtf8("Ä"), "a ", "z"};
    // A fixed seed repeats the same edits on each run, so a failing step can be reproduced.
    std::mt19937 rng(2024);
    auto pick = [&] { return alphabet[static_cast<int>(rng() % alphabet.size())]; };
    TBarSeries s(nullptr);
    for (int step = 0; step < 3000; ++step) {
        const unsigned op = rng() % 100;
        // An empty series is always added to, which also keeps the modulo by Count() in the
        // branches below from dividing by zero. Values from 95 up make no edit.
        if (op < 45 || s.Count() == 0) {
            s.Add(step, pick());
        } else if (op < 55) {
            s.AddNull(pick());
        } else if (op < 75) {
            s.Labels().SetLabel(static_cast<int>(rng() % s.Count()), pick());
        } else if (op < 85) {
            s.Delete(static_cast<int>(rng() % s.Count()));
        } else if (op < 93) {
            const int start = static_cast<int>(rng() % s.Count());
            // The length runs from 0 to the end of the series: with 10 points and start 7, the
            // modulo by 4 gives 0 to 3.
            s.Delete(start, static_cast<int>(rng() % (s.Count() - start + 1)));
        } else if (op < 95) {
            s.Clear();
        }
        if (rng() % 3 == 0)
            continue;  // sometimes edit several times before the next look-up
        for (const QString& probe : alphabet)
            for (bool cs : {true, false})
                ASSERT_EQ(s.Labels().IndexOfLabel(probe, cs), LinearIndexOf(s, probe, cs))
                    << "step " << step << " probe '" << probe.toStdString() << "' case " << cs;
    }
}

TEST(SeriesPointsTest, NullPointsAndColours)
{
    TBarSeries s(nullptr);
    s.SetDefaultNullValue(-1);
    s.Add(3, "a", clRed);
    s.AddNull("b");
    // AddNull takes no x value, so the point gets its index, 1.
    EXPECT_EQ(s.XValue(1), 1);
    EXPECT_EQ(s.YValue(1), -1);
    EXPECT_TRUE(s.IsNull(1));
    EXPECT_EQ(s.ValueColor(1), clNone);
    s.SetNull(1, false);
    EXPECT_FALSE(s.IsNull(1));
    // Clearing the null mark leaves clDefault, which PointColor resolves to the series colour
    // below, while point 0 keeps its own red.
    EXPECT_EQ(s.ValueColor(1), clDefault);
    s.SetSeriesColor(clBlue);
    EXPECT_EQ(s.PointColor(0), clRed);
    EXPECT_EQ(s.PointColor(1), clBlue);
    EXPECT_EQ(s.MandatoryValueList()->Name(), QStringLiteral("Bar"));
    EXPECT_EQ(s.XValues()->Name(), QStringLiteral("X"));
    EXPECT_THROW(s.Delete(2), ChartException);
    // Index 1 is valid, but two points from there would run past the end; the final count shows
    // that the failed deletes removed nothing.
    EXPECT_THROW(s.Delete(1, 2), ChartException);
    EXPECT_THROW(s.MandatoryValueList()->Value(5), ChartException);
    EXPECT_EQ(s.Count(), 2);
}

}  // namespace
