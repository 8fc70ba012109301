// SPDX-License-Identifier: MIT
#include "common/QtPrinters.h"
#include "platform/core/Component.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A component that holds a plain reference to another and drops it on its destruction
// notice, recording what it saw at that moment.
class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    TComponent* Peer = nullptr;
    std::vector<TComponent*> Removed;
    bool PeerWasDestroying = false;

    void Watch(TComponent* c)
    {
        Peer = c;
        FreeNotification(c);
    }
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove) {
            Removed.push_back(AComponent);
            if (AComponent == Peer) {
                PeerWasDestroying = AComponent->HasState(csDestroying);
                Peer = nullptr;
            }
        }
    }
};

// Records the order in which the destruction chain runs and what state it sees.
class TChained : public TComponent {
public:
    using TComponent::TComponent;
    std::vector<QString>* Log = nullptr;

protected:
    void Destroy() override
    {
        if (Log)
            Log->push_back(QStringLiteral("%1 destroy, destroying=%2").arg(Name()).arg(HasState(csDestroying)));
        TComponent::Destroy();
    }
};

// A component whose Notification only acts on its free-notification peers, counting every
// notice it is given and logging the removals it acts on.
class TPeerOnly : public TComponent {
public:
    explicit TPeerOnly(TComponent* AOwner, int* Told = nullptr, std::vector<TComponent*>* Acted = nullptr)
        : TComponent(AOwner), FTold(Told), FActed(Acted)
    {
        NotifiedOfPeersOnly();
    }
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (FTold)
            ++*FTold;
        if (Operation == opRemove && AComponent == Peer) {
            Peer = nullptr;
            if (FActed)
                FActed->push_back(this);
        }
    }
    TComponent* Peer = nullptr;

private:
    int* FTold;
    std::vector<TComponent*>* FActed;
};

}  // namespace

TEST(Component, PeersOnlySiblingsAreToldOfTheirPeersAloneInTheUsualOrder)
{
    // Freeing N siblings one by one from the first: the owner's broadcast must not reach
    // every other sibling each time (N x N notices), yet linked siblings still hear of
    // it, last owned first as the full broadcast would tell them.
    constexpr int N = 2000;
    auto* owner = new TComponent(nullptr);
    int told = 0;
    std::vector<TComponent*> acted;
    std::vector<TPeerOnly*> siblings;
    for (int i = 0; i < N; ++i)
        siblings.push_back(new TPeerOnly(owner, &told, &acted));
    auto* watched = new TComponent(owner);  // a plain component: it hears every notice
    for (int i : {10, 500, 1999}) {
        siblings[i]->Peer = watched;
        siblings[i]->FreeNotification(watched);
    }
    // Leaving the owner for another one: only the owner's broadcast tells the siblings.
    auto* elsewhere = new TComponent(nullptr);
    elsewhere->InsertComponent(watched);
    EXPECT_EQ(acted, (std::vector<TComponent*>{siblings[1999], siblings[500], siblings[10]}));
    elsewhere->Free();

    told = 0;
    for (TPeerOnly* s : siblings)
        s->Free();
    EXPECT_EQ(owner->ComponentCount(), 0);
    EXPECT_LE(told, 2 * N) << "each free tells a bounded number of siblings";
    owner->Free();
}

TEST(Component, APlainSiblingStillHearsEveryRemovalBesidePeersOnlyOnes)
{
    auto* form = new TComponent(nullptr);
    auto* quiet = new TPeerOnly(form);
    auto* watcher = new TWatcher(form);  // hears every notice, linked or not
    auto* other = new TPeerOnly(form);
    watcher->Peer = other;
    other->Free();
    EXPECT_EQ(watcher->Peer, nullptr);
    ASSERT_EQ(watcher->Removed.size(), 1u);
    // A peers-only component that comes to own something hears every notice again, since
    // it must pass them on.
    auto* child = new TWatcher(quiet);
    watcher->Free();
    auto* gone = new TComponent(form);
    child->Peer = gone;
    gone->Free();
    EXPECT_EQ(child->Peer, nullptr);
    form->Free();
}

TEST(Component, OwnerFreesWhatItOwnsLastFirst)
{
    std::vector<QString> log;
    auto* owner = new TChained(nullptr);
    owner->SetName("Owner");
    owner->Log = &log;
    for (const char* n : {"A", "B"}) {
        auto* c = new TChained(owner);
        c->SetName(n);
        c->Log = &log;
    }
    EXPECT_EQ(owner->ComponentCount(), 2);
    owner->Free();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "Owner destroy, destroying=1");
    EXPECT_EQ(log[1], "B destroy, destroying=1");
    EXPECT_EQ(log[2], "A destroy, destroying=1");
}

