// The template store: what the templates file says and how a template is
// written into a material; the numbers of the templates file; the file we ship.

#include "EventPump.h"
#include "ToolkitEnvironment.h"
#include "RecordingMaterial.h"
#include "MaterialTemplateManager.h"
#include "ParseNumbers.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <cmath>
#include <set>

using namespace orvelle::testkit;

// The environment is registered during static initialisation, so it is in place before any test
// runs; gtest takes ownership of the pointer and deletes it at exit.
static auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

namespace {

class TemplatesTest : public ::testing::Test {
protected:
    // A store read from a templates file of this text.
    reference_pointer<MaterialTemplateManager> Store(const std::string& text) {
        const wxString path = wxString(folder.Path().string()) + "/templates.dat";
        // The wxFFile is a temporary destroyed at the end of this statement, so the file is closed
        // and flushed before Read opens it; the string's bytes go out unchanged, and an empty
        // string gives an empty file.
        wxFFile(path, "wb").Write(text.data(), text.size());
        // Read yields null for a missing file or one that is not a templates file, as the tests
        // below expect, so callers test the returned pointer for truth before using it.
        return reference_pointer<MaterialTemplateManager>(MaterialTemplateManager::Read(path));
    }
    reference_pointer<MaterialTemplateManager> Templates(const std::string& body) {
        // Only the body varies between tests; the root element is added here.
        return Store("<templates>" + body + "</templates>");
    }

