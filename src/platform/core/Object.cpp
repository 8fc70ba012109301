// SPDX-License-Identifier: MIT
#include "Object.h"

#include "Exception.h"

// Builds the root metaclass once, on first use, and gives TPersistent an Assign that only throws,
// so copying needs an override.
const TMetaClass& TObject::StaticClass()
{
    static const TMetaClass meta(QStringLiteral("TObject"), nullptr, {});
    return meta;
}

CC_DEFINE_CLASS(TPersistent, TObject)

void TPersistent::Assign(const TPersistent& Source)
{
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(Source.ClassName(), ClassName()));
}
