// The object model: assignment, ownership, free notification, loading, collections and events.
#include "platform/rtl/Classes.h"
#include "rtl_support.h"

namespace {

// Records what happens to it in a shared log.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::vector<std::string>* log, const char* tag)
        : TComponent(owner), log_(log), tag_(tag) {}
    ~Probe() override {
        log_->push_back(std::string("delete ") + tag_);
        DestroyComponents();
    }
    Probe* watched = nullptr;
    bool loadingSeen = false;

protected:
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        if (op == opRemove && c == watched) {
            log_->push_back(std::string(tag_) + " lost its target");
            watched = nullptr;
        }
    }
    void Loaded() override {
        loadingSeen = ComponentState().Contains(csLoading);
        TComponent::Loaded();
        log_->push_back(std::string("loaded ") + tag_);
    }

private:
    std::vector<std::string>* log_;
    const char* tag_;
};

using Log = std::vector<std::string>;

TEST(Component, OwnerDeletesItsComponentsLastFirst) {
    Log log;
    auto* form = new Probe(nullptr, &log, "form");
    auto* a = new Probe(form, &log, "a");
    new Probe(form, &log, "b");
    new Probe(a, &log, "a1");
    EXPECT_EQ(form->ComponentCount(), 2);
    EXPECT_EQ(form->Components(0), a);
    EXPECT_EQ(a->Owner(), form);
    delete form;
    EXPECT_EQ(log, (Log{"delete form", "delete b", "delete a", "delete a1"}));
}

TEST(Component, DeletingAComponentTakesItOutOfItsOwner) {
    Log log;
    Probe form(nullptr, &log, "form");
    auto* a = new Probe(&form, &log, "a");
    auto* b = new Probe(&form, &log, "b");
    b->watched = a;  // siblings hear about each other through the owner
    delete a;
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components(0), b);
    EXPECT_EQ(b->watched, nullptr);
    ExpectRaises<EListError>([&] { form.Components(1); }, "List index out of bounds (1)");
}

TEST(Component, FreeNotificationTellsAComponentOfAnotherOwner) {
    Log log;
    Probe formA(nullptr, &log, "formA");
    Probe formB(nullptr, &log, "formB");
    auto* user = new Probe(&formA, &log, "user");
    auto* target = new Probe(&formB, &log, "target");
    user->watched = target;
    target->FreeNotification(user);
    EXPECT_TRUE(target->ComponentState().Contains(csFreeNotification));
    delete target;
    EXPECT_EQ(user->watched, nullptr);
    EXPECT_EQ(log, (Log{"delete target", "user lost its target"}));

    // Removing the link stops the news; deleting the listener drops the link on the other side.
    auto* second = new Probe(&formB, &log, "second");
    user->watched = second;
    second->FreeNotification(user);
    second->RemoveFreeNotification(user);
    delete second;
    EXPECT_EQ(user->watched, second);
    user->watched = nullptr;

    auto* third = new Probe(&formB, &log, "third");
    third->FreeNotification(user);
    delete user;
    EXPECT_FALSE(third->ComponentState().Contains(csFreeNotification));
}

TEST(Component, NamesAreIdentifiersUniqueWithinTheOwner) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Button1");
    EXPECT_EQ(owner.FindComponent("BUTTON1"), a);
    ExpectRaises<EComponentError>([&] { b->SetName("button1"); }, "A component named button1 already exists");
    ExpectRaises<EComponentError>([&] { b->SetName("1st"); }, "''1st'' is not a valid component name");
    b->SetName("Button2");
    b->SetTag(7);
    EXPECT_EQ(b->Tag(), 7);
    EXPECT_EQ(b->Name(), "Button2");
}

TEST(Component, LoadingBracketRunsLoadedOwnerFirst) {
    Log log;
    Probe form(nullptr, &log, "form");
    auto* a = new Probe(&form, &log, "a");
    form.BeginLoading();
    EXPECT_TRUE(a->ComponentState().Contains(csLoading));
    EXPECT_TRUE(a->ComponentState().Contains(csReading));
    form.EndLoading();
    EXPECT_TRUE(a->loadingSeen);
    EXPECT_FALSE(a->ComponentState().Contains(csLoading));
    EXPECT_EQ(log, (Log{"loaded form", "loaded a"}));

    form.SetDesigning(true);
    EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
    auto* late = new TComponent(&form);
    EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
}

class Point : public TPersistent {
public:
    int x = 0;
    void Assign(TPersistent* source) override {
        if (auto* p = dynamic_cast<Point*>(source)) {
            x = p->x;
            return;
        }
        TPersistent::Assign(source);
    }
};
class Other : public TPersistent {};

