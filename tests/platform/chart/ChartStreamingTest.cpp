// SPDX-License-Identifier: MIT
// A stored design sets the chart's design settings and its series through the published
// properties.
#include "ChartTestSupport.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartClasses.h"
#include "platform/chart/CustomChart.h"
#include "platform/core/Stream.h"

#include <gtest/gtest.h>

namespace {

// Turns component text into live objects and checks them through their getters: once from a fixed
// design, once from text that WriteComponentText produced, and once from text in which a series
// names a source that appears after it. The chart classes are registered at the start of each
// test, because the text refers to classes by name. Each test then finds or casts the component it
// needs, stops if the result is null, and compares values after that.
const char* Design = R"(object Form1: TComponent
  object Chart1: TCustomChart
    Left = 8
    Top = 56
    Width = 569
    Height = 359
    DefaultCanvas = 'TSmoothCanvas'
    ColorPaletteIndex = 13
    Gradient.Visible = True
    Gradient.Direction = gdBottomTop
    Gradient.StartColor = 15395562
    Gradient.MidColor = 15395562
    Gradient.EndColor = clWhite
    BackWall.Transparent = False
    BackWall.Brush.Gradient.Visible = True
    BackWall.Brush.Gradient.Direction = gdBottomTop
    LeftWall.Color = 14745599
    RightWall.Color = 14745599
    LeftAxis.Axis.Color = 4210752
    LeftAxis.Grid.Color = 11119017
    LeftAxis.TicksInner.Color = 11119017
    LeftAxis.LabelsFormat.Font.Name = 'Verdana'
    LeftAxis.Title.Font.Name = 'Verdana'
    Title.Text.Strings = (
      'TChart')
    Title.Font.Name = 'Verdana'
    Legend.Font.Name = 'Verdana'
    Legend.Shadow.Transparency = 0
    Foot.Font.Color = clBlue
  end
  object Series1: TBarSeries
    ParentChart = Chart1
    Title = 'UPS'
    Marks.Style = smsValue
    AutoBarSize = True
  end
end
)";

TEST(ChartStreamingTest, ADesignSetsTheChartAndItsSeries)
{
    RegisterChartClasses();
    RegisterChartClasses();  // a second call changes nothing
    TComponent form(nullptr);
    ReadComponentText(QString::fromLatin1(Design), form);
    // The cast gives null both for a missing name and for a component of another class, so the
    // assertion covers both before the pointer is used.
    auto* chart = dynamic_cast<TCustomChart*>(form.FindComponent(QStringLiteral("Chart1")));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Width(), 569);
    EXPECT_EQ(chart->ColorPaletteIndex(), 13);
    // The index alone would not show that a palette was applied, so its first colour is compared
    // too.
    EXPECT_EQ(chart->ColorPalette().front(), RGBColor(68, 102, 163));
    EXPECT_TRUE(chart->Gradient()->Visible());
    EXPECT_EQ(chart->Gradient()->Direction(), gdBottomTop);
    EXPECT_EQ(chart->Gradient()->StartColor(), RGBColor(234, 234, 234));
    EXPECT_EQ(chart->Gradient()->EndColor(), clWhite);
    EXPECT_FALSE(chart->BackWall()->Transparent());
    EXPECT_TRUE(chart->BackWall()->Brush()->Gradient()->Visible());
    // The stored 14745599 is hex E0FFFF. Expecting red 255, green 255 and blue 224 shows that red
    // sits in the lowest byte; the greys in this design would pass in either byte order.
    EXPECT_EQ(chart->LeftWall()->Color(), RGBColor(255, 255, 224));
    EXPECT_EQ(chart->LeftAxis()->Axis()->Color(), RGBColor(64, 64, 64));
    EXPECT_EQ(chart->LeftAxis()->TicksInner()->Color(), RGBColor(169, 169, 169));
    EXPECT_EQ(chart->LeftAxis()->LabelsFormat()->Font()->Name(), QStringLiteral("Verdana"));
    EXPECT_EQ(chart->Title()->Text(), QStringList{"TChart"});
    EXPECT_EQ(chart->Legend()->Shadow()->Transparency(), 0);
    EXPECT_EQ(chart->Foot()->Font()->Color(), clBlue);
    ASSERT_EQ(chart->SeriesCount(), 1);
    auto* series = dynamic_cast<TBarSeries*>(chart->Series(0));
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->Title(), QStringLiteral("UPS"));
    EXPECT_EQ(series->Marks()->Style(), smsValue);
    EXPECT_TRUE(series->AutoBarSize());
    // The design stores no colour for Series1, so it is expected to get the first colour of
    // palette 13, the same value as above.
    EXPECT_EQ(series->SeriesColor(), RGBColor(68, 102, 163));
    EXPECT_FALSE(series->HasState(csLoading));
}

TEST(ChartStreamingTest, WrittenAndReadBackTheSettingsStay)
{
    RegisterChartClasses();
    TComponent form(nullptr);
    form.SetName(QStringLiteral("Form1"));
    auto* chart = new TCustomChart(&form);
    chart->SetName(QStringLiteral("Chart1"));
    chart->SetView3D(false);
    chart->View3DOptions()->SetRotation(20);
    chart->Legend()->SetVisible(false);
    chart->Title()->SetCaption(QStringLiteral("two\nlines"));
    const QString text = WriteComponentText(*chart);
    TComponent other(nullptr);
    // The copy gets an owner of its own, so two components named Chart1 never share one.
    auto* copy = dynamic_cast<TCustomChart*>(CreateComponentFromText(text, &other));
    ASSERT_NE(copy, nullptr) << text.toStdString();
    EXPECT_FALSE(copy->View3D());
    EXPECT_EQ(copy->View3DOptions()->Rotation(), 20);
    EXPECT_FALSE(copy->Legend()->Visible());
    // The line break in the caption must come back as two entries, not as one text.
    EXPECT_EQ(copy->Title()->Text(), (QStringList{"two", "lines"}));
}

TEST(ChartStreamingTest, AStoredActiveSourceLoadsItsSeriesOnceWhenReadingEnds)
{
    RegisterChartClasses();
    if (!GetClass(QStringLiteral("TTestSource")))
        RegisterClass(TTestSource::StaticClass());
    TComponent form(nullptr);
    // Series1 refers to Source1 before that object appears, so the link can be completed only
    // after the source has been read.
    ReadComponentText(QStringLiteral(R"(object Form1: TComponent
  object Chart1: TCustomChart
  end
  object Series1: TBarSeries
    ParentChart = Chart1
    DataSource = Source1
  end
  object Source1: TTestSource
    Active = True
  end
end
)"),
                      form);
    auto* series = dynamic_cast<TChartSeries*>(form.FindComponent(QStringLiteral("Series1")));
    auto* source = dynamic_cast<TTestSource*>(form.FindComponent(QStringLiteral("Source1")));
    ASSERT_NE(series, nullptr);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(series->DataSource(), source);
    EXPECT_EQ(source->Series(), series);
    EXPECT_TRUE(source->Active());
    // SetActive skips Load while csLoading is set, and Loaded calls Refresh later, so the stored
    // flag must lead to one load and not two.
    EXPECT_EQ(source->Loads, 1);
    EXPECT_EQ(series->Count(), 2);
}

}  // namespace
