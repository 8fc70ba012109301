// SPDX-License-Identifier: MIT
#include "MetaClass.h"

#include "Exception.h"
#include "Object.h"

#include <QHash>

#include <algorithm>

// Describes classes at run time and finds them by name. Each TMetaClass holds only what its own
// class publishes and points at its parent, so lookups climb from the class itself to the root,
// and the nearest match wins. The constructor runs the definer last, when name, parent and factory
// are set, so that it can fill the lists through AddProperty and its siblings. A separate registry
// maps upper-case names to class objects it does not own, so each must outlive its entry.
TMetaClass::TMetaClass(QString name, const TMetaClass* parent, Factory factory, Definer definer)
    : FName(std::move(name)), FParent(parent), FFactory(std::move(factory))
{
    if (definer)
        definer(*this);
}

bool TMetaClass::InheritsFrom(const TMetaClass& other) const
{
    for (const TMetaClass* c = this; c; c = c->FParent)
        if (c == &other)
            return true;
    return false;
}

TObject* TMetaClass::CreateInstance(TComponent* owner) const
{
    if (!FFactory)
        throw EComponentError(QStringLiteral("Cannot create an instance of the abstract class %1").arg(FName));
    return FFactory(owner);
}

void TMetaClass::AddProperty(TPropertyInfo info)
{
    FProperties.push_back(std::move(info));
}

void TMetaClass::SetStored(const QString& name, std::function<bool(const TObject&)> stored)
{
    // Compares with case, unlike FindProperty, and does nothing when no own property matches, so
    // the property must be added first.
    for (TPropertyInfo& p : FProperties)
        if (p.Name == name)
            p.Stored = std::move(stored);
}

void TMetaClass::AddMethod(TMethodInfo info)
{
    FMethods.push_back(std::move(info));
}

void TMetaClass::AddField(TFieldInfo info)
{
    FFields.push_back(std::move(info));
}

std::vector<const TPropertyInfo*> TMetaClass::AllProperties() const
{
    std::vector<const TPropertyInfo*> result;
    if (FParent)
        result = FParent->AllProperties();
    // The pointers lead into FProperties, so adding a property afterwards may leave them dangling.
    for (const TPropertyInfo& p : FProperties) {
        // A class may republish a parent's property with other settings: the newer wins
        // but keeps the parent's place.
        bool replaced = false;
        for (auto& existing : result)
            if (existing->Name.compare(p.Name, Qt::CaseInsensitive) == 0) {
                // With parent properties A, B and own properties b, C the result is A, b, C.
                existing = &p;
                replaced = true;
            }
        if (!replaced)
            result.push_back(&p);
    }
    return result;
}

const TPropertyInfo* TMetaClass::FindProperty(const QString& name) const
{
    for (const TMetaClass* c = this; c; c = c->FParent)
        for (const TPropertyInfo& p : c->FProperties)
            if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &p;
    return nullptr;
}

const TMethodInfo* TMetaClass::FindMethod(const QString& name) const
{
    for (const TMetaClass* c = this; c; c = c->FParent)
        for (const TMethodInfo& m : c->FMethods)
            if (m.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &m;
    return nullptr;
}

const TFieldInfo* TMetaClass::FindField(const QString& name) const
{
    for (const TMetaClass* c = this; c; c = c->FParent)
        for (const TFieldInfo& f : c->FFields)
            if (f.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
    return nullptr;
}

namespace {
QHash<QString, const TMetaClass*>& Registry()
{
    // Made on first use, so classes can register during static initialisation in any order.
    static QHash<QString, const TMetaClass*> registry;
    return registry;
}
}  // namespace

void RegisterClass(const TMetaClass& cls)
{
    // A second class of the same name replaces the first.
    Registry().insert(cls.ClassName().toUpper(), &cls);
}

void UnRegisterClass(const TMetaClass& cls)
{
    auto it = Registry().find(cls.ClassName().toUpper());
    // The entry may by now belong to another class of the same name, which must stay.
    if (it != Registry().end() && it.value() == &cls)
        Registry().erase(it);
}

const TMetaClass* GetClass(const QString& name)
{
    return Registry().value(name.toUpper(), nullptr);
}

std::vector<const TMetaClass*> RegisteredClasses()
{
    std::vector<const TMetaClass*> classes(Registry().cbegin(), Registry().cend());
    // The hash has no fixed order; sorting by name, with case, makes the list repeatable.
    std::sort(classes.begin(), classes.end(),
              [](const TMetaClass* a, const TMetaClass* b) { return a->ClassName() < b->ClassName(); });
    return classes;
}

const TMetaClass& FindClass(const QString& name)
{
    if (const TMetaClass* cls = GetClass(name))
        return *cls;
    throw EClassNotFound(QStringLiteral("Class %1 not found").arg(name));
}
