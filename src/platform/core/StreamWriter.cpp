// SPDX-License-Identifier: MIT
#include "Stream.h"

#include "Component.h"
#include "Exception.h"
#include "MetaClass.h"
#include "Publish.h"
#include "StreamSyntax.h"
#include "platform/core/TryFinally.h"

namespace {

// Writes a component tree as design text made of nested "object ... end" blocks.
// WriteComponentText gives the root to a TWriter, whose WriteComponent puts down the header, lets
// WriteProperties add the property lines and then calls itself for the children. WriteProperties
// drops a value that its Stored check or IsDefault rules out, and ValueText spells the rest.
// Everything is appended to one string, so the order of the calls is the order of the text.
bool IsDefault(const TPropertyInfo& Info, const QVariant& Value)
{
    const QVariant& def = Info.Default;
    // For these three kinds emptiness alone decides, whatever Default holds.
    switch (Info.Kind) {
    case TPropertyKind::Component:
        return Value.value<TObject*>() == nullptr;
    case TPropertyKind::Event:
        return Value.toString().isEmpty();
    case TPropertyKind::Binary:
        return Value.toByteArray().isEmpty();
    default:
        break;
    }
    // With no declared default the value is written even when it is 0, False or an empty string.
    if (!def.isValid())
        return false;
    switch (Info.Kind) {
    case TPropertyKind::Integer:
        return Value.toLongLong() == def.toLongLong();
    case TPropertyKind::Float:
        return Value.toDouble() == def.toDouble();
    case TPropertyKind::Boolean:
        return Value.toBool() == def.toBool();
    case TPropertyKind::String:
        return Value.toString() == def.toString();
    case TPropertyKind::Enum:
        return Value.toInt() == def.toInt();
    case TPropertyKind::Set:
        return Value.toUInt() == def.toUInt();
    case TPropertyKind::StringList:
        return Value.toStringList() == def.toStringList();
    default:
        return false;
    }
}

// A reference is written by the name the reader will find it by: the root's own name,
// a name in the root's namespace, or Owner.Name for one elsewhere.
QString ReferenceName(const TComponent* Target, const TComponent& Root)
{
    // The empty result makes ValueText return a null string, so a reference to an unnamed
    // component gets no line at all.
    if (!Target || Target->Name().isEmpty())
        return {};
    if (Target == &Root || Target->Owner() == &Root)
        return Target->Name();
    // A target Query owned by Data, outside the root, becomes Data.Query; only the direct owner is
    // named, however deep the target sits.
    if (Target->Owner() && !Target->Owner()->Name().isEmpty())
        return Target->Owner()->Name() + u'.' + Target->Name();
    return Target->Name();
}

// Good for one Write(): FOut is never cleared, so a second call would return the first text with
// the second behind it.
class TWriter {
public:
    explicit TWriter(TComponent& Root) : FRoot(Root) {}

    QString Write()
    {
        WriteComponent(FRoot, 0);
        return FOut;
    }

private:
    static QString Indent(int Level) { return QString(Level * 2, u' '); }

    void WriteComponent(TComponent& c, int Level)
    {
        // The root is level 0, so levels 0 to 64 pass and 65 throws, in line with the nesting
        // limit for design texts. The exception passes through the TryFinally of each enclosing
        // component, which resets its writing flag.
        if (Level > MaxStreamNesting)
            throw Exception(QStringLiteral("Components nested too deeply to write: %1").arg(c.Name()));
        const QString indent = Indent(Level);
        FOut += indent + QStringLiteral("object ");
        if (!c.Name().isEmpty())
            FOut += c.Name() + QStringLiteral(": ");
        FOut += c.ClassName() + u'\n';
        c.SetWriting(true);
        TryFinally(
            [&] {
                WriteProperties(c, QString(), Level + 1, 0);
                // Children are written inside the parent's bracket, so the parent's writing flag
                // stays set until its whole subtree is done.
                c.GetChildren([&](TComponent* child) { WriteComponent(*child, Level + 1); }, &FRoot);
            },
            [&] { c.SetWriting(false); });
        FOut += indent + QStringLiteral("end\n");
    }

