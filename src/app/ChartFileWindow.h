// SPDX-License-Identifier: MIT
#pragma once

#include "platform/forms/Form.h"

#include <QString>

class TChart;
class TChartCommander;

// The window that shows one saved chart file: the chart with its toolbar, and nothing
// that reads a database. What it shows comes from the file alone.
class TChartFileForm : public TForm {
    CC_CLASS(TChartFileForm)
public:
    explicit TChartFileForm(TComponent* AOwner);

    TChart* Chart1 = nullptr;
    TChartCommander* ChartCommander1 = nullptr;

    // Reads the chart file into Chart1 and names the window after it. Raises what
    // LoadChartFile raises, naming the file; the chart then stays empty.
    void OpenChartFile(const QString& FileName);

    static void DefineProperties(TMetaClass& Meta);

protected:
    QString DesignText() const override;
    void Destroy() override;
};

extern TChartFileForm* ChartFileForm;
