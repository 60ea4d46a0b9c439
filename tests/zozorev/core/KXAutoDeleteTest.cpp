/*
 * Checks which removals from the owning list and array delete the objects pointed to, and in which
 * order. Each Tracked object appends its letter to a log when it dies, so the log's text shows
 * both the deletions and their sequence. Ownership depends on the call: some operations delete,
 * while others merely drop the pointer and leave the object to the caller. The log is held by
 * reference and has to outlive every object that writes to it.
 */
#include "zozorev/core/KXArrayAutoDelete.h"
#include "zozorev/core/KXListAutoDelete.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Notes its destruction in a shared log, so that tests see which objects were deleted and in
// which order. Derived from through a virtual destructor, as the game's owned classes are.
class Tracked {
public:
    Tracked(std::string& log, char name) : mLog(log), mName(name) {}
    virtual ~Tracked() { mLog += mName; }

private:
    std::string& mLog;
    char mName;
};

class TrackedDerived : public Tracked {
public:
    TrackedDerived(std::string& log, char name) : Tracked(log, name), mDerivedLog(log) {}
    // This body runs before the base destructor, so a derived object named b logs "+b". A missing
    // plus sign would mean that only the base part was destroyed.
    ~TrackedDerived() override { mDerivedLog += '+'; }

private:
    std::string& mDerivedLog;
};

TEST(KXListAutoDelete, RemovalsDeleteTheirObjects) {
    struct Case {
        const char* name;
        void (*change)(KXListAutoDelete<Tracked*>&);
        const char* deleted;
        int32_t remaining;
    };
    // Resize to a smaller size and Delete called through the base class drop pointers without
    // deleting, so those objects must be freed by other means.
    const Case cases[] = {
        {"Delete(1)", [](KXListAutoDelete<Tracked*>& l) { l.Delete(1); }, "q", 2},
        {"DeleteFirst", [](KXListAutoDelete<Tracked*>& l) { l.DeleteFirst(); }, "p", 2},
        {"DeleteLast", [](KXListAutoDelete<Tracked*>& l) { l.DeleteLast(); }, "r", 2},
        {"Delete(0, 1)", [](KXListAutoDelete<Tracked*>& l) { l.Delete(0, 1); }, "pq", 1},
        {"Destroy", [](KXListAutoDelete<Tracked*>& l) { l.Destroy(); }, "pqr", 0},
        {"Resize(1)", [](KXListAutoDelete<Tracked*>& l) { l.Resize(1); }, "", 1},
        {"plain Delete(1)", [](KXListAutoDelete<Tracked*>& l) { static_cast<KXList<Tracked*>&>(l).Delete(1); }, "", 2},
        {"Sort", [](KXListAutoDelete<Tracked*>& l) { l.Sort(); }, "", 3},
    };
    for (const Case& c : cases) {
        std::string log;
        KXListAutoDelete<Tracked*> list;
        list.InsertLast(new Tracked(log, 'p'));
        list.InsertLast(new Tracked(log, 'q'));
        list.InsertLast(new Tracked(log, 'r'));
        // This plain list copies the pointers without owning the objects. It also keeps them in
        // the order of insertion, even after Sort, so index i always belongs to the letter 'p' +
        // i.
        const KXList<Tracked*> all = list;  // to find the survivors afterwards
        c.change(list);
        EXPECT_EQ(log, c.deleted) << c.name;
        EXPECT_EQ(list.GetSize(), c.remaining) << c.name;
        EXPECT_FALSE(list.IsCursorValid()) << c.name;
        // delete the survivors by hand and empty the list without deleting, so nothing is deleted twice
        for (int32_t i = 0; i < all.GetSize(); ++i) {
            // A letter missing from the log marks an object still alive. After Delete(0, 1) the
            // log is "pq", so just the object at index 2 is deleted here.
            if (log.find(static_cast<char>('p' + i)) == std::string::npos) {
                delete all[i];
            }
        }
        // Without this call through the base class, the list's destructor would delete the
        // remaining objects a second time.
        static_cast<KXList<Tracked*>&>(list).Destroy();
        log.clear();
    }
}

TEST(KXListAutoDelete, DestructionDeletesNonNullObjectsFirstToLast) {
    std::string log;
    {
        KXListAutoDelete<Tracked*> list;
        list.InsertLast(new Tracked(log, 'a'));
        list.InsertLast(nullptr);
        list.InsertLast(new TrackedDerived(log, 'b'));
        list.Resize(5);  // grows with null pointers
        EXPECT_EQ(list[4], nullptr);
        EXPECT_EQ(log, "");
    }
    // The null pointers, one inserted and two added by Resize, are passed over.
    EXPECT_EQ(log, "a+b");
}

TEST(KXListAutoDelete, MovingHandsOwnershipOver) {
    std::string log;
    KXListAutoDelete<Tracked*> target;
    target.InsertLast(new Tracked(log, 'x'));
    {
        KXListAutoDelete<Tracked*> source;
        source.InsertLast(new Tracked(log, 'y'));
        // The assignment deletes what the target held, x, and takes over y. The source is left
        // owning nothing, so the end of its scope adds nothing to the log.
        target = std::move(source);
        EXPECT_EQ(log, "x");
    }
    EXPECT_EQ(log, "x");
    target.Destroy();
    EXPECT_EQ(log, "xy");
}

TEST(KXArrayAutoDelete, DestroyDeletesInIndexOrderAndKeepsTheCapacity) {
    std::string log;
    KXArrayAutoDelete<Tracked*> array;
    array.InsertLast(new Tracked(log, 'a'));
    array.InsertLast(nullptr);
    array.InsertLast(new TrackedDerived(log, 'b'));
    const int32_t capacity = array.GetCapacity();
    array.Destroy();
    EXPECT_EQ(log, "a+b");
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetCapacity(), capacity);

    array.InsertLast(nullptr);
    array.InsertLast(nullptr);
    array.Destroy();  // an array of null elements is simply emptied
    EXPECT_EQ(array.GetSize(), 0);
}

TEST(KXArrayAutoDelete, OwnershipNestsAndPlainRemovalsKeepTheObject) {
    std::string log;
    Tracked* kept = new Tracked(log, 'k');
    {
        KXArrayAutoDelete<KXArrayAutoDelete<Tracked*>*> outer;
        auto* inner = new KXArrayAutoDelete<Tracked*>;
        inner->InsertLast(new Tracked(log, 'i'));
        inner->InsertLast(kept);
        // Unlike Delete on the owning list, this removal leaves the object alive, and the caller
        // has to delete it.
        inner->Delete(1, 1);  // no longer owned
        outer.InsertLast(inner);
        outer.InsertLast(nullptr);
    }
    // Destroying outer deletes inner, whose own destructor then deletes i.
    EXPECT_EQ(log, "i");
    delete kept;
    EXPECT_EQ(log, "ik");
}

}  // namespace
