// SPDX-License-Identifier: MIT
#include "Component.h"

#include "Exception.h"

#include <algorithm>

CC_DEFINE_CLASS(TComponent, TPersistent)

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Reached without Free() (a component on the stack, or held by a smart pointer): the
    // derived parts are already gone, but the peers still have to forget this component.
    if (!FBaseDestroyed) {
        Destroying();
        TComponent::Destroy();
    }
}

void TComponent::Free()
{
    if (FFreeCalled)
        return;
    FFreeCalled = true;
    Destroying();
    Destroy();
    if (!FBaseDestroyed)  // an override that forgot its base still leaves a clean model
        TComponent::Destroy();
    delete this;
}

void TComponent::Destroying()
{
    if (HasState(csDestroying))
        return;
    FComponentState |= csDestroying;
    for (TComponent* c : FComponents)
        c->Destroying();
}

void TComponent::Destroy()
{
    if (FBaseDestroyed)
        return;
    FBaseDestroyed = true;
    RemoveFreeNotifications();
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::RemoveFreeNotifications()
{
    while (!FFreeNotifies.empty()) {
        TComponent* peer = FFreeNotifies.back();
        // Unlink first, so a peer whose Notification does not call its base cannot loop us.
        RemoveFreeNotification(peer);
        peer->Notification(this, opRemove);
    }
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent* instance = FComponents.back();
        if (instance->HasState(csFreeNotification)) {
            RemoveComponent(instance);
        } else {
            Remove(instance);
            instance->FOwner = nullptr;
        }
        instance->Free();
    }
}

bool TComponent::IsValidIdent(const QString& Text)
{
    if (Text.isEmpty())
        return false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar ch = Text.at(i);
        const bool letter = (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch == u'_';
        const bool digit = ch >= u'0' && ch <= u'9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

void TComponent::SetName(const QString& NewName)
{
    if (FName == NewName)
        return;
    if (!NewName.isEmpty() && !IsValidIdent(NewName))
        throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(NewName));
    if (FOwner && !NewName.isEmpty()) {
        TComponent* existing = FOwner->FindComponent(NewName);
        if (existing && existing != this)
            throw EComponentError(QStringLiteral("A component named %1 already exists").arg(NewName));
    }
    SetReference(false);
    if (FOwner && !FName.isEmpty())
        FOwner->FComponentsByName.remove(FName.toUpper());
    FName = NewName;
    if (FOwner && !FName.isEmpty())
        FOwner->FComponentsByName.insert(FName.toUpper(), this);
    SetReference(true);
}

void TComponent::SetReference(bool Enable)
{
    if (!FOwner || FName.isEmpty())
        return;
    if (const TFieldInfo* field = FOwner->ClassType().FindField(FName))
        field->Set(*FOwner, Enable ? this : nullptr);
}

TComponent* TComponent::FindComponent(const QString& AName) const
{
    if (AName.isEmpty())
        return nullptr;
    return FComponentsByName.value(AName.toUpper(), nullptr);
}

void TComponent::HearingChanged(bool Before)
{
    const bool now = HearsEveryNotice();
    if (FOwner && now != Before)
        FOwner->FHearingAll += now ? 1 : -1;
}

void TComponent::NotifiedOfPeersOnly()
{
    const bool before = HearsEveryNotice();
    FPeersOnly = true;
    HearingChanged(before);
}

void TComponent::Insert(TComponent* AComponent)
{
    const bool before = HearsEveryNotice();
    FComponents.push_back(AComponent);
    if (AComponent->HearsEveryNotice())
        ++FHearingAll;
    HearingChanged(before);
    if (!AComponent->FName.isEmpty())
        FComponentsByName.insert(AComponent->FName.toUpper(), AComponent);
    AComponent->FOwner = this;
    AComponent->SetReference(true);
}

namespace {
// Components mostly leave in the reverse order they came (an owner frees the last first),
// so the search starts at the back; a list freed from its first item finds it at once too.
template <class List>
bool EraseFromEnds(List& Items, TComponent* Item)
{
    if (Items.empty())
        return false;
    if (Items.front() == Item && Items.back() != Item) {
        Items.erase(Items.begin());
        return true;
    }
    const auto it = std::find(Items.rbegin(), Items.rend(), Item);
    if (it == Items.rend())
        return false;
    Items.erase(std::next(it).base());
    return true;
}
}  // namespace

void TComponent::Remove(TComponent* AComponent)
{
    AComponent->SetReference(false);
    const bool before = HearsEveryNotice();
    if (EraseFromEnds(FComponents, AComponent) && AComponent->HearsEveryNotice())
        --FHearingAll;
    HearingChanged(before);
    if (!AComponent->FName.isEmpty()) {
        auto byName = FComponentsByName.find(AComponent->FName.toUpper());
        if (byName != FComponentsByName.end() && byName.value() == AComponent)
            FComponentsByName.erase(byName);
    }
    AComponent->FOwner = nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->FOwner == this)
        return;
    ValidateInsert(AComponent);
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    Notification(AComponent, opInsert);
}

