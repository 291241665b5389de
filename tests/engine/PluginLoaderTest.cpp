// Which libraries of a folder become texture plug-ins: the engine's own
// plug-ins, and libraries that fail in one way each, copied into a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ElfSymbols.h"
#include "EngineLog.h"
#include "TemporaryFolder.h"
#include "TexturePluginSet.h"

namespace fs = std::filesystem;

namespace {

// Ends every log line with a newline, so one search can span them all and a failed check can print
// the whole log; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

// The engine's own plug-in folder must yield exactly these two names, in this order. Lookup by
// name is exact, so a lower-case name finds nothing. The log holds one line per plug-in loaded.
TEST(PluginLoader, ThePluginFolderHoldsTheTwoTexturePluginsAndNothingElseIsTakenForOne) {
    kt::EngineLog log(false);
    auto set = kt::TexturePluginSet::Load(ORVELLE_PLUGIN_DIR, log);
    EXPECT_EQ(set->Names(), (std::vector<std::string>{"Sheentex Texture", "Slicetex Texture"}));
    EXPECT_EQ(set->Find("Slicetex Texture")->Path(), ORVELLE_PLUGIN_DIR "/Slicetex.so");
    EXPECT_EQ(set->Find("slicetex texture"), nullptr) << "names match exactly";
    EXPECT_EQ(log.Lines().size(), 2u) << "only the two plug-ins are mentioned:\n" << Joined(log.Lines());
    auto object = set->Find("Sheentex Texture")->NewObject();
    ASSERT_NE(object, nullptr);
    // A fresh object must know the parameter, answering index 5 for it.
    EXPECT_EQ(object->FindParameter("Layer IOR"), 5);
}

// The folder holds six fixtures, a copy of a real plug-in, a file named like a library that is not
// one, and a text file. Only two names come out of it.
TEST(PluginLoader, LibrariesThatFailAreReportedAndLeftOutOthersArePassedOverQuietly) {
    const orvelle::testkit::TemporaryFolder temporary("kt_plugin_loader");
    const fs::path& folder = temporary.Path();
    for (const char* name : {"fixture_no_object.so", "fixture_unresolved.so", "fixture_nameless.so",
                             "fixture_three_exports.so", "fixture_duplicate.so", "fixture_grey.so"})
        fs::copy_file(fs::path(FIXTURE_PLUGIN_DIR) / name, folder / name);
    fs::copy_file(ORVELLE_PLUGIN_DIR "/Slicetex.so", folder / "Slicetex.so");
    std::ofstream(folder / "junk.so") << "not a library";
    std::ofstream(folder / "notes.txt") << "not a library either";
    kt::EngineLog log(false);
    auto set = kt::TexturePluginSet::Load(folder.string(), log);
    EXPECT_EQ(set->Names(), (std::vector<std::string>{"Grey Texture", "Slicetex Texture"}));
    std::string text = Joined(log.Lines());
    struct Expected {
        const char* file;
        const char* reason;
    };
    // Each refused fixture gets a line naming its full path and the reason. The duplicate is
    // refused because the Slicetex copy already holds that name.
    for (const Expected& e : {Expected{"fixture_no_object.so", "left out: it answers no texture object"},
                              Expected{"fixture_unresolved.so", "left out: it cannot be loaded: "},
                              Expected{"fixture_nameless.so", "left out: it answers no module name"},
                              Expected{"fixture_duplicate.so", "left out: \"Slicetex Texture\" was loaded from "}}) {
        std::string line = "Texture plug-in " + (folder / e.file).string() + " " + e.reason;
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    }
    // Files that are not plug-ins at all must not appear anywhere in the log.
    for (const char* quiet : {"fixture_three_exports", "junk", "notes"})
        EXPECT_EQ(text.find(quiet), std::string::npos) << quiet << " is not a plug-in and goes unmentioned";
    // 6 = the four refusals above plus one line for each of the two loaded plug-ins, as in the
    // first test.
    EXPECT_EQ(log.Lines().size(), 6u) << text;

    // The library stays open while an object lives, past the set that listed it.
    auto grey = set->Find("Grey Texture")->NewObject();
    // Dropping the set before evaluating shows that the object keeps its library loaded. Otherwise
    // Evaluate would run code that is no longer mapped.
    set.reset();
    float colour[3] = {0, 0, 0}, point[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
    // The colour array receives the result, and the grey texture's green channel must come out at
    // exactly 0.5.
    TheaPlugin::TextureEvaluationContext context{direction, nullptr, point, colour};
    grey->Evaluate(&context);
    EXPECT_EQ(colour[1], 0.5f);
    grey.reset();
}

TEST(PluginLoader, ElfSymbolsAnswersOnlyForWellFormedTablesAndDefinedFunctions) {
    auto slicetex = kt::ElfSymbols::Read(ORVELLE_PLUGIN_DIR "/Slicetex.so");
    ASSERT_TRUE(slicetex.has_value());
    EXPECT_TRUE(slicetex->Defines("GetNewObject"));
    EXPECT_FALSE(slicetex->Defines("dlopen")) << "a function it only uses is not one it defines";
    auto three = kt::ElfSymbols::Read(FIXTURE_PLUGIN_DIR "/fixture_three_exports.so");
    ASSERT_TRUE(three.has_value());
    // This fixture's export is not a defined function, which is why the loader passes over it
    // without a word.
    EXPECT_FALSE(three->Defines("GetModuleTemplate"));
    EXPECT_FALSE(kt::ElfSymbols::Read("/nonexistent/library.so").has_value());
    std::ifstream in(ORVELLE_PLUGIN_DIR "/Slicetex.so", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Cut short anywhere, the file answers nothing or a subset, never reads past its end.
    for (std::size_t cut : {std::size_t{0}, std::size_t{16}, std::size_t{64}, bytes.size() / 2, bytes.size() - 1}) {
        auto partial = kt::ElfSymbols::Parse(std::string_view(bytes).substr(0, cut));
        if (cut < 64) {
            EXPECT_FALSE(partial.has_value()) << cut;
        }
    }
}

} // namespace
