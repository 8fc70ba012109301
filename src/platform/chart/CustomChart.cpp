// SPDX-License-Identifier: MIT
#include "platform/chart/CustomChart.h"

#include "platform/chart/ChartSeries.h"
#include "platform/core/Publish.h"

// Gives a chart its title, subtitle, foot and legend, and has a change in one of them call the
// chart's SettingsChanged. The chart owns these objects, so their handlers can hold a plain this.
// The data-aware chart puts a clearing step ahead of the inherited data source check.
CC_DEFINE_CLASS_PROPS(TCustomChart, TCustomAxisPanel)

TCustomChart::TCustomChart(TComponent* AOwner)
    : TCustomAxisPanel(AOwner),
      FTitle(std::make_unique<TChartTitle>(QStringList{QStringLiteral("TChart")})),
      FSubTitle(std::make_unique<TChartTitle>()),
      FFoot(std::make_unique<TChartTitle>()),
      FLegend(std::make_unique<TChartLegend>())
{
    // Set before OnChange is attached, so this default does not reach SettingsChanged.
    FFoot->Font()->SetColor(clRed);
    for (TChartPersistent* setting :
         {static_cast<TChartPersistent*>(FTitle.get()), static_cast<TChartPersistent*>(FSubTitle.get()),
          static_cast<TChartPersistent*>(FFoot.get()), static_cast<TChartPersistent*>(FLegend.get())})
        setting->OnChange = [this] { SettingsChanged(); };
}

TCustomChart::~TCustomChart() = default;

void TCustomChart::DefineProperties(TMetaClass& meta)
{
    PublishObject(meta, "Title", &TCustomChart::Title);
    PublishObject(meta, "SubTitle", &TCustomChart::SubTitle);
    PublishObject(meta, "Foot", &TCustomChart::Foot);
    PublishObject(meta, "Legend", &TCustomChart::Legend);
}

CC_DEFINE_CLASS(TCustomDBChart, TCustomChart)

TCustomDBChart::TCustomDBChart(TComponent* AOwner) : TCustomChart(AOwner) {}

void TCustomDBChart::CheckDatasource(TChartSeries* ASeries)
{
    // A null or loading series skips the inherited check as well as the clearing.
    if (!ASeries || ASeries->HasState(csLoading))
        return;
    if (ASeries->DataSource())
        ASeries->Clear();
    TCustomAxisPanel::CheckDatasource(ASeries);
}
