// SPDX-License-Identifier: MIT
#include "Stream.h"

#include "Component.h"
#include "Exception.h"
#include "IntegerIdents.h"
#include "MetaClass.h"
#include "Publish.h"
#include "StreamSyntax.h"
#include "platform/core/TryFinally.h"

#include <QCoreApplication>
#include <QMultiHash>

#include <climits>
#include <cmath>
#include <exception>
#include <limits>

namespace {

// Hears of the destruction of every component the reader touches, so that a component
// freed while reading (by a setter, by another component) is never touched again.
class TReadTracker : public TComponent {
public:
    // The tracker has no owner, so it lives and dies with the TReader that holds it.
    TReadTracker() : TComponent(nullptr) {}

    // One component the reader made or read into. Instance turns null once the component is
    // destroyed, while the entry keeps its place so that indexes handed out earlier still fit.
    // Created decides what Undo does: a component made here is freed, one that was there before
    // only stops loading.
    struct TEntry {
        TComponent* Instance;
        bool Created;
    };
    std::vector<TEntry> Entries;

    // Records the component and asks to be told of its destruction. The result is an index and not
    // a pointer, because Entries may move its storage as it grows. Tracking the same component
    // twice gives two entries, as when two blocks name the same existing component.
    int Track(TComponent* Instance, bool Created)
    {
        Entries.push_back({Instance, Created});
        FIndex.insert(Instance, static_cast<int>(Entries.size()) - 1);
        FreeNotification(Instance);
        return static_cast<int>(Entries.size()) - 1;
    }

    bool Alive(int Index) const { return Entries.at(static_cast<size_t>(Index)).Instance != nullptr; }

    // Unlinks from every component still alive, last first (the order they were linked),
    // so that none hears of the tracker's end.
    void Release()
    {
        for (size_t i = Entries.size(); i-- > 0;)
            if (Entries[i].Instance)
                RemoveFreeNotification(Entries[i].Instance);
    }

    // Clears the entries of a component that is being removed, which is what makes Alive false.
    // One component may have several entries, so the loop goes through all equal keys before the
    // key is dropped from the index.
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation != opRemove)
            return;
        for (auto it = FIndex.find(AComponent); it != FIndex.end() && it.key() == AComponent; ++it)
            Entries[static_cast<size_t>(it.value())].Instance = nullptr;
        FIndex.remove(AComponent);
    }

private:
    // From a component to its positions in Entries, so that a removal need not search the whole
    // list; a multi-hash because a component can be tracked more than once.
    QMultiHash<TComponent*, int> FIndex;
};

// A component reference waits until every component of the text exists.
struct TFixup {
    // Checked before Target is used: Target may be an object nested in this component, and a
    // nested object is not tracked by itself.
    int Entry;  // the component that holds the property, in the tracker
    TObject* Target;
    const TPropertyInfo* Property;
    QString Reference;
    QString Where;
    int Line;
};

// Turns a parsed tree into live components in three passes: ReadRoot walks the tree, setting plain
// properties and making children; ResolveFixups sets the component references put aside on the
// way; RunLoaded tells the components that loading is over. FTracker is shared by all three, and
// each asks it whether a component still exists before touching it. A reader is good for one Read,
// as its entries and fixups are not cleared.
class TReader {
public:
    explicit TReader(TComponent& Root) : FRoot(Root) {}
    ~TReader() { FTracker.Release(); }

    void Read(const TStreamObject& Node)
    {
        // Reading and resolving form one unit: if either throws, Undo takes back what both did.
        // Loaded comes afterwards, so no component sees it while a reference is still open.
        TryOrUndo(
            [&] {
                ReadRoot(Node);
                ResolveFixups();
            },
            [&] { Undo(); });
        RunLoaded();
    }

private:
    // Throws the EReadError for a property or block. Called from a catch block, as Guard does,
    // std::current_exception passes on the exception being handled as the cause; elsewhere it is a
    // null pointer.
    [[noreturn]] void PropertyError(const QString& Where, int Line, const QString& Why)
    {
        throw EReadError(QCoreApplication::translate("StreamReader", "Error reading %1 on line %2: %3")
                             .arg(Where)
                             .arg(Line)
                             .arg(Why),
                         std::current_exception());
    }

    static QString DisplayName(const TComponent& c) { return c.Name().isEmpty() ? c.ClassName() : c.Name(); }