    orvelle::testkit::TemporaryFolder folder;
};

// Each case gives the text, whether parsing succeeds and the value left behind. Leading blanks and
// a sign are accepted and text after the number is ignored: "7abc" gives 7, "1,5" gives 1 since
// the comma is no decimal mark, and "1e" gives 1. Every failure, nan, inf, 1e999 and 1e300
// included, leaves 0.
TEST(ParseNumbers, ReadsTheLeadingNumberInTheClassicLocale) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"0.5", true, 0.5},  {"  -2.25", true, -2.25}, {"+3", true, 3},   {"1.5e2", true, 150},
        {"7abc", true, 7},   {"1e", true, 1},          {"2.", true, 2},   {".25", true, 0.25},
        {"1,5", true, 1},    {"abc", false, 0},        {"", false, 0},    {"-", false, 0},
        {"1e999", false, 0}, {"nan", false, 0},        {"inf", false, 0}, {"1e300", false, 0},
    };
    for (const auto& c : cases) {
        // Starting at -99 shows that a failing parse writes 0 rather than leaving the value
        // untouched.
        double value = -99;
        EXPECT_EQ(ParseDouble(c.text, &value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    int number = -99;
    EXPECT_TRUE(ParseWideInt(" 42x", &number));
    EXPECT_EQ(number, 42);
    // 99999999999 is above the int maximum of 2147483647, so the parse fails and, as with doubles,
    // writes 0.
    EXPECT_FALSE(ParseWideInt("99999999999", &number)) << "past the int range";
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(ParseWideInt("x1", &number));
}

// Four categories result: Metal, Glass, metal and Misc, in order of first appearance among
// templates. A description alone never creates a category, as "Empty" shows, and text and unknown
// elements are skipped.
TEST_F(TemplatesTest, CategoriesKeepFileOrderAndDescriptionsNeedBothAttributes) {
    auto store = Templates(R"(
        <description category="Metal" text="Old text"/>
        <description category="Metal" text="Shiny things"/>
        <description category="Glass"/>
        <description text="no category"/>
        <description category="Empty" text="no templates here"/>
        <template category="Metal" name="Steel"/>
        <template category="Glass" name="Clear"/>
        <template category="metal" name="Lower"/>
        <template category="Metal" name="Gold"/>
        <template/>
        text between elements
        <unknown category="X"/>)");
    ASSERT_TRUE(store);
    ASSERT_EQ(store->GetCategoryCount(), 4);
    EXPECT_EQ(store->GetCategoryName(0), "Metal");
    EXPECT_EQ(store->GetCategoryName(1), "Glass");
    EXPECT_EQ(store->GetCategoryName(2), "metal") << "a category differing in case is its own";
    EXPECT_EQ(store->GetCategoryName(3), "Misc") << "the default category";
    // Out-of-range indices give an empty name, a null template or a count of 0 rather than
    // failing.
    EXPECT_EQ(store->GetCategoryName(4), "");
    ASSERT_EQ(store->GetTemplateCount(0), 2);
    EXPECT_EQ(store->GetTemplate(0, 0)->GetName(), "Steel");
    EXPECT_EQ(store->GetTemplate(0, 1)->GetName(), "Gold");
    // The bare template, with neither attribute, lands in "Misc" under the name "Untitled".
    EXPECT_EQ(store->GetTemplate(3, 0)->GetName(), "Untitled");
    EXPECT_EQ(store->GetTemplate(0, 2), nullptr);
    EXPECT_EQ(store->GetTemplate(-1, 0), nullptr);
    EXPECT_EQ(store->GetTemplateCount(9), 0);
    EXPECT_EQ(store->GetCategoryDescription("Metal"), "Shiny things") << "a later description replaces";
    // The Glass description had no text attribute and was dropped, so the lookup finds nothing and
    // gives an empty string.
    EXPECT_EQ(store->GetCategoryDescription("Glass"), "");
    EXPECT_EQ(store->GetCategoryDescription("Empty"), "no templates here");
}

TEST_F(TemplatesTest, FilesThatAreNoTemplatesGiveNoStore) {
    EXPECT_FALSE(Store("<other><template name=\"x\"/></other>"));
    EXPECT_FALSE(Store("<templates><template"));
    EXPECT_FALSE(Store(""));
    EXPECT_EQ(MaterialTemplateManager::Read(wxString(folder.Path().string()) + "/missing.dat"), nullptr);
    auto empty = Store("<templates/>");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetCategoryCount(), 0);
    EXPECT_EQ(empty->GetTypeLabel("anything"), "Type: Unknown");
}

// A channel's type picks its index: Diffuse 0, Specular 2, and 0 for both an unknown type and a
// missing one. A later channel of the same index replaces the earlier one whole, while a later
// misc element overrides only the attributes it names, so values from the first misc survive.
TEST_F(TemplatesTest, ChannelsAndMiscValuesAreReadAsTheFileGivesThem) {
    auto store = Templates(R"(
        <template type="Plastic" category="Paint" name="Red" alias="red" description="d">
          <channel type="Diffuse" r="0.1" g="0.2" b="0.3"/>
          <channel type="Diffuse" r="0.7"/>
          <channel type="Specular" a="0.4"/>
          <channel use_su="TRUE" a="0.25" r="1"/>
          <channel type="Nonsense" use_su="yes"/>
          <misc ior="1.5" shine="oops" weld="True" emitter="false"/>
          <misc ior="2.5x" power="12" wireframe="true"/>
        </template>)");
    ASSERT_TRUE(store);
    const MaterialTemplate* recipe = store->GetTemplate(0, 0);
    // "Plastic" is stored as type 1.
    EXPECT_EQ(recipe->GetType(), 1);
    EXPECT_EQ(recipe->GetAlias(), "red");
    EXPECT_EQ(recipe->GetDescription(), "d");
    const auto& channels = recipe->GetChannels();
    ASSERT_EQ(channels.size(), 2u) << "the diffuse channel is replaced by the later ones naming channel 0";
    const ChannelTemplate& diffuse = *channels.at(0);
    EXPECT_FALSE(diffuse.use_su) << "the last channel 0 ('Nonsense') says use_su=yes, which is not true";
    EXPECT_FALSE(diffuse.hasColour);
    const ChannelTemplate& specular = *channels.at(2);
    EXPECT_TRUE(specular.hasAlpha);
    EXPECT_FALSE(specular.hasColour);
    EXPECT_FLOAT_EQ(specular.alpha, 0.4f);
    // As the assertions below read them, ior is float 0, shine float 1, power float 13, weld flag
    // 4, emitter flag 7 and wireframe flag 8.
    const auto& floats = recipe->GetFloats();
    EXPECT_FLOAT_EQ(floats.at(0), 2.5f) << "the later misc wins; a number followed by text reads as the number";
    EXPECT_FLOAT_EQ(floats.at(1), 0.f) << "text that is no number reads as 0";
    EXPECT_FLOAT_EQ(floats.at(13), 12.f);
    const auto& flags = recipe->GetBooleans();
    EXPECT_TRUE(flags.at(4)) << "any case of true";
    EXPECT_FALSE(flags.at(7));
    EXPECT_TRUE(flags.at(8)) << "present only in the second misc";
    // No attribute of float 3 appeared, so nothing is stored there; absent entries stay out of the
    // map rather than reading as 0.
    EXPECT_EQ(floats.count(3), 0u);
}

// ApplyTo writes into a RecordingMaterial whose log records each setter call in order, so the test
// checks both the values written and which calls were made.
TEST_F(TemplatesTest, ApplyingWritesChannelsPropertiesAndNames) {
    auto store = Templates(R"(
        <template type="Plastic" category="Paint" name="Red" alias="">
          <channel type="Diffuse" r="0.5"/>
          <channel type="Reflection" use_su="true" a="0.3" r="1" g="1" b="1"/>
          <channel type="Specular" a="0.2"/>
          <channel type="Refraction" r="0.1" g="0.2" b="0.3" a="0.6"/>
          <misc power="80" ior="1.5" shadow="false" weld="true"/>
        </template>)");
    ASSERT_TRUE(store);
    RecordingMaterial material;
    // A preset alpha shows that a recipe channel without "a" leaves the material's alpha alone.
    material.Channel(0).alpha = 0.8f;
    material.Channel(8).texture = L"brick.jpg"; // textured: data type 3
    store->GetTemplate(0, 0)->ApplyTo(&material);

    // Only r was given for Diffuse, so g and b are written as 0.
    EXPECT_EQ(material.Channel(0).Colour(), (std::array<float, 3>{0.5f, 0.f, 0.f})) << "'r' alone";
    EXPECT_FLOAT_EQ(material.Channel(0).alpha, 0.8f) << "the channel's own alpha is kept";
    EXPECT_EQ(material.Channel(3).bits, 3) << "linked and textured like the SketchUp material";
    EXPECT_EQ(material.Channel(3).Colour(), (std::array<float, 3>{0.f, 0.f, 0.f}))
        << "a linked recipe's colour is ignored";
    EXPECT_FLOAT_EQ(material.Channel(8).alpha, 0.3f) << "a linked recipe's alpha goes to the SketchUp material";
    EXPECT_FLOAT_EQ(material.Channel(3).alpha, 1.f);
    // Specular gave only an alpha, so no call reaches channel 2, and its bits stay 0 and its alpha
    // 1.
    EXPECT_EQ(material.Channel(2).bits, 0);
    EXPECT_FLOAT_EQ(material.Channel(2).alpha, 1.f) << "an alpha alone does nothing";
    EXPECT_FLOAT_EQ(material.Channel(4).alpha, 0.6f);

    // Calls come in this order: channels by index, each as data type, colour and alpha, except
    // that linked channel 3 writes only its data type and sends its alpha to channel 8. Then come
    // floats and flags by index, then text 17 (the alias), flag 18, text 15 and text 16.
    // Shadow="false" is flag 6.
    const std::vector<std::string> expected = {
        "ch0 datatype 0", "ch0 color 0.5 0 0", "ch0 alpha 0.8",         "ch3 datatype 3",
        "ch8 alpha 0.3",  "ch4 datatype 0",    "ch4 color 0.1 0.2 0.3", "ch4 alpha 0.6",
        "float 0 = 1.5",  "float 13 = 80",     "bool 4 = true",         "bool 6 = false",
        "string 17 = ",   "bool 18 = false",   "string 15 = Paint",     "string 16 = Red"};
    EXPECT_EQ(material.log, expected);
    EXPECT_EQ(material.texts[17], L"");
    EXPECT_EQ(material.texts[15], L"Paint") << "no alias: the category";
    EXPECT_EQ(material.texts[16], L"Red");
}

// A category or name outside plain ASCII is replaced by "Unknown" or "Custom" respectively, and a
// non-empty alias takes the category's place in text 15. Attributes that are present but empty
// stay empty rather than falling back to "Misc" and "Untitled".
TEST_F(TemplatesTest, NamesOutsidePlainAsciiAreNotWrittenIntoTheMaterial) {
    const struct {
        const char* attributes;
        const wchar_t* description;
        const wchar_t* templateName;
    } cases[] = {
        {R"(category="Métal" name="Acier")", L"Unknown", L"Acier"},
        {R"(category="Metal" name="Stahl ü")", L"Metal", L"Custom"},
        {R"(category="Métal" name="x" alias="steel")", L"steel", L"x"},
        {R"(category="" name="")", L"", L""},
    };
    for (const auto& c : cases) {
        // Each case rebuilds the store from a rewritten file holding one template, so that
        // template is always at category 0, index 0.
        auto store = Templates(std::string("<template ") + c.attributes + "/>");
        ASSERT_TRUE(store) << c.attributes;
        RecordingMaterial material;
        store->GetTemplate(0, 0)->ApplyTo(&material);
        EXPECT_EQ(material.texts[15], c.description) << c.attributes;
        EXPECT_EQ(material.texts[16], c.templateName) << c.attributes;
    }
}

// Both "oak" templates share the alias, and the lookup stops at the first in file order, giving
// the Wood one. The custom label keeps the category but replaces the name with "Custom".
TEST_F(TemplatesTest, TypeLabelsFindTheFirstTemplateOfTheAlias) {
    auto store = Templates(R"(
        <template category="Wood" name="Oak" alias="oak"/>
        <template category="Stone" name="Oak Stone" alias="oak"/>
        <template category="Stone" name="Slate" alias="Slate"/>)");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetTypeLabel("oak"), "Type: Wood[Oak]");
    EXPECT_EQ(store->GetCustomTypeLabel("oak"), "Type: Wood[Custom]");
    EXPECT_EQ(store->GetTypeLabel("Slate"), "Type: Stone[Slate]");
    EXPECT_EQ(store->GetTypeLabel("slate"), "Type: Unknown") << "aliases match exactly";
    EXPECT_EQ(store->GetCustomTypeLabel("none"), "Type: Unknown");
}

// ORVELLE_SOURCE_DIR is a string macro joined to the literal at compile time, so the test reads
// the file in the source tree.
TEST_F(TemplatesTest, TheShippedTemplatesAreAllReadable) {
    auto store = reference_pointer<MaterialTemplateManager>(
        MaterialTemplateManager::Read(ORVELLE_SOURCE_DIR "/resources/materials_eng.dat"));
    ASSERT_TRUE(store);
    EXPECT_GE(store->GetCategoryCount(), 4);
    // Aliases are collected across all categories; insert returns false in .second on a repeat,
    // which flags an alias used twice anywhere in the file.
    std::set<wxString> aliases;
    for (int c = 0; c < store->GetCategoryCount(); ++c) {
        EXPECT_FALSE(store->GetCategoryDescription(store->GetCategoryName(c)).empty()) << store->GetCategoryName(c);
        for (int t = 0; t < store->GetTemplateCount(c); ++t) {
            const MaterialTemplate* recipe = store->GetTemplate(c, t);
            EXPECT_TRUE(aliases.insert(recipe->GetAlias()).second) << "alias used twice: " << recipe->GetAlias();
            // A template named "Untitled" would mean the file left out its name attribute.
            EXPECT_NE(recipe->GetName(), "Untitled");
            EXPECT_FALSE(recipe->GetChannels().empty()) << recipe->GetName();
        }
    }
    // The alias glass_clear is expected in category Glass as the template "Clear Glass".
    EXPECT_EQ(store->GetTypeLabel("glass_clear"), "Type: Glass[Clear Glass]");
}

} // namespace
