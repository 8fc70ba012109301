// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

enum TOperation { opInsert, opRemove };

// Component states, combined as bits in ComponentState().
enum TComponentStateFlag : unsigned {
    csLoading = 1u << 0,     // being read from a stored design; Loaded() clears it
    csReading = 1u << 1,     // its properties are being read right now
    csWriting = 1u << 2,     // being written to a stored design
    csDestroying = 1u << 3,  // destruction has begun; set before any destructor work
    csDesigning = 1u << 4,
    csFreeNotification = 1u << 5,  // someone asked to hear of its destruction
};
using TComponentState = unsigned;

using TNotifyEvent = std::function<void(TObject* Sender)>;

// The component model: an owner destroys what it owns; components that refer to each other
// without ownership ask for each other's destruction notice (FreeNotification) and drop
// their references in Notification(opRemove).
//
// Destruction has one entry point, Free(). It marks the component and everything it owns
// csDestroying, then runs the virtual Destroy() chain while the object is still whole (each
// override does its own work and calls its base last), and only then releases the memory.
// TComponent::Destroy() tells everyone registered for free notification, frees the owned
// components (last first) and leaves the owner, whose other components hear of it.
class TComponent : public TPersistent {
    CC_CLASS(TComponent)
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    // Destroys the component (and what it owns). Safe on a component already being freed.
    void Free();

    TComponent* Owner() const { return FOwner; }
    const QString& Name() const { return FName; }
    // Raises EComponentError "'%s' is not a valid component name" or
    // "A component named %s already exists".
    void SetName(const QString& NewName);

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(static_cast<size_t>(Index)); }
    // Owned component of that name, compared without case; null when none.
    TComponent* FindComponent(const QString& AName) const;

    // Moves ownership: the component leaves its previous owner (if any) and joins this one.
    void InsertComponent(TComponent* AComponent);
    // What InsertComponent would refuse, raised before anything moves: "A component named
    // %s already exists" when another owned component has its name.
    void ValidateInsert(const TComponent* AComponent) const;
    void RemoveComponent(TComponent* AComponent);

    TComponentState ComponentState() const { return FComponentState; }
    bool HasState(TComponentStateFlag Flag) const { return (FComponentState & Flag) != 0; }

    // Registers both components for each other's destruction notice.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Told when a component is inserted into or removed from the owner's list and when a
    // component registered for free notification is destroyed. The base drops the free
    // notification link when AComponent is being destroyed (not when it only changes
    // owner) and passes the notice on to every owned component.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

    // A plain number the program may use as it likes (a series' Tag holds a reference).
    std::intptr_t Tag() const { return FTag; }
    void SetTag(std::intptr_t Value) { FTag = Value; }

    // Streaming: the reader sets csLoading on every component it creates, then calls Loaded
    // once all of them are read and their references resolved. Loaded clears csLoading.
    void SetLoading();
    virtual void Loaded();
    void SetReading(bool Reading);
    void SetWriting(bool Writing);
    // Drops csLoading without running Loaded: a read that failed and leaves the component
    // as it was made.
    void CancelLoading();

    // The component that a stored design nests this one in (a control's parent, a
    // series' chart); null when it stands at the top of its owner.
    virtual TComponent* GetParentComponent() const { return nullptr; }
    bool HasParent() const { return GetParentComponent() != nullptr; }
    // The reader calls this for a component nested in another's block. The base does
    // nothing; a control becomes the child of a parent control, a series joins its chart.
    virtual void SetParentComponent(TComponent* Value);
    // The components the writer nests in this one's block, in order. The base gives the
    // components owned by Root whose parent component is this one, and for the root also
    // the ones without a parent component.
    virtual void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root);

protected:
    // For a class whose Notification reacts only to components linked to it by free
    // notification (and otherwise only passes the notice on to what it owns, as the base
    // does). Its owner then tells it only of its own peers, so adding or freeing G such
    // siblings one by one costs O(G) in all instead of telling each of them of every
    // other. Called once, by the class's constructor.
    void NotifiedOfPeersOnly();

    // The destruction body; runs inside Free() with csDestroying already set.
    virtual void Destroy();
    // Marks this component and, recursively, every owned component csDestroying.
    void Destroying();

private:
    void RemoveFreeNotifications();
    void DestroyComponents();
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    // The owner's part of Notification: every owned component hears of AComponent.
    void NotifyOwned(TComponent* AComponent, TOperation Operation);
    // Whether the owner must pass every notice on to this component.
    bool HearsEveryNotice() const { return !FPeersOnly || !FComponents.empty(); }
    // Keeps the owner's count right after HearsEveryNotice may have changed from Before.
    void HearingChanged(bool Before);
    // Points the owner's published field of this component's name at it (or clears it).
    void SetReference(bool Enable);
    static bool IsValidIdent(const QString& Text);

    TComponent* FOwner = nullptr;
    QString FName;
    // A deque: owned components mostly leave from one end or the other (an owner frees the
    // last first, a list of series is cleared from the first), both without moving the rest.
    std::deque<TComponent*> FComponents;
    QHash<QString, TComponent*> FComponentsByName;  // key: name in upper case
    std::vector<TComponent*> FFreeNotifies;
    TComponentState FComponentState = 0;
    std::intptr_t FTag = 0;
    bool FFreeCalled = false;
    bool FPeersOnly = false;
    int FHearingAll = 0;  // owned components for which HearsEveryNotice holds
    bool FBaseDestroyed = false;
};

// Frees the component (when assigned) and clears the reference first, so no notification
// that the destruction raises can reach the freed object through it.
template <class T>
void FreeAndNil(T*& Ref)
{
    T* Tmp = Ref;
    Ref = nullptr;
    if (Tmp)
        Tmp->Free();
}

// A component whose owner is plain C++ code rather than another component (a scratch
// file read into and dropped, a result handed to the caller): held by this, it is freed
// through Free() on every path.
struct TFreeComponent {
    void operator()(TComponent* Component) const { Component->Free(); }
};
template <class T>
using TComponentPtr = std::unique_ptr<T, TFreeComponent>;

// The smallest "<Base><n>" (n = 1, 2, ...) that no component owned by AOwner has as name.
QString UniqueComponentName(const TComponent* AOwner, const QString& Base);