    // Prefix carries the path: a Font object's Name is written as "Font.Name" at the holder's own
    // indentation, so Level stays the same while Depth grows.
    void WriteProperties(TObject& o, const QString& Prefix, int Level, int Depth)
    {
        // Nested objects are properties of their holder; a cycle among them would not end.
        if (Depth > MaxStreamNesting)
            return;
        for (const TPropertyInfo* info : o.ClassType().AllProperties()) {
            if (info->Kind == TPropertyKind::Object) {
                if (TObject* nested = info->GetObject ? info->GetObject(o) : nullptr)
                    WriteProperties(*nested, Prefix + info->Name + u'.', Level, Depth + 1);
                continue;
            }
            if (!info->Get)
                continue;
            const QVariant value = info->Get(o);
            // A Stored check overrules the default: when it says yes, even a value equal to
            // Default is written.
            if (info->Stored ? !info->Stored(o) : IsDefault(*info, value))
                continue;
            QString name = Prefix + info->Name;
            const QString text = ValueText(*info, value, Level);
            // Null means there is nothing to write. The test is not for emptiness, since the two
            // differ in Qt.
            if (text.isNull())
                continue;
            if (info->Kind == TPropertyKind::StringList)
                name += QStringLiteral(".Strings");
            FOut += Indent(Level) + name + QStringLiteral(" = ") + text + u'\n';
        }
    }

    QString ValueText(const TPropertyInfo& Info, const QVariant& Value, int Level) const
    {
        switch (Info.Kind) {
        case TPropertyKind::Integer:
            return QString::number(Value.toLongLong());
        case TPropertyKind::Float:
            return StreamFloatText(Value.toDouble());
        case TPropertyKind::Boolean:
            return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case TPropertyKind::String:
            return StreamQuotedString(Value.toString());
        case TPropertyKind::Enum: {
            // An index without a name is written as its number: with three names, 1 gives the
            // second name and 7 gives "7".
            const int index = Value.toInt();
            return index >= 0 && index < Info.EnumNames.size() ? Info.EnumNames.at(index) : QString::number(index);
        }
        case TPropertyKind::Set: {
            const unsigned mask = Value.toUInt();
            QStringList names;
            // The bound of 32 keeps the shift within the width of unsigned. With names A, B, C a
            // mask of 5 gives [A, C], and 0 gives [].
            for (qsizetype i = 0; i < Info.EnumNames.size() && i < 32; ++i)
                if (mask & (1u << i))
                    names << Info.EnumNames.at(i);
            return u'[' + names.join(QStringLiteral(", ")) + u']';
        }
        case TPropertyKind::StringList: {
            const QStringList lines = Value.toStringList();
            if (lines.isEmpty())
                return QStringLiteral("()");
            QString out = QStringLiteral("(");
            for (const QString& line : lines)
                out += u'\n' + Indent(Level + 1) + StreamQuotedString(line);
            return out + u')';
        }
        case TPropertyKind::Component: {
            // The cast gives null for an object that is no component, and ReferenceName answers
            // that with an empty name.
            const QString name = ReferenceName(dynamic_cast<TComponent*>(Value.value<TObject*>()), FRoot);
            return name.isEmpty() ? QString() : name;
        }
        case TPropertyKind::Event:
            return Value.toString();
        case TPropertyKind::Binary:
            return StreamHexLines(Value.toByteArray(), Indent(Level + 1));
        case TPropertyKind::Object:
            break;
        }
        return QString();
    }

    TComponent& FRoot;
    QString FOut;
};

}  // namespace

QString WriteComponentText(TComponent& Root)
{
    return TWriter(Root).Write();
}
