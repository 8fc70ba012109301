// SPDX-License-Identifier: MIT
// Stored designs: any text either makes its components or raises, leaving nothing behind,
// and what was made writes a text that reads back to the same text.
#include "FuzzApplication.h"
#include "FuzzInput.h"

#include "platform/chart/ChartClasses.h"
#include "platform/chartui/toolbar/ChartCommanderClasses.h"
#include "platform/chartui/view/Chart.h"
#include "platform/core/Component.h"
#include "platform/core/Exception.h"
#include "platform/core/Stream.h"

namespace {

// Makes the root of Text under Owner; null when the text is refused.
TComponent* ReadDesign(const QString& Text, TComponent& Owner)
{
    try {
        return CreateComponentFromText(Text, &Owner);
    } catch (const Exception&) {
        if (Owner.ComponentCount() != 0)
            FuzzFailure("a refused design leaves nothing behind", Text);
        return nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
    StartFuzzApplication(Argc, Argv);
    RegisterChartClasses();
    RegisterChartViewClasses();
    RegisterChartWidgetClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput input(Data, Size);
    const QString text = input.RestAsText();

    auto* owner = new TComponent(nullptr);
    if (TComponent* root = ReadDesign(text, *owner)) {
        const QString written = WriteComponentText(*root);
        auto* again = new TComponent(nullptr);
        TComponent* copy = nullptr;
        try {
            copy = CreateComponentFromText(written, again);
        } catch (const Exception& e) {
            FuzzFailure("a written design reads back", written + QStringLiteral("\n") + e.Message());
        }
        const QString rewritten = WriteComponentText(*copy);
        if (rewritten != written)
            FuzzFailure("a written design reads back to the same text",
                        written + QStringLiteral("\n---\n") + rewritten);
        again->Free();
    }
    owner->Free();
    return 0;
}
