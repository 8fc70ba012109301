// SPDX-License-Identifier: MIT
// The points a load may build: groups times labels, counted as the load adds groups and
// labels, against a budget. Up to it a load builds everything; past it the load fails with
// the budget's message and leaves every group series whole (a point for every label).
#include "CrossTabFixture.h"

#include "platform/core/Exception.h"
#include "sources/crosstab/CrossTabPointBudget.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/resource.h>
#include <unistd.h>

namespace {

class PointBudget : public TCrossTabFixture {
protected:
    void TearDown() override
    {
        SetCrossTabPointBudget(0);
        TCrossTabFixture::TearDown();
    }
};

// Four groups over three labels (12 points), the labels and groups coming in either order.
std::vector<TOrderRow> Rows(bool LabelsFirst)
{
    std::vector<TOrderRow> rows;
    for (int outer = 0; outer < (LabelsFirst ? 4 : 3); ++outer)
        for (int inner = 0; inner < (LabelsFirst ? 3 : 4); ++inner)
            rows.push_back({QStringLiteral("G%1").arg(LabelsFirst ? outer : inner),
                            QStringLiteral("L%1").arg(LabelsFirst ? inner : outer), 1});
    return rows;
}

TEST_F(PointBudget, ALoadUpToTheBudgetBuildsAllAndOnePastItFailsLeavingWholeSeries)
{
    for (const bool labelsFirst : {true, false}) {
        SCOPED_TRACE(labelsFirst ? "a group's labels first" : "a label's groups first");
        struct TCase {
            qint64 Budget;
            const char* Error;
        };
        // A group comes with a point for every label so far, a label with one for every
        // group: the load fails at the first step past the budget.
        const TCase cases[] = {
            {12, ""},
            {11, "The cross-tab needs 12 points, more than the memory allows (11)."},
            {5, labelsFirst ? "The cross-tab needs 6 points, more than the memory allows (5)."
                            : "The cross-tab needs 8 points, more than the memory allows (5)."},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Budget);
            MakeTable(Rows(labelsFirst));
            SetCrossTabPointBudget(c.Budget);
            Attach({}, TAttach::Inactive);
            QString error;
            try {
                Source->SetActive(true);
            } catch (const EPointBudget& e) {
                error = e.Message();
            }
            EXPECT_EQ(error, QString::fromUtf8(c.Error));
            qint64 points = 0;
            for (int g = 0; g < Detail().Count(); ++g) {
                EXPECT_EQ(Detail().Items(g)->Count(), Detail().Items(0)->Count()) << g;
                points += Detail().Items(g)->Count();
            }
            EXPECT_LE(points, c.Budget);
            if (!*c.Error) {
                EXPECT_EQ(points, 12);
            }
            FreeAndNil(Source);
            FreeAndNil(Parent);
            FreeAndNil(Table);
        }
    }
}

// The address space limited to what the process maps now plus a little: the default
// budget follows the limit, and a load whose groups times labels would need far more
// fails with the budget's message before the points fill the memory (an allocation that
// fails inside the platform would end the program instead). Nothing here paints or
// starts a thread, which the limit would make fail in their own ways.
TEST_F(PointBudget, UnderAnAddressSpaceLimitALoadTooLargeFailsWithTheBudget)
{
    // 1,500 groups over 1,500 labels: 1,500 records, 2.25 million points.
    std::vector<TOrderRow> rows;
    for (int i = 0; i < 1500; ++i)
        rows.push_back({QStringLiteral("G%1").arg(i), QStringLiteral("L%1").arg(i), 1});
    MakeTable(rows);
    Attach({}, TAttach::Inactive);

    struct TLimit {
        rlimit Old{};
        TLimit()
        {
            getrlimit(RLIMIT_AS, &Old);
            QFile statm(QStringLiteral("/proc/self/statm"));
            EXPECT_TRUE(statm.open(QIODevice::ReadOnly));
            const qint64 mapped = statm.readLine().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
            rlimit tight = Old;
            tight.rlim_cur = rlim_t(mapped + (qint64(128) << 20));
            EXPECT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
        }
        ~TLimit() { setrlimit(RLIMIT_AS, &Old); }
    };
    QString error;
    qint64 budget = 0;
    {
        const TLimit limit;
        budget = CrossTabPointBudget();
        try {
            Source->SetActive(true);
        } catch (const Exception& e) {
            error = e.Message();
        }
    }
    EXPECT_GT(budget, 1000);
    EXPECT_LT(budget, 2250000);
    const QRegularExpression message(
        QStringLiteral("^The cross-tab needs (\\d+) points, more than the memory allows \\((\\d+)\\)\\.$"));
    const QRegularExpressionMatch match = message.match(error);
    ASSERT_TRUE(match.hasMatch()) << error.toStdString();
    EXPECT_EQ(match.captured(2).toLongLong(), budget);
    // The series built stay whole and within the budget, and the next load, with the
    // memory back, builds them all.
    EXPECT_LE(qint64(Detail().Count()) * Detail().Items(0)->Count(), budget);
    Source->SetActive(false);
    Source->SetActive(true);
    EXPECT_EQ(Detail().Count(), 1500);
}

}  // namespace
