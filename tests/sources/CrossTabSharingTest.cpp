// SPDX-License-Identifier: MIT
// What the group series of one cross-tab share: one label store between them, and with the
// attach's second load the whole storage the first load built. Each series must still
// behave as its own list, and the second load must tell the chart what a walk tells it.
#include "CrossTabBits.h"
#include "CrossTabFixture.h"

#include "sources/LoadProgress.h"

#include <QSet>

#include <functional>
#include <map>
#include <utility>

namespace {

// G groups over L labels, one order per cell, in an order that makes zero points (a group
// first met after labels were known) and fillers (a label first met after groups were).
std::vector<TOrderRow> DenseRows(int Groups, int Labels)
{
    std::vector<TOrderRow> rows;
    for (int k = 0; k < Groups * Labels; ++k) {
        const int g = (k / 7 + k) % Groups;
        const int l = (k * 7 + k / Groups) % Labels;
        rows.push_back({QStringLiteral("M%1").arg(g), QStringLiteral("d%1").arg(l), (k % 13) * 0.25});
    }
    return rows;
}

// Where the storage of each group series lives. (Their X values count up from 0 and are
// kept as a length; read whole, they come from one block for all.)
struct TStorage {
    const double* Values;
    const QString* FirstLabel;
    bool operator==(const TStorage&) const = default;
};

std::vector<TStorage> StorageOf(const TSeriesDetail& Detail)
{
    std::vector<TStorage> storage;
    const TChartSeries* first = Detail.Count() > 0 ? Detail[0] : nullptr;
    for (const TChartSeries* s : Detail) {
        storage.push_back({s->MandatoryValueList()->Values().data(), s->Count() > 0 ? &s->Labels()[0] : nullptr});
        EXPECT_EQ(s->XValues()->Values().data(), first->XValues()->Values().data());
    }
    return storage;
}

// A watcher of the loads that only listens.
class TQuietProgress : public ILoadProgress {
public:
    void LoadBegins(qint64) override {}
    void LoadAdvanced(qint64) override {}
    void LoadEnds() override {}
};

}  // namespace

class CrossTabSharing : public TCrossTabFixture {
protected:
    // The attach, with the events it sends recorded from the source series' arrival on.
    void AttachRecorded(const TConfigure& Configure = {})
    {
        OpenTable();
        MakeSource();
        if (Configure)
            Configure(*Source);
        Source->SetActive(true);
        Parent = AddBarSeries();
        Events.Seen.clear();
        Parent->SetDataSource(Source);
    }
    void ExpectTheSecondLoadShares();
};

TEST_F(CrossTabSharing, AThreeHundredByThreeHundredCrossTabHoldsEachLabelTextOnce)
{
    MakeTable(DenseRows(300, 300));
    Attach();
    ASSERT_EQ(Detail().Count(), 300);
    const TChartSeries& first = *Detail()[0];
    ASSERT_EQ(first.Count(), 300);
    QSet<const QChar*> texts;
    for (const TChartSeries* s : Detail()) {
        ASSERT_EQ(s->Count(), 300);
        EXPECT_TRUE(s->Labels().SharesStoreWith(first.Labels())) << s->Title().toStdString();
        for (int i = 0; i < s->Count(); ++i) {
            ASSERT_EQ(&s->Labels()[i], &first.Labels()[i]) << s->Title().toStdString() << " " << i;
            texts.insert(s->Labels()[i].constData());
        }
    }
    EXPECT_EQ(texts.size(), 300);
    // The one index answers for every series, in both case modes.
    for (const TChartSeries* s : {Detail()[0], Detail()[299]})
        for (int l : {0, 17, 299}) {
            const QString label = QStringLiteral("d%1").arg(l);
            EXPECT_EQ(s->Labels().IndexOfLabel(label), first.Labels().IndexOfLabel(label));
            EXPECT_EQ(s->Labels()[s->Labels().IndexOfLabel(label.toUpper(), false)], label);
        }
}