    void ReadRoot(const TStreamObject& Node)
    {
        // The class is checked before the root is tracked or changed, so a text for another class
        // leaves Root as it was and Undo finds nothing to do.
        if (Node.ClassName.compare(FRoot.ClassName(), Qt::CaseInsensitive) != 0)
            throw EReadError(QCoreApplication::translate("StreamReader", "Line %1: Cannot read a %2 into a %3")
                                 .arg(Node.Line)
                                 .arg(Node.ClassName, FRoot.ClassName()));
        // The root counts as not created, even when CreateComponentFromText has just made it;
        // freeing it is left to the caller.
        const int entry = FTracker.Track(&FRoot, false);
        FRoot.SetLoading();
        FRoot.SetReading(true);
        // A name the root already has wins over the one in the text.
        if (FRoot.Name().isEmpty() && !Node.Name.isEmpty())
            Guard(DisplayName(FRoot), Node.Line, [&] { FRoot.SetName(FreeRootName(Node.Name)); });
        ReadBody(Node, FRoot, entry);
    }

    // A second instance of a design (another window of the same form class) cannot take
    // the name its first one holds in their owner: it becomes Name_1, Name_2, ...
    QString FreeRootName(const QString& Name) const
    {
        const TComponent* owner = FRoot.Owner();
        if (!owner || !owner->FindComponent(Name))
            return Name;
        for (int n = 1;; ++n) {
            const QString candidate = QStringLiteral("%1_%2").arg(Name).arg(n);
            // The loop ends because an owner holds finitely many names: with Form1 and Form1_1
            // taken, n = 2 gives Form1_2.
            if (!owner->FindComponent(candidate))
                return candidate;
        }
    }

    // Runs Work and gives a foreign exception the place in the text where it arose. EReadError and
    // EClassNotFound pass unchanged, and their handlers must stand first, or an error that already
    // names its line would be wrapped again.
    template <class F>
    void Guard(const QString& Where, int Line, F&& Work)
    {
        try {
            Work();
        } catch (const EReadError&) {
            throw;
        } catch (const EClassNotFound&) {
            throw;
        } catch (const Exception& e) {
            PropertyError(Where, Line, e.Message());
        } catch (const std::exception& e) {
            PropertyError(Where, Line, QString::fromLocal8Bit(e.what()));
        }
    }

    // Reads a block's own properties first and its child blocks after them, whatever their order
    // in the text, since the parser keeps them in two lists. A setter or a child may destroy
    // Instance, so Alive is asked before each step; once it is gone, the rest of its block is
    // skipped without an error.
    void ReadBody(const TStreamObject& Node, TComponent& Instance, int Entry)
    {
        for (const TStreamProperty& p : Node.Properties) {
            if (!FTracker.Alive(Entry))
                return;
            ReadProperty(Instance, Entry, p);
        }
        if (!FTracker.Alive(Entry))
            return;
        // The instance leaves the reading state here, before its children are read, but goes on
        // loading until RunLoaded.
        Instance.SetReading(false);
        for (const auto& child : Node.Children) {
            if (!FTracker.Alive(Entry))
                return;
            ReadChild(*child, Instance);
        }
    }

    // Finds or makes the component of a nested block, then names it, gives it its parent and reads
    // its body. The owner is the root at every depth; nesting in the text only sets the parent.
    void ReadChild(const TStreamObject& Node, TComponent& Parent)
    {
        const TMetaClass& cls = FindClass(Node.ClassName);
        TComponent* existing = Node.Name.isEmpty() ? nullptr : FRoot.FindComponent(Node.Name);
        TComponent* instance = nullptr;
        int entry = -1;
        // Both the name and the class must match for a component to be reused; otherwise a new one
        // is made. This lets a root whose constructor already made its parts have them filled in.
        if (existing && existing->ClassType().ClassName().compare(cls.ClassName(), Qt::CaseInsensitive) == 0) {
            instance = existing;
            entry = FTracker.Track(instance, false);
        } else {
            TObject* made = nullptr;
            // Guarded so that an exception from the constructor is reported with the line of this
            // block.
            Guard(Node.Name.isEmpty() ? Node.ClassName : Node.Name, Node.Line,
                  [&] { made = cls.CreateInstance(&FRoot); });
            instance = dynamic_cast<TComponent*>(made);
            if (!instance) {
                // The object is not tracked yet, so Undo would not free it and it has to go here.
                delete made;
                throw EReadError(
                    QStringLiteral("Line %1: %2 is not a component class").arg(Node.Line).arg(cls.ClassName()));
            }
            // Tracked before anything else can throw, so that from here on Undo frees the
            // component.
            entry = FTracker.Track(instance, true);
        }
        instance->SetLoading();
        instance->SetReading(true);
        const QString where = Node.Name.isEmpty() ? Node.ClassName : Node.Name;
        Guard(where, Node.Line, [&] {
            instance->SetName(Node.Name);
            instance->SetParentComponent(&Parent);
        });
        // Setting the name or the parent may have destroyed the instance, and then it must not be
        // dereferenced.
        if (FTracker.Alive(entry))
            ReadBody(Node, *instance, entry);
    }

