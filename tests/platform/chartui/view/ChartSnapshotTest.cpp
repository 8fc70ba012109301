// SPDX-License-Identifier: MIT
// Writes pictures of a chart in the program's design look, flat and in 3D, for people to
// look at (into the build folder). The checks only make sure a real picture came out.
#include "ChartViewFixture.h"

#include <QDate>
#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Renders bar charts in the design look and saves them as PNG files, in a folder named by the
// environment or else in the system's temporary one, which is created if needed. Each test makes
// its own fixture, applies the look, adds the series and sets the view, and renders last. A
// picture that can't be saved ends the test at once. Beyond that, the checks cover the image size,
// two pixels that must differ and the first bar in view after a zoom.
QString OutputFolder()
{
    const QByteArray dir = qgetenv("CROSSCHART_BINARY_DIR");
    const QString folder = dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir);
    QDir().mkpath(folder);
    return folder;
}

// Adds three series of eight points. The rows of values run parallel to the dates and the methods,
// so a longer row needs more dates and another row needs another title. Each row holds one zero,
// which puts a bar without height and its blanked mark into the picture.
void FillShippingChart(TChartViewFixture& f)
{
    const QStringList dates = {"02/12/1994", "05/12/1994", "09/12/1994", "14/12/1994",
                               "19/12/1994", "23/12/1994", "28/12/1994", "03/01/1995"};
    const std::vector<std::vector<double>> values = {
        {1250.5, 2300, 0, 1780.25, 3020, 2450, 1999.9, 2875},
        {980, 1540, 2210, 0, 1320.4, 2760, 3150, 2040},
        {2300, 870, 1650, 2490, 0, 1180, 2230, 1730},
    };
    const QStringList methods = {"UPS", "FedEx", "DHL"};
    for (size_t s = 0; s < values.size(); ++s) {
        auto* series = static_cast<TBarSeries*>(f.Chart->AddSeries(TBarSeries::StaticClass()));
        series->SetTitle(methods[int(s)]);
        for (size_t j = 0; j < values[s].size(); ++j)
            series->Add(values[s][j], dates[int(j)]);
        series->Marks()->SetStyle(smsValue);
        series->SetAutoBarSize(true);
        // The comparison is with the finished text, so only a mark that reads exactly 0 is
        // blanked; 0.5 keeps its mark.
        series->OnGetMarkText = [](TChartSeries*, int, QString& text) {
            if (text == "0")
                text.clear();
        };
    }
}

TEST(ChartSnapshot, DesignLookFlatAndIn3D)
{
    for (bool view3D : {false, true}) {
        TChartViewFixture f(569, 359);
        ApplyDesignLook(*f.Chart);
        FillShippingChart(f);
        f.Chart->SetView3D(view3D);
        const QImage image = f.Render();
        const QString path = OutputFolder() + (view3D ? "/chart-design-3d.png" : "/chart-design-2d.png");
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        EXPECT_EQ(image.size(), QSize(569, 359));
        // Something more than a plain fill came out.
        EXPECT_NE(image.pixel(5, 5), image.pixel(284, 200));
    }
}

TEST(ChartSnapshot, TurnedByTheToolbar)
{
    TChartViewFixture f(569, 359);
    ApplyDesignLook(*f.Chart);
    FillShippingChart(f);
    TView3DOptions& view = *f.Chart->View3DOptions();
    view.SetOrthogonal(false);
    // An angle of 360 is the unturned front view, so 335 and 345 turn the chart by 25 and 15
    // degrees from it.
    view.SetRotation(335);
    view.SetElevation(345);
    view.SetPerspective(20);
    view.SetZoom(90);
    const QImage image = f.Render();
    ASSERT_TRUE(image.save(OutputFolder() + "/chart-design-turned.png"));
}

TEST(ChartSnapshot, ManyDatesThinTheirLabels)
{
    TChartViewFixture f(569, 359);
    ApplyDesignLook(*f.Chart);
    f.Chart->SetView3D(false);
    for (int s = 0; s < 4; ++s) {
        auto* series = static_cast<TBarSeries*>(f.Chart->AddSeries(TBarSeries::StaticClass()));
        series->SetTitle(QStringList{"Air", "Sea", "Road", "Rail"}[s]);
        series->Marks()->SetStyle(smsValue);
        series->SetAutoBarSize(true);
        // The sine swings by 900 around 1000 + 300 * s, so no value falls below 100 or rises above
        // 2800. The shift of 1.3 per series keeps the four curves from rising and falling
        // together.
        for (int j = 0; j < 150; ++j)
            series->Add(1000 + 900 * std::sin(j * 0.15 + s * 1.3) + 300 * s,
                        QDate(1994, 12, 2).addDays(j).toString("dd/MM/yyyy"));
    }
    const QImage image = f.Render();
    ASSERT_TRUE(image.save(OutputFolder() + "/chart-design-dense.png"));
    // Zoomed in by a drag's worth, marks come back for the bars in view.
    f.Chart->BottomAxis()->SetMinMax(20, 30);
    ASSERT_TRUE(f.Render().save(OutputFolder() + "/chart-design-zoomed.png"));
    // The points stand at their index along the axis, so a range from 20 to 30 leaves bars 0 to 19
    // out of view.
    EXPECT_GE(f.Chart->Series(0)->FirstValueIndex(), 20);
}

}  // namespace
