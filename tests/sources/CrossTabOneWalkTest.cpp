// SPDX-License-Identifier: MIT
// The attach loads twice, but reads the records once when nothing changed in between; what
// the second load rebuilds is what a walk builds, bit for bit. A change to the table, to
// the settings or a reopening makes the next load walk again. A load the user cancels
// leaves what a failed load leaves.
#include "CrossTabBits.h"
#include "CrossTabFixture.h"

#include "platform/core/Color.h"
#include "sources/LoadProgress.h"

#include <cstring>

namespace {

// Rows with groups and labels in a mixed order (fillers and zero points), in three letter
// cases, and values whose sums depend on the order they are added in.
std::vector<TOrderRow> MixedRows(int Count)
{
    static const char* groups[] = {"UPS", "ups", "DHL", "Fedex", "dhl"};
    static const char* labels[] = {"d3", "d1", "D1", "d2", "d4", "d0"};
    static const double values[] = {0.1, 0.7, 1e16, -1e16, 0.3, 3.3};
    std::vector<TOrderRow> rows;
    for (int i = 0; i < Count; ++i)
        rows.push_back({QString::fromLatin1(groups[(i * 7 + i / 3) % 5]),
                        QString::fromLatin1(labels[(i * 5 + i / 7) % 6]), values[(i * 3 + i / 5) % 6]});
    return rows;
}

// Runs a statement through a connection of its own, as another program would.
void ExecuteElsewhere(const QString& File, const QString& Sql, const QVariantList& Params = {})
{
    const QString name = QStringLiteral("crosstab-elsewhere");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(File);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(Sql));
        for (const QVariant& p : Params)
            q.addBindValue(p);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void InsertElsewhere(const QString& File, const TOrderRow& Row)
{
    ExecuteElsewhere(File, QStringLiteral("INSERT INTO orders (ShipVIA, SaleDate, AmountPaid) VALUES (?, ?, ?)"),
                     {Row.Group, Row.Label, Row.Value});
}

// A table that another connection may write while the table's reader is open on it.
void AllowWritersBesideReaders(const QString& File)
{
    ExecuteElsewhere(File, QStringLiteral("PRAGMA journal_mode=WAL"));
}

struct TWalkCase {
    const char* Name;
    TGroupFormula Formula;
    bool CaseSensitive;
    bool WithLabel;
    bool WithGroup;
};

}  // namespace

class CrossTabOneWalk : public TCrossTabFixture, public ::testing::WithParamInterface<TWalkCase> {};