TEST(Persistent, AssignCopiesKnownClassesAndRaisesTheAssignmentErrorOtherwise) {
    Point a, b;
    a.x = 5;
    b.Assign(&a);
    EXPECT_EQ(b.x, 5);
    Other o;
    ExpectRaises<EConvertError>([&] { b.Assign(&o); }, "Cannot assign a Other to a Point");
    ExpectRaises<EConvertError>([&] { b.Assign(nullptr); }, "Cannot assign a nil to a Point");
    TStringList list;
    ExpectRaises<EConvertError>([&] { list.Assign(&a); }, "Cannot assign a Point to a TStringList");
}

class Column : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    int width = 0;
    void Assign(TPersistent* source) override {
        if (auto* c = dynamic_cast<Column*>(source)) {
            width = c->width;
            return;
        }
        TCollectionItem::Assign(source);
    }
    void Touch() { Changed(false); }
};

class Columns : public TCollection {
public:
    Columns() : TCollection(TCollectionItemClass::Of<Column>()) {}
    int updates = 0;
    TCollectionItem* lastUpdated = nullptr;

protected:
    void Update(TCollectionItem* item) override {
        ++updates;
        lastUpdated = item;
    }
};

TEST(Collection, CreatesNumbersOrdersAndOwnsItsItems) {
    Columns cols;
    auto* first = static_cast<Column*>(cols.Add());
    auto* second = static_cast<Column*>(cols.Add());
    EXPECT_EQ(cols.Count(), 2);
    EXPECT_EQ(first->ID(), 0);
    EXPECT_EQ(second->ID(), 1);
    EXPECT_EQ(second->Index(), 1);
    second->SetIndex(0);
    EXPECT_EQ(cols.Items(0), second);
    EXPECT_EQ(cols.FindItemID(0), first);
    second->Touch();
    EXPECT_EQ(cols.lastUpdated, second);

    cols.BeginUpdate();
    const int before = cols.updates;
    cols.Add();
    cols.Delete(0);
    EXPECT_EQ(cols.updates, before);
    cols.EndUpdate();
    EXPECT_EQ(cols.updates, before + 1);
    EXPECT_EQ(cols.lastUpdated, nullptr);

    first->width = 40;
    Columns copy;
    copy.Assign(&cols);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(static_cast<Column*>(copy.Items(0))->width, 40);
    delete copy.Items(0);
    EXPECT_EQ(copy.Count(), 1);
    ExpectRaises<EListError>([&] { copy.Items(5); }, "List index out of bounds (5)");
}

class Button : public TObject {
public:
    int clicks = 0;
    void Click(TObject*) { ++clicks; }
    void Other(TObject*) {}
};

TEST(Events, MemberHandlersCompareByObjectAndMethod) {
    Button a, b;
    TNotifyEvent e1(&a, &Button::Click);
    TNotifyEvent e2(&a, &Button::Click);
    TNotifyEvent e3(&b, &Button::Click);
    TNotifyEvent e4(&a, &Button::Other);
    EXPECT_TRUE(e1 == e2);
    EXPECT_FALSE(e1 == e3);
    EXPECT_FALSE(e1 == e4);
    EXPECT_EQ(e1.Data(), &a);
    e1(nullptr);
    EXPECT_EQ(a.clicks, 1);

    int calls = 0;
    TNotifyEvent lambda = [&](TObject*) { ++calls; };
    TNotifyEvent copy = lambda;
    TNotifyEvent another = [&](TObject*) { ++calls; };
    EXPECT_TRUE(copy == lambda);
    EXPECT_FALSE(another == lambda);
    EXPECT_FALSE(lambda == e1);
    TNotifyEvent none;
    EXPECT_FALSE(static_cast<bool>(none));
    EXPECT_TRUE(none == nullptr);
    EXPECT_TRUE(none == TNotifyEvent());

    // Unregistering finds the handler again by equality.
    std::vector<TNotifyEvent> handlers{e1, lambda, e3};
    handlers.erase(std::find(handlers.begin(), handlers.end(), TNotifyEvent(&a, &Button::Click)));
    EXPECT_EQ(handlers.size(), 2u);
}

TEST(Object, ClassNameIsTheDynamicClass) {
    TStringList list;
    TStrings* base = &list;
    EXPECT_EQ(base->ClassName(), "TStringList");
    EXPECT_EQ(TComponent(nullptr).ClassName(), "TComponent");
    using TStringsClass = TClassOf<TStrings>;
    const TStringsClass cls = TStringsClass::Of<TStringList>();
    std::unique_ptr<TStrings> made(cls.Create());
    EXPECT_EQ(made->ClassName(), "TStringList");
    EXPECT_TRUE(cls.IsClassOf(made.get()));
    EXPECT_TRUE(cls == TStringsClass::Of<TStringList>());
}

}  // namespace
