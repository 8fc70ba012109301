// SPDX-License-Identifier: MIT
#pragma once

#include "ValueRange.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

class TObject;
class TComponent;
class TMetaClass;

// What the streaming mechanism knows of one published property.
enum class TPropertyKind {
    Integer,  // int, stored as a number
    Float,    // double
    Boolean,
    String,
    Enum,        // stored by the name in EnumNames
    Set,         // stored as [name, name]; the value is a bit mask over EnumNames
    StringList,  // stored as ( 'line' 'line' )
    Component,   // a reference to another component, stored by name, resolved after reading
    Object,      // a nested persistent object whose own properties are stored inside
    Event,       // a handler, stored as the name of a published method of the root component
    Binary,      // raw bytes (a series' points), stored as a hex block { ... }; a QByteArray
};

struct TPropertyInfo {
    QString Name;
    TPropertyKind Kind = TPropertyKind::Integer;
    // Value access for every kind but Object. Component references travel as TObject*
    // in a QVariant (QVariant::fromValue), events as the handler's method name.
    std::function<QVariant(const TObject&)> Get;
    std::function<void(TObject&, const QVariant&)> Set;
    // Object kind: the nested object that holds further properties.
    std::function<TObject*(TObject&)> GetObject;
    QStringList EnumNames;
    // A property equal to its default is not written...
    QVariant Default;
    // ...unless this says whether to write it (a property whose reading changes another
    // one must be written whenever that one is).
    std::function<bool(const TObject&)> Stored;
    // Integer kind: the values a stored design may give it; others are refused.
    std::optional<TIntRange> Range;
};

// A published method: a handler a stored design can name (the form's "FormCreate").
struct TMethodInfo {
    QString Name;
    // Binds the method of `self` for the event; the streaming mechanism hands the result
    // to the event property's setter as a QVariant holding a TBoundMethod.
    std::function<void(TObject& self, TObject* sender)> Invoke;
};

// A published method bound to its object: what an event property read from a design
// holds. It is callable as a notify event, and an event setter that stores it as it is
// lets the writer recover the method's name (std::function::target<TBoundMethod>()).
struct TBoundMethod {
    TObject* Self = nullptr;
    const TMethodInfo* Method = nullptr;

    QString Name() const { return Method ? Method->Name : QString(); }
    void operator()(TObject* Sender) const
    {
        if (Self && Method)
            Method->Invoke(*Self, Sender);
    }
};
Q_DECLARE_METATYPE(TBoundMethod)

// A published field: a member of a form class that the reader points at the component
// of the same name once it has made it (the form's "Chart1").
struct TFieldInfo {
    QString Name;
    std::function<void(TObject& self, TComponent* value)> Set;
};

// The class of a component or persistent object, as the class registry and the stored
// designs see it: a name, a parent class, a way to make an instance, and the published
// properties declared by the class itself (lookups walk the parents).
class TMetaClass {
public:
    using Factory = std::function<TObject*(TComponent* owner)>;
    using Definer = void (*)(TMetaClass&);

    TMetaClass(QString name, const TMetaClass* parent, Factory factory, Definer definer = nullptr);
    TMetaClass(const TMetaClass&) = delete;
    TMetaClass& operator=(const TMetaClass&) = delete;
    virtual ~TMetaClass() = default;

    const QString& ClassName() const { return FName; }
    const TMetaClass* ClassParent() const { return FParent; }
    bool InheritsFrom(const TMetaClass& other) const;
    bool IsAbstract() const { return !FFactory; }

    // Makes an instance with the given owner (ignored for objects that are not components).
    // Raises EComponentError for an abstract class.
    TObject* CreateInstance(TComponent* owner) const;

    void AddProperty(TPropertyInfo info);
    // Gives an own property of this class its Stored rule.
    void SetStored(const QString& name, std::function<bool(const TObject&)> stored);
    void AddMethod(TMethodInfo info);
    void AddField(TFieldInfo info);
    // Own properties first-declared-first, after those of every parent.
    std::vector<const TPropertyInfo*> AllProperties() const;
    const TPropertyInfo* FindProperty(const QString& name) const;
    const TMethodInfo* FindMethod(const QString& name) const;
    const TFieldInfo* FindField(const QString& name) const;

private:
    QString FName;
    const TMetaClass* FParent;
    Factory FFactory;
    std::vector<TPropertyInfo> FProperties;
    std::vector<TMethodInfo> FMethods;
    std::vector<TFieldInfo> FFields;
};

// The process-wide class registry by name, as stored designs and chart files name classes.
void RegisterClass(const TMetaClass& cls);
void UnRegisterClass(const TMetaClass& cls);
// The registered class of that name (compared without case), or null.
const TMetaClass* GetClass(const QString& name);
// As GetClass, but raises EClassNotFound "Class %s not found".
const TMetaClass& FindClass(const QString& name);
// Every registered class, by name.
std::vector<const TMetaClass*> RegisteredClasses();

namespace cc::detail {
template <class T>
TMetaClass::Factory FactoryFor()
{
    if constexpr (std::is_abstract_v<T>) {
        return {};
    } else if constexpr (std::is_constructible_v<T, TComponent*>) {
        return [](TComponent* owner) -> TObject* { return new T(owner); };
    } else if constexpr (std::is_default_constructible_v<T>) {
        return [](TComponent*) -> TObject* { return new T(); };
    } else {
        return {};
    }
}
}  // namespace cc::detail

// Inside a class declaration: gives the class its class object.
#define CC_CLASS(Cls)                            \
public:                                          \
    static const TMetaClass& StaticClass();      \
    const TMetaClass& ClassType() const override \
    {                                            \
        return Cls::StaticClass();               \
    }                                            \
                                                 \
private:

// In the class's source file. The _PROPS form also runs `static void
// Cls::DefineProperties(TMetaClass&)`, which publishes the class's own properties.
#define CC_DEFINE_CLASS(Cls, Parent)                                                                                 \
    const TMetaClass& Cls::StaticClass()                                                                             \
    {                                                                                                                \
        static const TMetaClass meta(QStringLiteral(#Cls), &Parent::StaticClass(), ::cc::detail::FactoryFor<Cls>()); \
        return meta;                                                                                                 \
    }
#define CC_DEFINE_CLASS_PROPS(Cls, Parent)                                                                          \
    const TMetaClass& Cls::StaticClass()                                                                            \
    {                                                                                                               \
        static const TMetaClass meta(QStringLiteral(#Cls), &Parent::StaticClass(), ::cc::detail::FactoryFor<Cls>(), \
                                     &Cls::DefineProperties);                                                       \
        return meta;                                                                                                \
    }
