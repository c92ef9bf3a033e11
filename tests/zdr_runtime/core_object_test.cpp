/*
 * Checks the ground the runtime's classes stand on: reference counts and their holders, default
 * object operations, checked casts, exception codes and interface holders. A new object starts
 * with a count of 0, each holder adds one, and the object is destroyed when the last holder lets
 * go. Helper classes bump a counter in their destructors, so a test can tell at which statement an
 * object died. Interface holders do no counting of their own but pass it to the object set as the
 * interface's owner.
 */
#include "ZObject.h"
#include "ZInterface.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

using namespace zdr::lang;
using ztest::ZLifeProbe;
using ztest::ZLifeProbePtr;

namespace {

// An object that holds another one, to watch destruction order.
class Holder : public ZObject {
public:
    Holder(ZObjectPtr child, int* destroyed) : child(child), destroyed(destroyed) {}
    // A destructor body runs before the members are destroyed, so the parent is counted before its
    // child is released.
    ~Holder() override { ++*destroyed; }
    ZObjectPtr child;

private:
    int* destroyed;
};

// Counts the calls of its equals and answers a fixed value.
class Equaliser : public ZObject {
public:
    explicit Equaliser(bool answer) : answer(answer) {}
    bool equals(ZObject*) override
    {
        calls++;
        return answer;
    }
    int calls = 0;

private:
    bool answer;
};

class Derived : public ZLifeProbe {
public:
    // No destruction counter is passed, since the class only serves the cast test, which looks at
    // types and counts.
    Derived() : ZLifeProbe(nullptr) {}
};

} // namespace

TEST(CoreObject, HoldersCountTheObject)
{
    int destroyed = 0;
    ZLifeProbe* raw = new ZLifeProbe(&destroyed);
    EXPECT_EQ(raw->refcount, 0);
    {
        ZLifeProbePtr a(raw);
        EXPECT_EQ(raw->refcount, 1);
        ZLifeProbePtr b = a;
        ZObjectPtr c = a;
        EXPECT_EQ(raw->refcount, 3);
        a = a;  // self-assignment keeps the count
        // b already holds this object, so taking the raw pointer again must leave the count at 3.
        b = raw;
        EXPECT_EQ(raw->refcount, 3);
        // A move hands over b's count instead of adding one, which is why b ends up null and the
        // total does not change.
        ZLifeProbePtr moved = std::move(b);
        EXPECT_TRUE(b.isNull());
        EXPECT_EQ(raw->refcount, 3);
        c.release();
        EXPECT_TRUE(c.isNull());
        EXPECT_EQ(raw->refcount, 2);
        EXPECT_EQ(destroyed, 0);
    }
    // The remaining holders, a and moved, went at the end of the block, and the object was
    // destroyed exactly once.
    EXPECT_EQ(destroyed, 1);
}

TEST(CoreObject, ReleaseOfAnUncountedObjectLeavesItAlive)
{
    int destroyed = 0;
    ZLifeProbe* raw = new ZLifeProbe(&destroyed);
    ZLifeProbePtr p(raw);
    // Setting the count to 0 by hand imitates an object that was never counted. release() must
    // then neither push the count below 0 nor destroy the object, so the test has to delete it
    // itself.
    raw->refcount = 0;
    p.release();
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(raw->refcount, 0);
    delete raw;
    EXPECT_EQ(destroyed, 1);
}

TEST(CoreObject, AssigningAChildOfTheHeldObjectRetainsItBeforeTheParentGoes)
{
    int parents = 0;
    int children = 0;
    ZObjectPtr p = new Holder(new ZLifeProbe(&children), &parents);
    // the only count of the child is in the parent, which this assignment destroys
    p = static_cast<Holder*>(p.get())->child;
    // The right-hand side is a member of the object being replaced. Releasing the old object first
    // would free the child with it and leave p pointing at freed memory.
    EXPECT_EQ(parents, 1);
    EXPECT_EQ(children, 0);
    EXPECT_EQ(p->refcount, 1);
    p = nullptr;
    EXPECT_EQ(children, 1);
}

TEST(CoreObject, NullDereferenceThrowsNullPointerException)
{
    ZObjectPtr p;
    ZLifeProbePtr q = nullptr;
    EXPECT_ZTHROW(p->hashCode(), ZExceptionBase::NullPointerException);
    // Both -> and * check for null before the object is touched.
    EXPECT_ZTHROW(*q, ZExceptionBase::NullPointerException);
    EXPECT_TRUE(p == nullptr);
    EXPECT_FALSE(p);
    EXPECT_EQ(p.get(), nullptr);
}