TEST(Component, FreeNotificationClearsReferencesInBothDirections)
{
    for (bool freeWatcherFirst : {false, true}) {
        auto* a = new TWatcher(nullptr);
        auto* b = new TWatcher(nullptr);
        a->Watch(b);
        b->Watch(a);
        if (freeWatcherFirst) {
            a->Free();
            EXPECT_EQ(b->Peer, nullptr);
            EXPECT_TRUE(b->PeerWasDestroying) << "the notified side sees csDestroying";
            b->Free();
        } else {
            b->Free();
            EXPECT_EQ(a->Peer, nullptr);
            EXPECT_TRUE(a->PeerWasDestroying);
            a->Free();
        }
    }
}

TEST(Component, RemovedFreeNotificationIsNotDelivered)
{
    auto* a = new TWatcher(nullptr);
    auto* b = new TComponent(nullptr);
    a->Watch(b);
    a->RemoveFreeNotification(b);
    b->Free();
    EXPECT_TRUE(a->Removed.empty());
    a->Free();
}

TEST(Component, OwnerBroadcastsARemovalToItsOtherComponents)
{
    auto* form = new TComponent(nullptr);
    auto* watcher = new TWatcher(form);
    auto* other = new TComponent(form);
    watcher->Peer = other;  // no free notification: the common owner tells it
    other->Free();
    EXPECT_EQ(watcher->Peer, nullptr);
    EXPECT_EQ(form->ComponentCount(), 1);
    form->Free();
}

TEST(Component, AChangeOfOwnerKeepsTheFreeNotification)
{
    auto* form = new TComponent(nullptr);
    auto* watcher = new TWatcher(form);
    auto* watched = new TComponent(form);
    watcher->Watch(watched);
    auto* other = new TComponent(nullptr);
    other->InsertComponent(watched);  // the old owner's broadcast: not a destruction
    ASSERT_EQ(watcher->Removed.size(), 1u);
    EXPECT_FALSE(watcher->PeerWasDestroying);
    watcher->Peer = watched;
    other->Free();
    EXPECT_EQ(watcher->Removed.size(), 2u);
    EXPECT_EQ(watcher->Peer, nullptr) << "still told when it is destroyed later";
    EXPECT_TRUE(watcher->PeerWasDestroying);
    form->Free();
}

TEST(Component, NamesAreUniqueAmongTheOwnersComponentsAndValid)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    a->SetName("Chart1");
    auto* b = new TComponent(&owner);
    struct Case {
        QString name;
        QString error;
    };
    const Case cases[] = {
        {"chart1", "A component named chart1 already exists"},
        {"1Chart", "'1Chart' is not a valid component name"},
        {"Chart 2", "'Chart 2' is not a valid component name"},
    };
    for (const Case& c : cases) {
        try {
            b->SetName(c.name);
            ADD_FAILURE() << "no error for " << c.name.toStdString();
        } catch (const EComponentError& e) {
            EXPECT_EQ(e.Message(), c.error);
        }
        EXPECT_EQ(b->Name(), "");
    }
    b->SetName("Chart2");
    EXPECT_EQ(owner.FindComponent("CHART2"), b);
    EXPECT_EQ(UniqueComponentName(&owner, "Chart"), "Chart3");
    a->SetName("");
    EXPECT_EQ(UniqueComponentName(&owner, "Chart"), "Chart1");
}

TEST(Component, InsertComponentMovesOwnership)
{
    TComponent first(nullptr), second(nullptr);
    auto* c = new TComponent(&first);
    c->SetName("Moved");
    second.InsertComponent(c);
    EXPECT_EQ(c->Owner(), &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(second.FindComponent("Moved"), c);
}

TEST(ClassRegistry, FindsRegisteredClassesByNameAndReportsUnknownOnes)
{
    RegisterClass(TComponent::StaticClass());
    EXPECT_EQ(&FindClass("tcomponent"), &TComponent::StaticClass());
    EXPECT_EQ(GetClass("TNoSuchThing"), nullptr);
    try {
        FindClass("TNoSuchThing");
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "Class TNoSuchThing not found");
    }
    TObject* made = TComponent::StaticClass().CreateInstance(nullptr);
    EXPECT_TRUE(made->InheritsFrom(TPersistent::StaticClass()));
    static_cast<TComponent*>(made)->Free();
    UnRegisterClass(TComponent::StaticClass());
    EXPECT_EQ(GetClass("TComponent"), nullptr);
}
