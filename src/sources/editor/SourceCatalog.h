// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/SourceClassCatalog.h"

// The chart pack's view of SeriesSourceClasses: each registered source class, answering
// the class queries through its class object.
class TSourceCatalog : public ISourceClassCatalog {
public:
    int Count() const override;
    QString Description(int Index) const override;
    bool Available(int Index, TCustomAxisPanel* Chart) const override;
    bool HasSeries(int Index, TChartSeries* Series) const override;
    bool HasNew(int Index) const override;
    const TMetaClass* Editor(int Index) const override;
    // Raises EComponentError when the class makes no series source.
    TComponent* CreateSource(int Index, TComponent* Owner) const override;
};

// At start-up: registers the cross-tab source's editor form, installs the catalog for the
// chart pack's editors and adds the data source page to the chart editor's series pages.
// Safe to call more than once.
void InstallSourceCatalog();
