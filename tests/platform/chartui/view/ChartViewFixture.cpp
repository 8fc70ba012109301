// SPDX-License-Identifier: MIT
#include "ChartViewFixture.h"

#include "platform/core/Color.h"

// Sets up the charts that the view tests work on. The fixture puts one chart under an owner,
// AddBars fills it and Render draws it, recording the geometry that HitSearch needs for its
// answers. The design look is applied separately, by the tests that want it.
void ApplyDesignLook(TCustomChart& Chart)
{
    // Red, green and blue are 234 each: 234 * 65536 + 234 * 256 + 234 = 15395562, which reads the
    // same in either byte order.
    const TColor gray234 = 15395562;
    Chart.SetDefaultCanvas("TSmoothCanvas");
    Chart.SetColorPaletteIndex(13);
    Chart.Gradient()->SetVisible(true);
    Chart.Gradient()->SetDirection(gdBottomTop);
    Chart.Gradient()->SetStartColor(gray234);
    Chart.Gradient()->SetMidColor(gray234);
    Chart.Gradient()->SetEndColor(clWhite);
    Chart.BackWall()->SetTransparent(false);
    Chart.BackWall()->Brush()->Gradient()->SetVisible(true);
    Chart.BackWall()->Brush()->Gradient()->SetDirection(gdBottomTop);
    Chart.BackWall()->Brush()->Gradient()->SetStartColor(gray234);
    Chart.BackWall()->Brush()->Gradient()->SetEndColor(clWhite);
    Chart.LeftWall()->SetColor(14745599);
    Chart.RightWall()->SetColor(14745599);
    for (int i = 0; i < Chart.AxisCount(); ++i) {
        TChartAxis* axis = Chart.Axes(i);
        axis->Axis()->SetColor(4210752);
        axis->Grid()->SetColor(11119017);
        axis->TicksInner()->SetColor(11119017);
        axis->LabelsFormat()->Font()->SetName("Verdana");
        axis->Title()->Font()->SetName("Verdana");
    }
    Chart.Title()->SetText({"TChart"});
    Chart.Title()->Font()->SetName("Verdana");
    Chart.Legend()->Font()->SetName("Verdana");
    Chart.Legend()->Shadow()->SetTransparency(0);
    Chart.Foot()->Font()->SetColor(clBlue);
    Chart.Foot()->Font()->SetName("Verdana");
}

TChartViewFixture::TChartViewFixture(int Width, int Height)
{
    // Has no owner of its own, so the destructor has to free it.
    Owner = new TComponent(nullptr);
    Chart = new TChart(Owner);
    Chart->SetBounds(0, 0, Width, Height);
}

TChartViewFixture::~TChartViewFixture()
{
    // Takes the chart along, which must not be freed separately.
    Owner->Free();
}

TBarSeries* TChartViewFixture::AddBars(const std::vector<double>& Values, const QString& Title)
{
    auto* series = static_cast<TBarSeries*>(Chart->AddSeries(TBarSeries::StaticClass()));
    series->SetTitle(Title);
    for (double v : Values)
        series->Add(v);
    return series;
}

QImage TChartViewFixture::Render()
{
    return Chart->Render();
}

// Stops at the first series that answers, so where bars overlap the earlier one in chart order
// wins. Index 0 is a hit, hence the test for 0 or more. A chart without series gives -1 for both
// fields.
THit HitSearch(const TCustomChart& Chart, int X, int Y)
{
    for (int i = 0; i < Chart.SeriesCount(); ++i) {
        const int j = Chart.Series(i)->Clicked(X, Y);
        if (j >= 0)
            return {i, j};
    }
    return {};
}
