// SPDX-License-Identifier: MIT
// The progress window as the user sees it, brought up at the first report (no delay): a
// measure where the walk's length is told, a busy bar where it is not, never full before
// the end, and gone when the walk ends.
#include "MainWindowFixture.h"

#include "app/LoadProgressWindow.h"
#include "platform/data/SlicedScan.h"

#include <QApplication>
#include <QLocale>
#include <QProgressDialog>

namespace {

QProgressDialog* ShownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

QString Number(qint64 Value)
{
    return QLocale().toString(Value);
}

TEST(LoadProgressWindow, ShowsAMeasureWhereTheLengthIsToldAndABusyBarWhereNot)
{
    TLoadProgressWindow window(0, 0);
    struct TCase {
        const char* Name;
        qint64 Total;
        double Share;  // negative: none told
        qint64 Read;
        int Maximum;  // 0: busy
        int Value;    // with a measure
        QString Label;
    };
    const TCase cases[] = {
        {"unknown", -1, -1, 4096, 0, 0, QStringLiteral("%1 records read").arg(Number(4096))},
        {"estimate", 10000, -1, 5000, 1000, 500,
         QStringLiteral("%1 of about %2 records read").arg(Number(5000), Number(10000))},
        {"share of the key range", -1, 0.25, 4096, 1000, 250, QStringLiteral("%1 records read").arg(Number(4096))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        window.LoadBegins(c.Total);
        if (c.Share >= 0)
            window.LoadShareDone(c.Share);
        window.LoadAdvanced(c.Read);
        QProgressDialog* dialog = ShownDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->maximum(), c.Maximum);
        if (c.Maximum > 0) {
            EXPECT_EQ(dialog->value(), c.Value);
        }
        EXPECT_EQ(dialog->labelText(), c.Label);
        window.LoadEnds();
        EXPECT_EQ(ShownDialog(), nullptr);
    }
}

TEST(LoadProgressWindow, AStaleEstimateNeverFillsTheBarAndAnInnerWalkLeavesItOpen)
{
    TLoadProgressWindow window(0, 0);
    window.LoadBegins(1000);
    int value = -1;
    for (qint64 read = 100; read <= 20000; read += 100) {
        window.LoadAdvanced(read);
        QProgressDialog* dialog = ShownDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_GE(dialog->value(), value) << read;
        EXPECT_LT(dialog->value(), dialog->maximum()) << read;
        value = dialog->value();
    }
    // A walk inside the walk (a reload of another source) neither restarts nor closes it.
    window.LoadBegins(-1);
    window.LoadEnds();
    ASSERT_NE(ShownDialog(), nullptr);
    EXPECT_TRUE(ShownDialog()->labelText().startsWith(QStringLiteral("%1 of about ").arg(Number(20000))));
    window.LoadEnds();
    EXPECT_EQ(ShownDialog(), nullptr);
}

// Watches what the window shows at every report of a real load.
class TSeenBars : public ILoadProgress {
public:
    explicit TSeenBars(ILoadProgress& Window) : FWindow(Window) {}
    void LoadBegins(qint64 Total) override { FWindow.LoadBegins(Total); }
    void LoadShareDone(double Share) override { FWindow.LoadShareDone(Share); }
    void LoadAdvanced(qint64 Read) override
    {
        FWindow.LoadAdvanced(Read);
        if (const QProgressDialog* dialog = ShownDialog())
            Bars.push_back({dialog->maximum(), dialog->value()});
    }
    void LoadEnds() override { FWindow.LoadEnds(); }
    std::vector<std::pair<int, int>> Bars;

private:
    ILoadProgress& FWindow;
};

class ProgressOfTheStartUp : public MainWindowTest {
protected:
    void TearDown() override
    {
        SetLoadProgress(nullptr);
        SetScanSlicing(DefaultScanSlicing());
        MainWindowTest::TearDown();
    }
    static std::vector<TOrderRow> ManyOrders()
    {
        std::vector<TOrderRow> rows;
        for (int i = 0; i < 9000; ++i)
            rows.push_back({i % 2 ? QStringLiteral("UPS") : QStringLiteral("DHL"),
                            QStringLiteral("1994-12-%1 00:00:00").arg(5 + i % 20, 2, 10, QChar(u'0')), 1.0 + i % 7});
        return rows;
    }
};

// The window's table is filtered by its cut-off, so no engine tells how many records pass:
// on one thread the bar is busy; in slices it measures the key range done.
TEST_F(ProgressOfTheStartUp, IsBusyOnOneThreadAndAMeasureInSlices)
{
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        TScanSlicing slicing = DefaultScanSlicing();
        slicing.Threads = threads;
        slicing.MinRecords = 0;
        slicing.RecordsPerSlice = 500;
        slicing.ThreadCost = 0;
        SetScanSlicing(slicing);
        TLoadProgressWindow window(0, 0);
        TSeenBars seen(window);
        SetLoadProgress(&seen);
        Database.reset();
        Open(ManyOrders());
        SetLoadProgress(nullptr);
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
        ASSERT_FALSE(seen.Bars.empty());
        for (const auto& [maximum, value] : seen.Bars) {
            EXPECT_EQ(maximum, threads == 1 ? 0 : 1000);
            EXPECT_LT(value, 1000);
        }
        if (threads > 1) {
            EXPECT_GT(seen.Bars.back().second, 0);
        }
        EXPECT_EQ(ShownDialog(), nullptr) << "closed once the walk ended";
        Form1->Free();
    }
}

}  // namespace