    // Walks "Font.Name" through the nested objects to the property it names.
    std::pair<TObject*, const TPropertyInfo*> ResolvePath(TComponent& Instance, const TStreamProperty& p,
                                                          const QString& Where)
    {
        const QStringList parts = p.Path.split(u'.');
        TObject* target = &Instance;
        const TPropertyInfo* info = nullptr;
        // For Font.Name, the first round finds the property Font, the second steps into the object
        // it returns and finds Name there. The result is the innermost object together with its
        // property.
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (info) {
                // Strings is no property of its own: a last part of that name after a string list
                // means the list itself. Title.Text.Strings gives the object of Title and its
                // property Text.
                if (info->Kind == TPropertyKind::StringList && i == parts.size() - 1 &&
                    parts.at(i).compare(QLatin1String("Strings"), Qt::CaseInsensitive) == 0)
                    return {target, info};
                if (info->Kind != TPropertyKind::Object)
                    break;
                target = info->GetObject ? info->GetObject(*target) : nullptr;
                if (!target)
                    PropertyError(
                        Where, p.Line,
                        QCoreApplication::translate("StreamReader", "Property %1 does not exist").arg(p.Path));
            }
            info = target->ClassType().FindProperty(parts.at(i));
            if (!info)
                PropertyError(Where, p.Line,
                              QCoreApplication::translate("StreamReader", "Property %1 does not exist").arg(p.Path));
            if (i == parts.size() - 1)
                return {target, info};
        }
        // Reached only through the break above, when a path goes on below a property that holds no
        // object.
        PropertyError(Where, p.Line,
                      QCoreApplication::translate("StreamReader", "Property %1 does not exist").arg(p.Path));
    }

    // Sets one property. Plain values are converted and set at once, in the order of the text; a
    // component reference other than nil is put aside, as the component it names may come later.
    void ReadProperty(TComponent& Instance, int Entry, const TStreamProperty& p)
    {
        const QString where = DisplayName(Instance) + u'.' + p.Path;
        const auto resolved = ResolvePath(Instance, p, where);
        TObject* const target = resolved.first;
        const TPropertyInfo* const info = resolved.second;
        const TStreamValue& v = p.Value;
        if (info->Kind == TPropertyKind::Component) {
            if (v.Type != TStreamValue::Ident)
                PropertyError(where, p.Line, QCoreApplication::translate("StreamReader", "Invalid property value"));
            if (v.Text.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
                Guard(where, p.Line, [&] { info->Set(*target, QVariant::fromValue<TObject*>(nullptr)); });
            else
                FFixups.push_back({Entry, target, info, v.Text, where, p.Line});
            return;
        }
        const QVariant value = Convert(*info, v, where, p.Line);
        Guard(where, p.Line, [&] { info->Set(*target, value); });
    }

    // Turns a parsed value into the QVariant for the property's kind, or throws. Nothing is set
    // here, so a bad value never reaches the setter.
    QVariant Convert(const TPropertyInfo& Info, const TStreamValue& v, const QString& Where, int Line)
    {
        // PropertyError does not return, so the lambda needs no result; its QVariant type only
        // lets the branches below write return invalid().
        auto invalid = [&]() -> QVariant {
            PropertyError(Where, Line, QCoreApplication::translate("StreamReader", "Invalid property value"));
        };
        auto isIdent = [&](const char* word) {
            return v.Type == TStreamValue::Ident && v.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
        };
        switch (Info.Kind) {
        case TPropertyKind::Integer: {
            if (v.Type == TStreamValue::Integer) {
                // Both signed and unsigned 32-bit values are stored (colours are either).
                if (v.IntegerValue < INT_MIN || v.IntegerValue > static_cast<qint64>(UINT_MAX))
                    return invalid();
                // The range is tested on the number as written, before it is folded to 32 bits.
                if (Info.Range && !Info.Range->Contains(v.IntegerValue))
                    return invalid();
                // Values above INT_MAX wrap to the negative int with the same bits: 4294967295
                // becomes -1 and 4278190080 becomes -16777216. Values that fit an int stay as they
                // are.
                return QVariant(static_cast<int>(static_cast<quint32>(v.IntegerValue)));
            }
            int named = 0;
            if (v.Type == TStreamValue::Ident && IdentToInteger(v.Text, named) &&
                (!Info.Range || Info.Range->Contains(named)))
                return QVariant(named);
            return invalid();
        }
        case TPropertyKind::Float:
            // The lexer fills FloatValue for integers too, so a float property may be written as
            // 88 as well as 88.0.
            if (v.Type == TStreamValue::Integer || v.Type == TStreamValue::Float)
                return QVariant(v.FloatValue);
            if (isIdent("NAN"))
                return QVariant(std::numeric_limits<double>::quiet_NaN());
            if (isIdent("INF"))
                return QVariant(std::numeric_limits<double>::infinity());
            if (isIdent("-INF"))
                return QVariant(-std::numeric_limits<double>::infinity());
            return invalid();
        case TPropertyKind::Boolean:
            if (isIdent("True"))
                return QVariant(true);
            if (isIdent("False"))
                return QVariant(false);
            return invalid();
        case TPropertyKind::String:
            if (v.Type != TStreamValue::String)
                return invalid();
            return QVariant(v.Text);
        case TPropertyKind::Enum: {
            if (v.Type == TStreamValue::Ident) {
                // An enum value is the position of its name in EnumNames; a number is taken as
                // well, from 0 to one less than the count of names.
                for (qsizetype i = 0; i < Info.EnumNames.size(); ++i)
                    if (Info.EnumNames.at(i).compare(v.Text, Qt::CaseInsensitive) == 0)
                        return QVariant(static_cast<int>(i));
            } else if (v.Type == TStreamValue::Integer && v.IntegerValue >= 0 &&
                       v.IntegerValue < Info.EnumNames.size()) {
                return QVariant(static_cast<int>(v.IntegerValue));
            }
            return invalid();
        }
        case TPropertyKind::Set: {
            if (v.Type != TStreamValue::Set)
                return invalid();
            // Each name sets the bit of its position: with names A, B, C the set [A, C] gives 1 |
            // 4 = 5. An empty set gives 0 and a repeated name changes nothing. The mask has 32
            // bits, so names from position 32 on are not found.
            unsigned mask = 0;
            for (const QString& item : v.Items) {
                qsizetype bit = -1;
                for (qsizetype i = 0; i < Info.EnumNames.size() && i < 32; ++i)
                    if (Info.EnumNames.at(i).compare(item, Qt::CaseInsensitive) == 0)
                        bit = i;
                if (bit < 0)
                    return invalid();
                mask |= 1u << bit;
            }
            return QVariant(mask);
        }
        case TPropertyKind::StringList:
            if (v.Type != TStreamValue::List)
                return invalid();
            return QVariant(v.Items);
        case TPropertyKind::Event: {
            if (v.Type != TStreamValue::Ident)
                return invalid();
            if (isIdent("nil"))
                return QVariant();
            // Handlers are looked up in the root's class and bound to the root, whichever
            // component the event belongs to.
            const TMethodInfo* method = FRoot.ClassType().FindMethod(v.Text);
            if (!method)
                PropertyError(Where, Line,
                              QCoreApplication::translate("StreamReader", "Method %1 does not exist").arg(v.Text));
            return QVariant::fromValue(TBoundMethod{&FRoot, method});
        }
        case TPropertyKind::Binary:
            if (v.Type != TStreamValue::Binary)
                return invalid();
            return QVariant(v.Bytes);
        case TPropertyKind::Component:
        // A path that stops at a nested object, such as Font = 3, ends here and is refused;
        // component references were dealt with in ReadProperty.
        case TPropertyKind::Object:
            break;
        }
        return invalid();
    }

    // Finds a component by Name or by Root.Name, ignoring case in the root's name. A prefix other
    // than the root's name gives null. The root is compared separately, because it is not among
    // the components it owns.
    TComponent* FindReference(const QString& Reference) const
    {
        QString name = Reference;
        const qsizetype dot = name.indexOf(u'.');
        if (dot >= 0) {
            if (name.left(dot).compare(FRoot.Name(), Qt::CaseInsensitive) != 0)
                return nullptr;
            name = name.mid(dot + 1);
        }
        if (!FRoot.Name().isEmpty() && name.compare(FRoot.Name(), Qt::CaseInsensitive) == 0)
            return &FRoot;
        return FRoot.FindComponent(name);
    }

    // The result must not depend on the order of the text: one reference may only take
    // once another is set (a source names its series before the series names its chart).
    // A reference that is refused waits for the next round; when a whole round sets
    // nothing new, the first refusal left is the error.
    void ResolveFixups()
    {
        std::vector<const TFixup*> pending;
        for (const TFixup& f : FFixups)
            pending.push_back(&f);
        // Each round either shortens the list or throws, so there are at most as many rounds as
        // references. If A is refused until B is set, round one sets B and keeps A, and round two
        // sets A.
        while (!pending.empty()) {
            std::vector<const TFixup*> refused;
            std::exception_ptr firstRefusal;
            for (const TFixup* f : pending) {
                // A reference whose holder is gone counts as settled, which also shortens the
                // list.
                if (!FTracker.Alive(f->Entry))
                    continue;
                TComponent* found = FindReference(f->Reference);
                // A missing component ends the reading at once, outside the try below, since
                // another round would not create it.
                if (!found)
                    PropertyError(
                        f->Where, f->Line,
                        QCoreApplication::translate("StreamReader", "Component %1 not found").arg(f->Reference));
                try {
                    Guard(f->Where, f->Line,
                          [&] { f->Property->Set(*f->Target, QVariant::fromValue<TObject*>(found)); });
                } catch (...) {
                    if (!firstRefusal)
                        firstRefusal = std::current_exception();
                    refused.push_back(f);
                }
            }
            if (refused.size() == pending.size())
                std::rethrow_exception(firstRefusal);
            pending = std::move(refused);
        }
    }

    void RunLoaded()
    {
        // All components leave the reading state before the first Loaded runs, so that none meets
        // another that is still reading.
        for (const auto& e : FTracker.Entries)
            if (e.Instance)
                e.Instance->SetReading(false);
        std::exception_ptr first;
        // Loaded may destroy other components, so every entry is looked up afresh. A failure does
        // not keep the rest from their Loaded: the failing one has its loading cancelled if it
        // still exists, and the first exception is thrown after the loop.
        for (size_t i = 0; i < FTracker.Entries.size(); ++i) {
            TComponent* c = FTracker.Entries[i].Instance;
            if (!c)
                continue;
            try {
                c->Loaded();
            } catch (...) {
                if (!first)
                    first = std::current_exception();
                if (FTracker.Entries[i].Instance)
                    FTracker.Entries[i].Instance->CancelLoading();
            }
        }
        if (first)
            std::rethrow_exception(first);
    }

    void Undo()
    {
        // Goes backwards so that children go before the components made earlier. Freeing one
        // component may destroy others; the tracker clears their entries at once, so nothing is
        // freed twice.
        for (size_t i = FTracker.Entries.size(); i-- > 0;) {
            TComponent* c = FTracker.Entries[i].Instance;
            if (!c)
                continue;
            if (FTracker.Entries[i].Created)
                c->Free();
            else
                c->CancelLoading();
        }
    }

    TComponent& FRoot;
    TReadTracker FTracker;
    std::vector<TFixup> FFixups;
};

}  // namespace

void ReadComponentText(const QString& Text, TComponent& Root)
{
    // The whole text is parsed before Root is touched, so a syntax error leaves Root unchanged.
    const auto tree = ParseStreamText(Text);
    TReader(Root).Read(*tree);
}

TComponent* CreateComponentFromText(const QString& Text, TComponent* Owner)
{
    const auto tree = ParseStreamText(Text);
    const TMetaClass& cls = FindClass(tree->ClassName);
    TObject* made = cls.CreateInstance(Owner);
    auto* root = dynamic_cast<TComponent*>(made);
    if (!root) {
        delete made;
        throw EReadError(QCoreApplication::translate("StreamReader", "Line %1: %2 is not a component class")
                             .arg(tree->Line)
                             .arg(cls.ClassName()));
    }
    // The reader leaves its root alive after an error, so it is freed here. By then the temporary
    // TReader is gone and its tracker unlinked from the root.
    TryOrUndo([&] { TReader(*root).Read(*tree); }, [&] { root->Free(); });
    return root;
}