TEST(CoreObject, PointerEqualsComparesIdentityThenTheObjects)
{
    ZObjectPtr none1;
    ZObjectPtr none2;
    EXPECT_TRUE(ZObjectPtr::equals(none1, none2));

    ZPtr<Equaliser> yes = new Equaliser(true);
    ZPtr<Equaliser> no = new Equaliser(false);
    EXPECT_FALSE(ZObjectPtr::equals(yes, none1));
    EXPECT_FALSE(ZObjectPtr::equals(none1, yes));
    EXPECT_EQ(yes->calls, 0);  // null never reaches equals

    EXPECT_TRUE(ZObjectPtr::equals(yes, yes));
    EXPECT_EQ(yes->calls, 0);  // same object: identity suffices

    // Only the left-hand object is asked, so the answer need not be symmetric: yes accepts no,
    // while no refuses yes.
    EXPECT_TRUE(yes.equals(no));
    EXPECT_EQ(yes->calls, 1);
    EXPECT_FALSE(no.equals(yes));
    EXPECT_EQ(no->calls, 1);
}

TEST(CoreObject, DefaultOperations)
{
    ZObjectPtr o = new ZObject();
    int hash = o->hashCode();
    EXPECT_GE(hash, 0);
    // The default hash is the low 31 bits of the address. It is therefore never negative, but it
    // can differ from run to run and should not be stored.
    EXPECT_EQ(hash, static_cast<int>(reinterpret_cast<uintptr_t>(o.get()) & 0x7FFFFFFF));
    char expected[32];
    std::snprintf(expected, sizeof expected, "ZObject@%x", static_cast<unsigned>(hash));
    EXPECT_EQ(o->toString()->toUtf8(), expected);
    EXPECT_STREQ(o->getClassName(), "ZObject");
    EXPECT_EQ(o->finalize(), o.get());
    ZObjectPtr other = new ZObject();
    EXPECT_TRUE(o->equals(o.get()));
    EXPECT_FALSE(o->equals(other.get()));
    EXPECT_FALSE(o->equals(nullptr));
}

TEST(CoreObject, CheckedDownCast)
{
    ZObjectPtr derived = new Derived();
    ZObjectPtr plain = new ZObject();
    ZObjectPtr none;
    // zcast takes a holder or a raw pointer. A wrong type or a null argument gives a null holder
    // rather than an exception, so callers have to test the result.
    EXPECT_EQ(zcast<ZLifeProbe>(derived).get(), derived.get());
    EXPECT_EQ(zcast<Derived>(derived.get()).get(), derived.get());
    EXPECT_TRUE(zcast<ZLifeProbe>(plain).isNull());
    EXPECT_TRUE(zcast<ZLifeProbe>(none).isNull());
    EXPECT_EQ(derived->refcount, 1);  // the casts' temporaries are gone
}

// ---- exceptions ----

TEST(CoreException, CodesBelongToTheirFamilies)
{
    struct Row {
        int code;
        int family;
        bool member;
    };
    // A code can belong to more than one family: NullPointerException is both an Exception and a
    // RuntimeException, but not an IOException.
    const Row rows[] = {
        {ZExceptionBase::NullPointerException, ZExceptionBase::Exception, true},
        {ZExceptionBase::NullPointerException, ZExceptionBase::RuntimeException, true},
        {ZExceptionBase::NullPointerException, ZExceptionBase::IOException, false},
        {ZExceptionBase::EOFException, ZExceptionBase::IOException, true},
        {ZExceptionBase::EOFException, ZExceptionBase::RuntimeException, false},
        {ZExceptionBase::ArrayIndexOutOfBoundsException, ZExceptionBase::IndexOutOfBoundsException, true},
        {ZExceptionBase::StringIndexOutOfBoundsException, ZExceptionBase::IndexOutOfBoundsException, true},
        {ZExceptionBase::NumberFormatException, ZExceptionBase::IllegalArgumentException, true},
        {ZExceptionBase::NumberFormatException, ZExceptionBase::IndexOutOfBoundsException, false},
        {ZExceptionBase::RecordStoreNotFoundException, ZExceptionBase::RecordStoreException, true},
        {ZExceptionBase::RecordStoreException, ZExceptionBase::IOException, false},
        {ZExceptionBase::MediaException, ZExceptionBase::Exception, true},
        {ZExceptionBase::MediaException, ZExceptionBase::RuntimeException, false},
    };
    for (const Row& r : rows) {
        ZExceptionBase e(r.code);
        EXPECT_EQ(e.isA(r.family), r.member) << std::hex << r.code << " in " << r.family;
    }
}

