#include "zozorev/ui/KXUIEventChain.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Records a, b and c, some linked before they are appended as a widget's own chain would be, or as
// an earlier append left them; -1 appends a null chain. The result is read by a bounded walk, so a
// chain left looping shows as a long string instead of hanging the test.
TEST(KXUIEventChain, AppendsChainsAndEndsThemEvenWhenARecordComesTwice) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> links;
        std::vector<int> appends;
        std::string expected;
    };
    const Case cases[] = {
        {"nothing appended", {}, {}, ""},
        {"null chains are skipped", {}, {-1, 0, -1, 1}, "ab"},
        {"one record reported twice", {}, {0, 0}, "a"},
        {"a record again behind another", {}, {0, 1, 0}, "ab"},
        {"a two-record chain reported twice", {{0, 1}}, {0, 0}, "ab"},
        {"a chain whose tail leads back to its head", {{0, 1}, {1, 2}, {2, 0}}, {0}, "abc"},
        {"chains follow one another", {{1, 2}}, {0, 1}, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXUIEvent records[3];
        char names[3] = {'a', 'b', 'c'};
        for (int i = 0; i < 3; ++i) records[i].Set(KXUIMsgFocus, &names[i]);
        for (const auto& link : c.links) records[link.first].mpNext = &records[link.second];

        KXUIEventChain chain;
        for (const int index : c.appends) chain.Append(index < 0 ? nullptr : &records[index]);

        std::string order;
        for (const KXUIEvent* event = chain.GetFirst(); event != nullptr && order.size() < 8; event = event->mpNext)
            order += *static_cast<const char*>(event->mpWidget);
        EXPECT_EQ(order, c.expected);
    }
}

}  // namespace
