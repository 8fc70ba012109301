// SPDX-License-Identifier: MIT
#include "sources/SeriesSourceClasses.h"

#include "sources/SeriesSourceClass.h"

#include <algorithm>

// Keeps source classes in the order they were added, comparing class objects by address, and ties
// each listing to the lifetime of a registration object.
int TSeriesSourceClassList::IndexOf(const TSeriesSourceClass& Cls) const
{
    auto it = std::find(FItems.begin(), FItems.end(), &Cls);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TSeriesSourceClassList::Add(const TSeriesSourceClass& Cls)
{
    if (IndexOf(Cls) < 0)
        FItems.push_back(&Cls);
}

void TSeriesSourceClassList::Remove(const TSeriesSourceClass& Cls)
{
    const int index = IndexOf(Cls);
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
}

TSeriesSourceClassList& SeriesSourceClasses()
{
    static TSeriesSourceClassList list;
    return list;
}

TSourceClassRegistration::TSourceClassRegistration(const TSeriesSourceClass& Cls) : FClass(Cls)
{
    RegisterClass(FClass);
    // This call builds the list, if need be, before the constructor finishes, so a static
    // registration is destroyed before the list its destructor uses.
    SeriesSourceClasses().Add(FClass);
}

TSourceClassRegistration::~TSourceClassRegistration()
{
    SeriesSourceClasses().Remove(FClass);
    UnRegisterClass(FClass);
}
