// SPDX-License-Identifier: MIT
#pragma once

// Short forms for publishing properties from a class's DefineProperties:
//
//   Publish(meta, "Caption", &TForm::Caption, &TForm::SetCaption, QString("Form1"));
//   PublishEnum(meta, "Position", &TForm::Position, &TForm::SetPosition, {"poDesigned", ...});
//   PublishObject(meta, "Font", &TForm::Font);            // T* (C::*)() const
//   PublishComponent(meta, "Panel", &TChartCommander::Panel, &TChartCommander::SetPanel);
//   PublishEvent(meta, "OnCreate", &TForm::OnCreate);      // a TNotifyEvent member
//   PublishBinary(meta, "Data", &TSeries::Data, &TSeries::SetData);  // QByteArray
//   PublishMethod(meta, "FormCreate", &TForm1::FormCreate);  // void (C::*)(TObject*)
//   PublishField(meta, "Chart1", &TForm1::Chart1);          // T* C::*
//
// The value kind follows the getter's type: int (and other integers), double, bool, QString,
// QStringList. An integer setting gives its range after the default:
//
//   Publish(meta, "Zoom", &TView3DOptions::Zoom, &TView3DOptions::SetZoom, 100, ChartRanges::Zoom);

#include "MetaClass.h"
#include "Object.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <type_traits>

class TComponent;

namespace cc::detail {
template <class V>
constexpr TPropertyKind KindOf()
{
    using T = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<T, bool>)
        return TPropertyKind::Boolean;
    else if constexpr (std::is_floating_point_v<T>)
        return TPropertyKind::Float;
    else if constexpr (std::is_integral_v<T>)
        return TPropertyKind::Integer;
    else if constexpr (std::is_same_v<T, QString>)
        return TPropertyKind::String;
    else if constexpr (std::is_same_v<T, QStringList>)
        return TPropertyKind::StringList;
    else
        static_assert(sizeof(T) == 0, "no property kind for this type");
}
}  // namespace cc::detail

Q_DECLARE_METATYPE(TObject*)

template <class C, class R, class A>
void Publish(TMetaClass& meta, const QString& name, R (C::*getter)() const, void (C::*setter)(A), QVariant def = {},
             std::optional<TIntRange> range = std::nullopt)
{
    using V = std::remove_cvref_t<R>;
    TPropertyInfo info;
    info.Name = name;
    info.Kind = cc::detail::KindOf<V>();
    info.Get = [getter](const TObject& o) { return QVariant::fromValue(V((static_cast<const C&>(o).*getter)())); };
    info.Set = [setter](TObject& o, const QVariant& v) { (static_cast<C&>(o).*setter)(v.value<V>()); };
    info.Default = std::move(def);
    info.Range = range;
    meta.AddProperty(std::move(info));
}

// An enumeration, stored by name; names[i] is the value i.
template <class C, class E>
void PublishEnum(TMetaClass& meta, const QString& name, E (C::*getter)() const, void (C::*setter)(E), QStringList names,
                 std::type_identity_t<std::optional<E>> def = std::nullopt)
{
    TPropertyInfo info;
    info.Name = name;
    info.Kind = TPropertyKind::Enum;
    info.Get = [getter](const TObject& o) { return QVariant(static_cast<int>((static_cast<const C&>(o).*getter)())); };
    info.Set = [setter](TObject& o, const QVariant& v) { (static_cast<C&>(o).*setter)(static_cast<E>(v.toInt())); };
    info.EnumNames = std::move(names);
    if (def)
        info.Default = static_cast<int>(*def);
    meta.AddProperty(std::move(info));
}

