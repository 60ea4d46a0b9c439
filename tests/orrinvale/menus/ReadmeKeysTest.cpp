// The README's table of the first factory key set against the key set itself: a pair per command
// the set binds, in the commands' order, the key named as the key configuration list names it and
// the command as the list shows it (the demo's menu texts). A key changed in
// demo/configuration/keysets.txt, a menu text renamed or a row edited by hand fails here until the
// other side follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "orrinvale/engine/VLKeyConfig.h"
#include "orrinvale/menus/VLWidgetKeyConfigListBox.h"
#include "tests/orrinvale/menus/MenuFixture.h"
#include "tests/support/DemoMission.h"
#include "tools/keyset/KeySetManifest.h"
#include "zozorev/core/Toolbox.h"

namespace menutest {
namespace {

using KeyRow = std::pair<std::string, std::string>;

const char* const kTableStart = "<!-- The first factory key set";
const char* const kTableEnd = "<!-- End of the first factory key set";

// The game's texts are ASCII here; anything else is kept visible as '?'.
std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text) narrow += c > 0 && c < 128 ? static_cast<char>(c) : '?';
    return narrow;
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The table's rows between its two markers: the key and command of each "| key | command |" pair,
// two pairs a line read left to right, without the header and its rule. A line of another shape
// comes back whole, so that it fails the comparison by name.
std::vector<KeyRow> ReadmeRows(const std::string& readme) {
    std::vector<KeyRow> rows;
    const size_t start = readme.find(kTableStart);
    const size_t end = readme.find(kTableEnd);
    if (start == std::string::npos || end == std::string::npos || end < start) return rows;
    size_t at = readme.find('\n', start);
    bool header = true;
    while (at != std::string::npos && at + 1 < end) {
        const size_t next = readme.find('\n', at + 1);
        const std::string line = readme.substr(at + 1, (next == std::string::npos ? end : next) - at - 1);
        at = next;
        if (line.empty()) continue;
        if (header) {
            // The header and the rule under it.
            if (line.find("---") != std::string::npos) header = false;
            continue;
        }
        std::vector<std::string> cells;
        for (size_t bar = 0; bar + 1 < line.size();) {
            const size_t following = line.find('|', bar + 1);
            if (following == std::string::npos) break;
            cells.push_back(Trim(line.substr(bar + 1, following - bar - 1)));
            bar = following;
        }
        if (line.size() < 2 || line.front() != '|' || line.back() != '|' || cells.empty() || cells.size() % 2 != 0) {
            rows.emplace_back(line, "");
            continue;
        }
        for (size_t i = 0; i < cells.size(); i += 2) rows.emplace_back(cells[i], cells[i + 1]);
    }
    return rows;
}

class ReadmeKeysTest : public MenuFixture {};

TEST_F(ReadmeKeysTest, TheTableNamesEveryBoundKeyOfTheFirstSetAsTheKeyListDoes) {
    Start();
    KeySetManifest::Keys keys{};
    std::string error;
    ASSERT_TRUE(KeySetManifest::ReadSet(zrtest::ReadSourceText("demo/configuration/keysets.txt"), 1, keys, error))
        << error;
    std::vector<KeyRow> expected;
    for (uint16_t command = 0; command < VLKeyConfig::RealKeyCount; ++command) {
        if (keys[command] == 0) continue;
        expected.emplace_back(Narrow(VLWidgetKeyConfigListBox::GetKeyString(keys[command])),
                              Narrow(Toolbox::GetMenuText(VLWidgetKeyConfigListBox::kActionNames + command)));
    }
    ASSERT_GT(expected.size(), 20u) << "the first set binds most commands";

    const std::string readme = zrtest::ReadSourceText("README.md");
    ASSERT_FALSE(readme.empty()) << "README.md cannot be read";
    const std::vector<KeyRow> rows = ReadmeRows(readme);
    ASSERT_FALSE(rows.empty()) << "no key table between \"" << kTableStart << "\" and \"" << kTableEnd << "\"";
    for (size_t i = 0; i < std::max(rows.size(), expected.size()); ++i) {
        const KeyRow want = i < expected.size() ? expected[i] : KeyRow("(no row)", "");
        const KeyRow got = i < rows.size() ? rows[i] : KeyRow("(no row)", "");
        EXPECT_EQ(got, want) << "row " << i + 1 << " of the README's key table: | " << want.first << " | "
                             << want.second << " |";
    }
}

}  // namespace
}  // namespace menutest