void TComponent::ValidateInsert(const TComponent* AComponent) const
{
    if (!AComponent || AComponent->FOwner == this || AComponent->FName.isEmpty())
        return;
    const TComponent* existing = FindComponent(AComponent->FName);
    if (existing && existing != AComponent)
        throw EComponentError(QStringLiteral("A component named %1 already exists").arg(AComponent->FName));
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->FOwner != this)
        return;
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    // The two lists always hold each other, so asking the shorter one is enough.
    const bool linked = FFreeNotifies.size() <= AComponent->FFreeNotifies.size()
                            ? std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) != FFreeNotifies.end()
                            : std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) !=
                                  AComponent->FFreeNotifies.end();
    if (!linked) {
        FFreeNotifies.push_back(AComponent);
        AComponent->FFreeNotifies.push_back(this);
    }
    FComponentState |= csFreeNotification;
    AComponent->FComponentState |= csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (!AComponent)
        return;
    EraseFromEnds(FFreeNotifies, AComponent);
    EraseFromEnds(AComponent->FFreeNotifies, this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    // A component that only changes owner stays linked: cutting the link would leave a
    // reference nobody clears when it is destroyed later.
    if (Operation == opRemove && AComponent && AComponent->HasState(csDestroying))
        RemoveFreeNotification(AComponent);
    NotifyOwned(AComponent, Operation);
}

void TComponent::NotifyOwned(TComponent* AComponent, TOperation Operation)
{
    // A component that has just joined is still being constructed, so it cannot have said
    // yet that it hears only of its peers; as the last owned one it is told first anyway.
    const bool newcomer = AComponent && !FComponents.empty() && FComponents.back() == AComponent &&
                          AComponent->HearsEveryNotice();
    if (AComponent && FHearingAll == (newcomer ? 1 : 0)) {
        // Every other owned component hears only of its peers: those of AComponent's peers
        // that this one owns are all that can react. They are told in the order of the
        // full walk below, last owned first.
        std::vector<TComponent*> told;
        if (newcomer)
            told.push_back(AComponent);
        for (TComponent* peer : AComponent->FFreeNotifies)
            if (peer->FOwner == this)
                told.push_back(peer);
        if (told.size() > (newcomer ? 2u : 1u)) {
            std::vector<TComponent*> ordered;
            for (auto it = FComponents.rbegin(); it != FComponents.rend(); ++it)
                if (std::find(told.begin(), told.end(), *it) != told.end())
                    ordered.push_back(*it);
            told.swap(ordered);
        }
        for (TComponent* peer : told) {
            // One told before may have freed another; a freed component has left the peers.
            const auto& peers = AComponent->FFreeNotifies;
            const bool stillThere = peer == AComponent ? AComponent->FOwner == this
                                                       : std::find(peers.begin(), peers.end(), peer) != peers.end() &&
                                                             peer->FOwner == this;
            if (stillThere)
                peer->Notification(AComponent, Operation);
        }
        return;
    }
    // Walk from the end and re-check the bound: a notified component may free others.
    for (size_t i = FComponents.size(); i > 0;) {
        --i;
        if (i < FComponents.size())
            FComponents[i]->Notification(AComponent, Operation);
    }
}

void TComponent::SetLoading()
{
    FComponentState |= csLoading;
}

void TComponent::Loaded()
{
    FComponentState &= ~static_cast<unsigned>(csLoading);
}

void TComponent::SetReading(bool Reading)
{
    if (Reading)
        FComponentState |= csReading;
    else
        FComponentState &= ~static_cast<unsigned>(csReading);
}

void TComponent::SetWriting(bool Writing)
{
    if (Writing)
        FComponentState |= csWriting;
    else
        FComponentState &= ~static_cast<unsigned>(csWriting);
}

void TComponent::CancelLoading()
{
    FComponentState &= ~static_cast<unsigned>(csLoading | csReading);
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root)
{
    // What a design nests here lives in the root's namespace, whoever its parent is.
    const TComponent* owner = Root ? Root : this;
    for (TComponent* c : owner->FComponents) {
        const TComponent* parent = c->GetParentComponent();
        if (parent == this || (this == Root && !parent))
            Proc(c);
    }
}

QString UniqueComponentName(const TComponent* AOwner, const QString& Base)
{
    for (int n = 1;; ++n) {
        const QString candidate = Base + QString::number(n);
        if (!AOwner || !AOwner->FindComponent(candidate))
            return candidate;
    }
}