// A set, stored as [name, ...]; bit i of the mask is names[i].
template <class C, class S>
void PublishSet(TMetaClass& meta, const QString& name, S (C::*getter)() const, void (C::*setter)(S), QStringList names,
                std::type_identity_t<std::optional<S>> def = std::nullopt)
{
    TPropertyInfo info;
    info.Name = name;
    info.Kind = TPropertyKind::Set;
    info.Get = [getter](const TObject& o) {
        return QVariant(static_cast<unsigned>((static_cast<const C&>(o).*getter)()));
    };
    info.Set = [setter](TObject& o, const QVariant& v) { (static_cast<C&>(o).*setter)(static_cast<S>(v.toUInt())); };
    info.EnumNames = std::move(names);
    if (def)
        info.Default = static_cast<unsigned>(*def);
    meta.AddProperty(std::move(info));
}

// A nested object (a font, a gradient): its own published properties are stored inside.
template <class C, class T>
void PublishObject(TMetaClass& meta, const QString& name, T* (C::*getter)() const)
{
    TPropertyInfo info;
    info.Name = name;
    info.Kind = TPropertyKind::Object;
    info.GetObject = [getter](TObject& o) -> TObject* { return (static_cast<C&>(o).*getter)(); };
    meta.AddProperty(std::move(info));
}

// A reference to another component, stored by its name and resolved after reading.
template <class C, class T>
void PublishComponent(TMetaClass& meta, const QString& name, T* (C::*getter)() const, void (C::*setter)(T*))
{
    TPropertyInfo info;
    info.Name = name;
    info.Kind = TPropertyKind::Component;
    info.Get = [getter](const TObject& o) {
        return QVariant::fromValue(static_cast<TObject*>((static_cast<const C&>(o).*getter)()));
    };
    info.Set = [setter](TObject& o, const QVariant& v) {
        TObject* target = v.value<TObject*>();
        T* typed = dynamic_cast<T*>(target);
        (static_cast<C&>(o).*setter)(typed);
    };
    meta.AddProperty(std::move(info));
}

// Raw bytes, stored as a hex block.
template <class C, class R, class A>
void PublishBinary(TMetaClass& meta, const QString& name, R (C::*getter)() const, void (C::*setter)(A))
{
    TPropertyInfo info;
    info.Name = name;
    info.Kind = TPropertyKind::Binary;
    info.Get = [getter](const TObject& o) { return QVariant(QByteArray((static_cast<const C&>(o).*getter)())); };
    info.Set = [setter](TObject& o, const QVariant& v) { (static_cast<C&>(o).*setter)(v.toByteArray()); };
    info.Default = QByteArray();
    meta.AddProperty(std::move(info));
}

// An event member of type std::function<void(TObject*)> (TNotifyEvent), stored as the
// name of the published method bound to it. A handler assigned in code has no name and
// is not stored.
template <class C, class F>
void PublishEvent(TMetaClass& meta, const QString& name, F C::*field)
{
    TPropertyInfo info;
    info.Name = name;
    info.Kind = TPropertyKind::Event;
    info.Get = [field](const TObject& o) {
        const TBoundMethod* bound = (static_cast<const C&>(o).*field).template target<TBoundMethod>();
        return QVariant(bound ? bound->Name() : QString());
    };
    info.Set = [field](TObject& o, const QVariant& v) {
        if (v.canConvert<TBoundMethod>() && v.value<TBoundMethod>().Method)
            static_cast<C&>(o).*field = v.value<TBoundMethod>();
        else
            static_cast<C&>(o).*field = nullptr;
    };
    info.Default = QString();
    meta.AddProperty(std::move(info));
}

// A method a stored design may bind to an event by name.
template <class C>
void PublishMethod(TMetaClass& meta, const QString& name, void (C::*method)(TObject* Sender))
{
    meta.AddMethod({name, [method](TObject& self, TObject* sender) { (static_cast<C&>(self).*method)(sender); }});
}

// A component field that the reader sets to the component of that name.
template <class C, class T>
void PublishField(TMetaClass& meta, const QString& name, T* C::*field)
{
    meta.AddField(
        {name, [field](TObject& self, TComponent* value) { static_cast<C&>(self).*field = dynamic_cast<T*>(value); }});
}
