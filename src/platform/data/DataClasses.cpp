// SPDX-License-Identifier: MIT
#include "DataClasses.h"

#include "DataSource.h"
#include "Field.h"
#include "Table.h"
#include "platform/core/MetaClass.h"

// Registers three component classes once: the static's initialiser runs at the first call, and
// later calls find it done.
void RegisterDataClasses()
{
    static const bool registered = [] {
        RegisterClass(TTable::StaticClass());
        RegisterClass(TDataSource::StaticClass());
        RegisterClass(TField::StaticClass());
        return true;
    }();
    (void)registered;
}
