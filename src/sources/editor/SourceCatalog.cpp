// SPDX-License-Identifier: MIT
#include "sources/editor/SourceCatalog.h"

#include "platform/chartui/editor/SeriesSourcePageRegistration.h"
#include "platform/core/Exception.h"
#include "sources/SeriesSource.h"
#include "sources/SeriesSourceClasses.h"
#include "sources/editor/DBChartCrossTabEditor_p.h"

#include <QCoreApplication>

// Answers questions about the registered source classes by index, passing each to the class object
// at that place in SeriesSourceClasses(). The catalog holds no state of its own, so an index means
// whatever the registry has there at the time of the call.
int TSourceCatalog::Count() const
{
    return SeriesSourceClasses().Count();
}

QString TSourceCatalog::Description(int Index) const
{
    return SeriesSourceClasses()[Index].Description();
}

bool TSourceCatalog::Available(int Index, TCustomAxisPanel* Chart) const
{
    return SeriesSourceClasses()[Index].Available(Chart);
}

bool TSourceCatalog::HasSeries(int Index, TChartSeries* Series) const
{
    return SeriesSourceClasses()[Index].HasSeries(Series);
}

bool TSourceCatalog::HasNew(int Index) const
{
    return SeriesSourceClasses()[Index].HasNew();
}

const TMetaClass* TSourceCatalog::Editor(int Index) const
{
    return SeriesSourceClasses()[Index].Editor();
}

TComponent* TSourceCatalog::CreateSource(int Index, TComponent* Owner) const
{
    const TSeriesSourceClass& cls = SeriesSourceClasses()[Index];
    TObject* made = cls.CreateInstance(Owner);
    if (auto* source = dynamic_cast<TSeriesSource*>(made))
        return source;
    // The unwanted object goes before the throw, a component through Free and anything else by
    // delete. A null result fails both casts, makes the delete do nothing and ends in the same
    // error.
    if (auto* component = dynamic_cast<TComponent*>(made))
        component->Free();
    else
        delete made;
    throw EComponentError(
        QCoreApplication::translate("SourceCatalog", "Class %1 is not a series source").arg(cls.ClassName()));
}

void InstallSourceCatalog()
{
    // Static because the pointer handed over below must outlive this call; a repeated call passes
    // the same object again.
    static TSourceCatalog catalog;
    RegisterDBChartCrossTabEditor();
    SetSourceClassCatalog(&catalog);
    RegisterSeriesSourcePage();
}
