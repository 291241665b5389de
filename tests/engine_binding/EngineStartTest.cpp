// Starting the engine through the binding, in a process where it loads.
#include "EngineLibrary.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace orvelle::thea;

// Each name in the list expands to "+1", so writing 0 before the list sums to the number of names;
// three names would give 0 +1 +1 +1 = 3.
#define ORVELLE_COUNT_ONE(name) +1
// The list must hold exactly 101 names, so adding or dropping a binding breaks the build until
// this count is changed to match.
static_assert(0 ORVELLE_ENGINE_FUNCTIONS(ORVELLE_COUNT_ONE) == 101, "the engine is bound by 101 names");
#undef ORVELLE_COUNT_ONE

TEST(EngineStart, EveryFunctionIsBound) {
    ASSERT_TRUE(orvelle::testkit::StartEngine());
    std::vector<std::string> unbound;
// For each listed name, a null pointer in Engine() adds the name's text to unbound, so one failure
// reports every missing function at once instead of stopping at the first.
#define ORVELLE_CHECK_BOUND(name) \
    if (!Engine().name) unbound.push_back(#name);
    ORVELLE_ENGINE_FUNCTIONS(ORVELLE_CHECK_BOUND)
#undef ORVELLE_CHECK_BOUND
    EXPECT_EQ(unbound, std::vector<std::string>{});
}

TEST(EngineStart, FailedInitialisationIsReportedAndCanBeRetried) {
    ASSERT_TRUE(orvelle::testkit::StartEngine());
    const std::string good =
        orvelle::testkit::WriteInitFile("good.ini", "[Engine]\nVersion=" + std::to_string(KSDK_VERSION) + "\n");
    const std::string unparsable = orvelle::testkit::WriteInitFile("bad.ini", "[Engine]\nVersion=twelve\n");
    struct Case {
        std::string name;
        std::string ini;
        std::string failing_function;
    };
    // The first two cases break the file itself, and the third makes the first KSDK_Init call
    // fail. Yet each still logs exactly one KSDK_Init, because the file is handed to the engine
    // rather than read by the binding.
    const Case failures[] = {
        {"script does not parse", unparsable, ""},
        {"file missing", orvelle::testkit::InitFolder() + "/missing.ini", ""},
        {"engine refuses", good, "KSDK_Init"},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        // Starting the log for each case keeps the expected list down to this one attempt's
        // KSDK_Init call.
        orvelle::testkit::StartLog();
        // Passing 1 refuses the first KSDK_Init after arming; the two file cases arm nothing.
        if (!c.failing_function.empty()) orvelle::testkit::FailCall(c.failing_function, 1);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(InitEngine(ORVELLE_PLUGIN_DIR, c.ini));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Kerkythea engine initialisation failed (initialisation file \"" + c.ini + "\")\n");
        EXPECT_EQ(orvelle::testkit::LoggedCalls(),
                  std::vector<std::string>{"KSDK_Init(\"" + c.ini + "\", \"KerkytheaEcho/" +
                                           std::to_string(KSDK_VERSION) + "\")"});
    }
    // After three refused starts, the good file starts the engine with no output, so a failed
    // initialisation leaves nothing that blocks a retry.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(InitEngine(ORVELLE_PLUGIN_DIR, good));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(EngineStart, ThreadsAndStrings) {
    ASSERT_TRUE(orvelle::testkit::StartEngine());
    ASSERT_TRUE(Engine().NewScene("Strings"));
    orvelle::testkit::StartLog();
    // The log shows 6 passed as the first argument of KSDK_SetDistributedRendering, with fixed
    // values after it.
    SetEngineThreads(6);
    EXPECT_EQ(EngineString(Engine().GetSceneName()), "Strings");
    // A null pointer gives an empty string with no KSDK_Free, which is why the log holds only one
    // free, for the scene name.
    EXPECT_EQ(EngineString(nullptr), "");
    EXPECT_EQ(orvelle::testkit::LoggedCalls(), (std::vector<std::string>{"KSDK_SetDistributedRendering(6, 0, 0, 0, 4)",
                                                                         "KSDK_GetSceneName()", "KSDK_Free(ptr)"}));
}

} // namespace
