// SPDX-License-Identifier: MIT
#include "app/ChartFileWindow.h"

#include "app/MainMenu.h"
#include "platform/chartui/file/ChartFile.h"
#include "platform/chartui/toolbar/ChartCommander.h"
#include "platform/chartui/view/Chart.h"
#include "platform/core/Publish.h"

#include <QFileInfo>

// Lays out a chart below its toolbar from a design text and fills the chart from a file.
// OpenChartFile loads first and only then passes the name to the window's menu, so the menu has to
// be installed before it is called.
TChartFileForm* ChartFileForm = nullptr;

CC_DEFINE_CLASS_PROPS(TChartFileForm, TForm)

void TChartFileForm::DefineProperties(TMetaClass& Meta)
{
    PublishField(Meta, QStringLiteral("Chart1"), &TChartFileForm::Chart1);
    PublishField(Meta, QStringLiteral("ChartCommander1"), &TChartFileForm::ChartCommander1);
}

TChartFileForm::TChartFileForm(TComponent* AOwner) : TForm(AOwner) {}

// The main window's chart size, with the toolbar above it; the chart follows the window.
QString TChartFileForm::DesignText() const
{
    // The heights add up: the toolbar's 33 and the chart's 359 make the client height of 392.
    return QStringLiteral(R"design(object ChartFileForm: TChartFileForm
  Left = 88
  Top = 0
  Caption = 'Crosschart'
  ClientHeight = 392
  ClientWidth = 569
  Color = clBtnFace
  Font.Name = 'Tahoma'
  Font.Height = -11
  OldCreateOrder = False
  Position = poDefaultPosOnly
  PixelsPerInch = 96
  TextHeight = 13
  object Chart1: TChart
    Left = 0
    Top = 33
    Width = 569
    Height = 359
    Align = alClient
    TabOrder = 0
  end
  object ChartCommander1: TChartCommander
    Left = 0
    Top = 0
    Width = 569
    Height = 33
    Panel = Chart1
    Align = alTop
    ParentShowHint = False
    TabOrder = 1
  end
end
)design");
}

void TChartFileForm::OpenChartFile(const QString& FileName)
{
    SetCaption(QFileInfo(FileName).fileName() + QStringLiteral(" - Crosschart"));
    LoadChartFile(*Chart1, FileName);
    // Save writes it back, and it is among the recent files.
    if (TMainMenu* menu = MainMenuOf(*this))
        menu->SetChartFile(FileName);
}

void TChartFileForm::Destroy()
{
    // Several of these windows can be open at once, so the global is cleared only when it points
    // to this one.
    if (ChartFileForm == this)
        ChartFileForm = nullptr;
    TForm::Destroy();
}
