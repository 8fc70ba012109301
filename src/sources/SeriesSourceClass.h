// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/MetaClass.h"

#include <QString>

class TChartSeries;
class TCustomAxisPanel;

// The class object of a series source class. Editors and registries hold a reference to
// it and ask it about the class without making an instance; every source class answers
// through its own class object, so a descendant may answer differently from its base.
class TSeriesSourceClass : public TMetaClass {
public:
    using TMetaClass::TMetaClass;

    // Whether sources of this class can feed series of AChart.
    virtual bool Available(TCustomAxisPanel* AChart) const = 0;
    // The caption under which editors list the class.
    virtual QString Description() const = 0;
    // The editor form class for sources of this class, or null for none.
    virtual const TMetaClass* Editor() const = 0;
    // Whether the series editor offers new, edit and delete data for this class.
    virtual bool HasNew() const = 0;
    // Whether ASeries is fed by a source of this class.
    virtual bool HasSeries(TChartSeries* ASeries) const = 0;
};

// The class object of source class T. Its answers come from T's static class functions
// (ClassAvailable, ClassDescription, ClassEditor, ClassHasNew, ClassHasSeries); a source
// class that declares none of its own inherits its base's through ordinary name lookup.
template <class T>
class TSeriesSourceClassOf final : public TSeriesSourceClass {
public:
    using TSeriesSourceClass::TSeriesSourceClass;

    bool Available(TCustomAxisPanel* AChart) const override { return T::ClassAvailable(AChart); }
    QString Description() const override { return T::ClassDescription(); }
    const TMetaClass* Editor() const override { return T::ClassEditor(); }
    bool HasNew() const override { return T::ClassHasNew(); }
    bool HasSeries(TChartSeries* ASeries) const override { return T::ClassHasSeries(*this, ASeries); }
};

// Inside the declaration of a series source class: its class object is a
// TSeriesSourceClass, so callers can ask the class queries through ClassType().
#define CC_SOURCE_CLASS(Cls)                             \
public:                                                  \
    static const TSeriesSourceClass& StaticClass();      \
    const TSeriesSourceClass& ClassType() const override \
    {                                                    \
        return Cls::StaticClass();                       \
    }                                                    \
                                                         \
private:

// In the source class's .cpp file; the _PROPS form also runs Cls::DefineProperties.
#define CC_DEFINE_SOURCE_CLASS(Cls, Parent)                                                       \
    const TSeriesSourceClass& Cls::StaticClass()                                                  \
    {                                                                                             \
        static const TSeriesSourceClassOf<Cls> meta(QStringLiteral(#Cls), &Parent::StaticClass(), \
                                                    ::cc::detail::FactoryFor<Cls>());             \
        return meta;                                                                              \
    }
#define CC_DEFINE_SOURCE_CLASS_PROPS(Cls, Parent)                                                             \
    const TSeriesSourceClass& Cls::StaticClass()                                                              \
    {                                                                                                         \
        static const TSeriesSourceClassOf<Cls> meta(QStringLiteral(#Cls), &Parent::StaticClass(),             \
                                                    ::cc::detail::FactoryFor<Cls>(), &Cls::DefineProperties); \
        return meta;                                                                                          \
    }
