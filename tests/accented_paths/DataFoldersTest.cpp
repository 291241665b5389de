// The per-user and all-users folders named by the environment, when the names hold letters beyond ASCII and the
// process runs in a locale that cannot spell them (the tests run once under LC_ALL=C and once under a UTF-8 one).
#include "DataFolders.h"

#include "TemporaryFolder.h"
#include "ToolkitEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

using namespace orvelle::testkit;

// The character set of the environment's locale, as the host's interpreter takes it when it starts.
const char* const locale = std::setlocale(LC_CTYPE, "");
const auto* toolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

struct Variable {
    const char* name;
    std::string value; // empty: unset
};

void Set(const Variable& variable) {
    if (variable.value.empty())
        unsetenv(variable.name);
    else
        setenv(variable.name, variable.value.c_str(), 1);
}

TEST(AccentedDataFolders, TheFoldersAreTheOnesTheEnvironmentNames) {
    const TemporaryFolder folder("ov_data_folders");
    const std::string root = folder.Path().string();
    struct Case {
        Variable variable;
        Variable other;
        wxString (*folderOf)();
        std::string expected;
    };
    const Case cases[] = {
        {{"XDG_DATA_HOME", root + "/Donn\u00e9es d'\u00e9t\u00e9"},
         {"HOME", root},
         DataFolders::UserDataFolder,
         root + "/Donn\u00e9es d'\u00e9t\u00e9/Orvelle"},
        {{"HOME", root + "/am\u00e9lie"},
         {"XDG_DATA_HOME", ""},
         DataFolders::UserDataFolder,
         root + "/am\u00e9lie/.local/share/Orvelle"},
        {{"XDG_CONFIG_DIRS", root + "/r\u00e9glages communs:/etc/xdg"},
         {"HOME", root},
         DataFolders::CommonDataFolder,
         root + "/r\u00e9glages communs/Orvelle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable.name);
        Set(c.variable);
        Set(c.other);
        EXPECT_EQ(c.folderOf().utf8_string(), c.expected);
    }
}

} // namespace