TEST_F(CrossTabSharing, AWriteOnOneGroupSeriesChangesThatSeriesOnly)
{
    struct TWrite {
        const char* Name;
        std::function<void(TChartSeries&)> Do;
    };
    const TWrite writes[] = {
        {"a label write", [](TChartSeries& S) { S.Labels().SetLabel(3, QStringLiteral("written")); }},
        {"a point added", [](TChartSeries& S) { S.Add(1, QStringLiteral("written")); }},
        {"a point deleted", [](TChartSeries& S) { S.Delete(0); }},
        {"cleared", [](TChartSeries& S) { S.Clear(); }},
    };
    for (const TWrite& write : writes) {
        SCOPED_TRACE(write.Name);
        MakeTable(DenseRows(4, 12));
        Attach([](TDBCrossTabSource& S) { S.SetCaseSensitive(false); });
        ASSERT_EQ(Detail().Count(), 4);
        TChartSeries& written = *Detail()[1];
        const std::vector<TSeriesBits> before = DetailBits(*Parent);
        TBarSeries alone(nullptr);  // the same points in a series that shares nothing
        for (int i = 0; i < written.Count(); ++i)
            alone.Add(written.MandatoryValueList()->Value(i), written.Labels()[i], written.ValueColor(i));
        const auto answers = [](const TChartSeries& S) {
            std::vector<std::pair<int, int>> a;  // exact, folded
            for (int l = 0; l < 14; ++l)
                for (const QString& probe : {QStringLiteral("d%1").arg(l), QStringLiteral("D%1").arg(l)})
                    a.emplace_back(S.Labels().IndexOfLabel(probe), S.Labels().IndexOfLabel(probe, false));
            a.emplace_back(S.Labels().IndexOfLabel(QStringLiteral("written")), 0);
            return a;
        };
        const auto siblingAnswers = answers(*Detail()[0]);

        write.Do(written);
        write.Do(alone);
        for (int k : {0, 2, 3}) {
            SCOPED_TRACE(k);
            EXPECT_EQ(BitsOf(*Detail()[k]), before[static_cast<size_t>(k) + 1]);  // the parent comes first
            EXPECT_EQ(answers(*Detail()[k]), siblingAnswers);
            EXPECT_TRUE(Detail()[k]->Labels().SharesStoreWith(Detail()[0]->Labels()));
        }
        EXPECT_EQ(BitsOf(written).Labels, BitsOf(alone).Labels);
        EXPECT_EQ(answers(written), answers(alone));
        FreeAndNil(Form);
        Form = new TComponent(nullptr);
        Chart = new TCustomChart(Form);
        Chart->AddListener(&Events);
    }
}

// The second load of the attach takes over what the first built: the same blocks of values
// and the same label store, not a point copied, with the events a walk sends, in its order.
TEST_F(CrossTabSharing, TheAttachsSecondLoadSharesTheFirstLoadsStorage)
{
    // Watched, as the window watches every load, a load also keeps what it replaces until
    // it ends (a Cancel puts that back); that must not copy the points either.
    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "unwatched");
        TQuietProgress progress;
        SetLoadProgress(watched ? &progress : nullptr);
        ExpectTheSecondLoadShares();
        SetLoadProgress(nullptr);
        Chart->RemoveListener(&Events);
        FreeAndNil(Form);
        Form = new TComponent(nullptr);
        Chart = new TCustomChart(Form);
        Events.Seen.clear();
        Chart->AddListener(&Events);
    }
}

void CrossTabSharing::ExpectTheSecondLoadShares()
{
    MakeTable(DenseRows(5, 400));
    std::vector<TStorage> built;
    TBetweenTheLoads atEnd(Source, [&] { built = StorageOf(DetailOf(*Source->Series())); });
    Chart->AddListener(&atEnd);
    AttachRecorded();
    Chart->RemoveListener(&atEnd);
    ASSERT_EQ(Source->RecordWalks(), 1);
    ASSERT_EQ(built.size(), 5u);
    EXPECT_EQ(StorageOf(Detail()), built) << "the second load copied points";

    // Each load's events up to the broadcast that ends it, with the series named by the
    // order they first show up in that load. The second load first frees the first one's
    // series; that is counted apart.
    int removed = 0;
    const auto split = [&] {
        std::vector<std::vector<std::pair<TChartSeriesEvent, int>>> loads(1);
        std::map<const TChartSeries*, int> roles;
        for (const TEventRecorder::TSeen& e : Events.Seen) {
            if (loads.size() > 2)
                break;
            if (e.Series == Parent) {
                if (e.Event == seAdd) {
                    loads.emplace_back();
                    roles.clear();
                }
                continue;
            }
            if (e.Event == seRemove || e.Event == seAfterRemove) {
                removed += loads.size() == 2 && e.Event == seRemove ? 1 : 0;
                continue;
            }
            const int role = roles.try_emplace(e.Series, static_cast<int>(roles.size())).first->second;
            loads.back().emplace_back(e.Event, role);
        }
        return loads;
    };
    const auto loads = split();
    ASSERT_GE(loads.size(), 2u);
    EXPECT_FALSE(loads[0].empty());
    EXPECT_EQ(loads[1], loads[0]);
    EXPECT_EQ(removed, 5) << "the first load's series are freed";
    // Counted: a few events per group series, none per point.
    EXPECT_LE(loads[1].size(), 5u * 5u);
}
