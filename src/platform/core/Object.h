// SPDX-License-Identifier: MIT
#pragma once

#include "MetaClass.h"

#include <QString>

// The root of every class of the program and its layers that the class model knows.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    static const TMetaClass& StaticClass();
    virtual const TMetaClass& ClassType() const { return StaticClass(); }

    QString ClassName() const { return ClassType().ClassName(); }
    bool InheritsFrom(const TMetaClass& cls) const { return ClassType().InheritsFrom(cls); }
};

// An object whose settings can be copied from another and stored with a design.
class TPersistent : public TObject {
    CC_CLASS(TPersistent)
public:
    // Copies the settings of Source. The base raises EConvertError
    // "Cannot assign a %s to a %s" with both class names.
    virtual void Assign(const TPersistent& Source);
};