TEST(CoreException, ThrownByPointerWithAnEmptyMessage)
{
    try {
        throw new ZExceptionBase(ZExceptionBase::EOFException);
    } catch (ZExceptionBase* e) {
        EXPECT_EQ(e->code, 0x6000002);
        // The message is an empty string and not null, so a handler can read it without a check.
        EXPECT_EQ(e->getMessage()[0], 0);
        // The exception was thrown by pointer, so nothing frees it unless the handler does.
        delete e;
    }
}

TEST(CoreException, NamesOfCodes)
{
    struct Row {
        int code;
        const char* name;
    };
    // A code without a name comes back as hex digits, with negative ones written as sign and
    // magnitude: -255 gives "-ff". INT_MIN has no positive counterpart in int, so its row checks
    // that the magnitude is still right.
    const Row rows[] = {
        {0x4000000, "Exception"},
        {0x6000002, "EOFException"},
        {0x5000080, "NullPointerException"},
        {0x4100000, "SecurityException"},
        {0x5800001, "ArrayIndexOutOfBoundsException"},
        {0x4200008, "RecordStoreNotOpenException"},
        {0x6000100, "ZServiceRegistrationException"},
        {0x5000100, "IllegalStateException"},
        {0x1234, "1234"},
        {0x7abcdef0, "7abcdef0"},
        {-2, "-2"},
        {-255, "-ff"},
        {INT_MIN, "-80000000"},
        {0, "0"},
    };
    for (const Row& r : rows)
        EXPECT_STREQ(ZExceptionBase::getName(r.code), r.name);
}

TEST(CoreException, UnnamedCodesShareOneBuffer)
{
    // The text for an unnamed code lasts only until the next such call. After the second call,
    // first reads "22" as well, so a caller who needs both must copy the first.
    const char* first = ZExceptionBase::getName(0x11);
    const char* second = ZExceptionBase::getName(0x22);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "22");
}

// ---- interfaces ----

namespace {

class Greeting : public ZInterface {
public:
    virtual int greet() = 0;
};

class Greeter : public ZObject, public Greeting {
public:
    // Setting owner is what links the interface to the object's count. An interface holder reaches
    // the object through it.
    explicit Greeter(int* destroyed) : destroyed(destroyed) { owner = this; }
    ~Greeter() override { ++*destroyed; }
    int greet() override { return 42; }

private:
    int* destroyed;
};

} // namespace

TEST(CoreInterface, InterfaceHolderCountsTheOwner)
{
    int destroyed = 0;
    Greeter* g = new Greeter(&destroyed);
    {
        ZInterfacePtr held(static_cast<Greeting*>(g));
        EXPECT_EQ(g->refcount, 1);
        {
            ZObjectPtr asObject = g;
            ZInterfacePtr copy = held;
            EXPECT_EQ(g->refcount, 3);
            // With two base classes the interface part and the object part can have different
            // addresses, so the owner is compared as a ZObject pointer.
            EXPECT_EQ(copy.getOwner().get(), static_cast<ZObject*>(g));
        }
        EXPECT_EQ(g->refcount, 1);
        // The holder gives back a plain ZInterface pointer. Casting it down is valid because it
        // was made from a Greeting.
        EXPECT_EQ(static_cast<Greeting*>(held.get())->greet(), 42);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(CoreInterface, ObjectHolderKeepsTheInterfaceAlive)
{
    int destroyed = 0;
    ZObjectPtr object = new Greeter(&destroyed);
    {
        // ZObject and Greeting are unrelated types, so the pointer goes down to Greeter first and
        // from there to the interface.
        ZInterfacePtr held(static_cast<Greeting*>(static_cast<Greeter*>(object.get())));
        held = nullptr;  // releasing the interface leaves the object holder's count
        EXPECT_TRUE(held.isNull());
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->refcount, 1);
    object = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST(CoreInterface, NullInterfaceIsHeldWithoutCounting)
{
    // A null interface has no owner to count through, so holding and copying it must skip the
    // counting. getOwner() then answers a null holder instead of throwing.
    ZInterfacePtr none(static_cast<ZInterface*>(nullptr));
    ZInterfacePtr copy = none;
    EXPECT_TRUE(copy.isNull());
    EXPECT_TRUE(copy.getOwner().isNull());
}