TEST_P(CrossTabOneWalk, StartUpWalksOnceAndRebuildsWhatAWalkBuilds)
{
    const TWalkCase& c = GetParam();
    MakeTable(MixedRows(400));
    const TConfigure configure = [&](TDBCrossTabSource& s) {
        s.SetFormula(c.Formula);
        s.SetCaseSensitive(c.CaseSensitive);
        if (!c.WithLabel)
            s.SetLabelField(QString());
        if (!c.WithGroup)
            s.SetGroupField(QString());
    };
    Attach(configure);  // active: two loads
    EXPECT_EQ(Source->RecordWalks(), 1);
    const auto started = DetailBits(*Parent);
    const QStringList titles = ChartTitles();

    // The same chart built by one real walk: a fresh chart, the source switched on once.
    FreeAndNil(Form);
    Form = new TComponent(nullptr);
    Chart = new TCustomChart(Form);
    Chart->AddListener(&Events);
    Attach(configure, TAttach::Inactive);
    Source->SetActive(true);
    EXPECT_EQ(Source->RecordWalks(), 1);
    EXPECT_EQ(DetailBits(*Parent), started);
    EXPECT_EQ(ChartTitles(), titles);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CrossTabOneWalk,
    ::testing::Values(TWalkCase{"Sum", gfSum, true, true, true}, TWalkCase{"CountFolded", gfCount, false, true, true},
                      TWalkCase{"MinFolded", gfMin, false, true, true}, TWalkCase{"Max", gfMax, true, true, true},
                      TWalkCase{"NoLabel", gfSum, true, false, true}, TWalkCase{"NoGroup", gfSum, false, true, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(CrossTabOneWalk, AChangeBetweenTheTwoLoadsMakesTheSecondOneWalk)
{
    MakeTable(MixedRows(50));
    TBetweenTheLoads between(Source, [&] {
        Table->Insert();
        Table->FieldByName(QStringLiteral("ShipVIA"))->SetAsString(QStringLiteral("Late"));
        Table->FieldByName(QStringLiteral("SaleDate"))->SetAsString(QStringLiteral("d9"));
        Table->FieldByName(QStringLiteral("AmountPaid"))->SetAsFloat(5);
        Table->Post();
    });
    Chart->AddListener(&between);
    Attach();
    Chart->RemoveListener(&between);
    EXPECT_EQ(Source->RecordWalks(), 2);
    ASSERT_GT(Detail().Count(), 0);
    EXPECT_EQ(Detail()[Detail().Count() - 1]->Title(), QStringLiteral("Late"));
}

TEST_F(CrossTabOneWalk, LaterLoadsWalkAgainOnlyWhenSomethingChanged)
{
    MakeTable(MixedRows(50));
    AllowWritersBesideReaders(DatabaseFile);
    Attach();
    ASSERT_EQ(Source->RecordWalks(), 1);

    struct TStep {
        const char* What;
        std::function<void()> Do;
        int Walks;  // after the step
    };
    const TStep steps[] = {
        {"a refresh with nothing changed", [&] { Source->Refresh(); }, 1},
        {"an edit posted through the table",
         [&] {
             Table->Edit();
             Table->FieldByName(QStringLiteral("AmountPaid"))->SetAsFloat(1234);
             Table->Post();  // the link reloads
         },
         2},
        {"another refresh", [&] { Source->Refresh(); }, 2},
        // Seen once the table's reader has moved on: until then the engine shows it the
        // records as they were, and so would a walk.
        {"a row written by another connection",
         [&] {
             InsertElsewhere(DatabaseFile, {QStringLiteral("UPS"), QStringLiteral("d1"), 1.0});
             Table->First();
             Source->Refresh();
         },
         3},
        {"the table closed and opened again",
         [&] {
             Table->Close();
             Table->Open();  // the link reloads
         },
         4},
        {"another setting, switched on again",
         [&] {
             Source->SetCaseSensitive(false);
             Source->SetActive(true);
         },
         5},
        {"the same setting again", [&] { Source->Refresh(); }, 5},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.What);
        step.Do();
        EXPECT_EQ(Source->RecordWalks(), step.Walks);
        EXPECT_GT(Detail().Count(), 0);
    }
}

namespace {

// Cancels the walk the first time it reports progress, as the progress window's Cancel does.
class TCancelAtOnce : public ILoadProgress {
public:
    void LoadBegins(qint64) override { ++Begun; }
    void LoadAdvanced(qint64 Read) override
    {
        LastRead = Read;
        throw ELoadCancelled();
    }
    void LoadEnds() override { ++Ended; }
    int Begun = 0;
    int Ended = 0;
    qint64 LastRead = 0;
};

struct TLoadOutcome {
    QString Error;
    std::vector<TSeriesBits> Picture;
    QStringList Titles;
    qint64 CurrentOrder = 0;
    bool ControlsDisabled = true;
    bool SourceActive = true;
    bool Loading = true;
};

}  // namespace

TEST_F(CrossTabOneWalk, CancellingALoadPutsBackWhatItWasReplacing)
{
    // Record 4096 is where the walk first reports its progress. The failing table has a
    // text there that is no number; the cancelled one is cancelled at that report. A
    // failure keeps the groups built before it; a cancel, which the user asked for, leaves
    // the series as the load found them: none at the first load, the last load's on a
    // reload.
    const auto outcome = [&](bool Cancel, bool Reload) {
        std::vector<TOrderRow> rows = MixedRows(5000);
        for (TOrderRow& r : rows)
            r.Value = QString::number(r.Value.toDouble(), 'g', 17);
        if (!Cancel)
            rows[4095].Value = QStringLiteral("oops");
        MakeTable(rows, TValueColumn::Text);
        Attach({}, TAttach::Inactive);
        std::vector<TSeriesBits> before;
        if (Reload) {
            // A complete load of the first 3000 records, then the rest arrive.
            std::vector<TOrderRow> first(rows.begin(), rows.begin() + 3000);
            FreeAndNil(Source);
            FreeAndNil(Table);
            MakeTable(first, TValueColumn::Text);
            OpenTable();
            MakeSource();
            Parent->SetDataSource(Source);
            Source->SetActive(true);
            before = DetailBits(*Parent);
            // The reopening reloads, as F5 does; the chart stays up while the table is
            // closed.
            Source->KeepDataOnClose = true;
            Table->Close();
            MakeTable(rows, TValueColumn::Text);
        } else {
            Table->Next();
            Table->Next();
        }
        TCancelAtOnce cancel;
        if (Cancel)
            SetLoadProgress(&cancel);
        TLoadOutcome o;
        try {
            if (Reload)
                Table->Open();
            else
                Source->SetActive(true);
        } catch (const Exception& e) {
            o.Error = e.Message();
        }
        SetLoadProgress(nullptr);
        if (Cancel) {
            EXPECT_EQ(cancel.Begun, 1);
            EXPECT_EQ(cancel.Ended, 1);
            EXPECT_EQ(cancel.LastRead, 4096);
            EXPECT_TRUE(Source->LastLoadCancelled());
            if (Reload) {
                EXPECT_EQ(DetailBits(*Parent), before) << "the reload's chart is the one before it";
            }
        }
        o.Picture = DetailBits(*Parent);
        o.Titles = ChartTitles();
        o.CurrentOrder = Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger();
        o.ControlsDisabled = Table->ControlsDisabled();
        o.SourceActive = Source->Active();
        o.Loading = Source->IsLoading();
        FreeAndNil(Form);
        Form = new TComponent(nullptr);
        Chart = new TCustomChart(Form);
        Chart->AddListener(&Events);
        return o;
    };
    const TLoadOutcome failed = outcome(false, false);
    const TLoadOutcome cancelled = outcome(true, false);
    EXPECT_FALSE(failed.Error.isEmpty());
    EXPECT_EQ(cancelled.Error, QStringLiteral("Loading cancelled."));
    EXPECT_GT(failed.Picture.size(), 1u) << "the groups built before the failure stay";
    EXPECT_EQ(cancelled.Picture.size(), 1u) << "no group after a cancel at the first load";
    EXPECT_EQ(cancelled.Titles, QStringList{QString()});
    for (const TLoadOutcome* o : {&failed, &cancelled}) {
        EXPECT_EQ(o->CurrentOrder, 3);
        EXPECT_FALSE(o->ControlsDisabled);
        EXPECT_FALSE(o->SourceActive);
        EXPECT_FALSE(o->Loading);
    }
    const TLoadOutcome reloadCancelled = outcome(true, true);
    EXPECT_EQ(reloadCancelled.Error, QStringLiteral("Loading cancelled."));
    EXPECT_GT(reloadCancelled.Picture.size(), 1u);
    EXPECT_EQ(reloadCancelled.CurrentOrder, 1);
    EXPECT_TRUE(reloadCancelled.SourceActive);
    EXPECT_FALSE(reloadCancelled.ControlsDisabled);
    EXPECT_FALSE(reloadCancelled.Loading);
}
