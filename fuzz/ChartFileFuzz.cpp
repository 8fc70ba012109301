// SPDX-License-Identifier: MIT
// Chart files: any text either replaces the chart's settings and series or raises and
// leaves the chart as it was; a chart that was read paints, and saves a file that reads
// back to the same file.
#include "FuzzApplication.h"
#include "FuzzInput.h"

#include "platform/chartui/file/ChartFile.h"
#include "platform/chartui/view/Chart.h"
#include "platform/core/Component.h"
#include "platform/core/Exception.h"

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
    StartFuzzApplication(Argc, Argv);
    RegisterChartFileClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput input(Data, Size);
    const QString text = input.RestAsText();

    auto* owner = new TComponent(nullptr);
    auto* chart = new TChart(owner);
    chart->SetName(QStringLiteral("Chart1"));
    const QString before = ChartFileText(*chart);
    bool read = true;
    try {
        ReadChartFileText(text, *chart);
    } catch (const Exception&) {
        read = false;
        if (ChartFileText(*chart) != before)
            FuzzFailure("a refused chart file leaves the chart as it was", text);
    }
    if (read) {
        // What was read is also painted, flat and in 3D, so that settings at the ends of
        // their ranges meet the painting's arithmetic (the sanitizers watch it).
        const bool view3D = chart->View3D();
        for (bool flat : {true, false}) {
            chart->SetView3D(!flat);
            chart->Render(QSize(320, 240));
        }
        chart->SetView3D(view3D);
        const QString written = ChartFileText(*chart);
        auto* otherOwner = new TComponent(nullptr);
        auto* other = new TChart(otherOwner);
        other->SetName(QStringLiteral("Chart1"));
        try {
            ReadChartFileText(written, *other);
        } catch (const Exception& e) {
            FuzzFailure("a saved chart file reads back", written + QStringLiteral("\n") + e.Message());
        }
        const QString rewritten = ChartFileText(*other);
        if (rewritten != written)
            FuzzFailure("a saved chart file reads back to the same file",
                        written + QStringLiteral("\n---\n") + rewritten);
        otherOwner->Free();
    }
    owner->Free();
    return 0;
}
