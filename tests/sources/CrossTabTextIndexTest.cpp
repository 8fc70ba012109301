// SPDX-License-Identifier: MIT
// The text index behind the group look-up: the first entry of a text wins, and without
// case only the ASCII letters a to z fold.
#include "sources/crosstab/CrossTabTextIndex.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// One text with the position expected under each rule; -1 stands for not found.
struct TLookup {
    const char* Text;
    int CaseSensitivePosition;
    int CaseInsensitivePosition;
};

TEST(CrossTabTextIndex, FindsTheFirstEntryUnderEachCaseRule)
{
    // Entered in this order at positions 0, 1, 2, ...
    const QStringList entered = {QStringLiteral("ups"),   QStringLiteral("UPS"), QStringLiteral("Émery"),
                                 QStringLiteral("éMERY"), QStringLiteral(""),    QStringLiteral("Jan 1")};
    // "ÉMERY" without case finds 2, because MERY folds onto mery while É has to match as it is;
    // "émery" therefore finds 3. A trailing blank or a mere prefix finds nothing.
    const TLookup lookups[] = {
        {"ups", 0, 0},    {"UPS", 1, 0}, {"uPs", -1, 0},   {"Émery", 2, 2},    {"ÉMERY", -1, 2},
        {"émery", -1, 3}, {"", 4, 4},    {"JAN 1", -1, 5}, {"Jan 1 ", -1, -1}, {"up", -1, -1},
    };
    for (bool caseSensitive : {true, false}) {
        TCrossTabTextIndex index(caseSensitive);
        for (int i = 0; i < entered.size(); ++i)
            index.Add(entered[i], i);
        // Without case "UPS" falls on the key of "ups", so the second Add neither counts nor
        // replaces position 0: six entries leave five keys.
        EXPECT_EQ(index.Count(), caseSensitive ? 6 : 5);
        for (const TLookup& l : lookups) {
            SCOPED_TRACE(::testing::Message() << l.Text << " case sensitive " << caseSensitive);
            EXPECT_EQ(index.Find(QString::fromUtf8(l.Text)),
                      caseSensitive ? l.CaseSensitivePosition : l.CaseInsensitivePosition);
        }
    }
}

TEST(CrossTabTextIndex, ResetEmptiesAndSwitchesTheRule)
{
    TCrossTabTextIndex index(true);
    index.Add(QStringLiteral("UPS"), 0);
    index.Reset(false);
    EXPECT_EQ(index.Count(), 0);
    EXPECT_EQ(index.Find(QStringLiteral("UPS")), -1);
    // Entered at 3 this time, so a result of 3 cannot come from the entry made before the reset.
    index.Add(QStringLiteral("UPS"), 3);
    EXPECT_EQ(index.Find(QStringLiteral("ups")), 3);
    EXPECT_FALSE(index.CaseSensitive());
}

}  // namespace
