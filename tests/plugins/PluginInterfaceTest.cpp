// Both texture plug-ins as the engine meets them: the exports, the texts, the parameter and group lists and the
// kit's shared behaviour, through dlopen of the built libraries.

#include "PluginLibrary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using plugin_test::ParameterRow;
using plugin_test::PluginLibrary;
using plugin_test::Take;

// The expectations for one built library: each parameter row carries its index, name, kind,
// default and group name, and groups lists the group names in the order the texture must report
// them.
struct PluginCase {
    const char* file;
    const char* module_name;
    const char* description;
    std::vector<const char*> groups;
    std::vector<ParameterRow> parameters;
};

// Rows are listed with number equal to their position, which the group check relies on when it
// reads rows[n] for a parameter index a group reports.
const PluginCase kPlugins[] = {
    {"Sheentex.so",
     "Sheentex Texture",
     "Thin Film procedural texture for Thea",
     {"Noise", "Sheentex Options"},
     {
         {0, "Turbulence", TheaPlugin::kParameterNotOffered, 0.0f, "Noise"},
         {1, "Octaves", TheaPlugin::kParameterInteger, 8, "Noise"},
         {2, "Omega", TheaPlugin::kParameterReal, 0.15f, "Noise"},
         {3, "Variation", TheaPlugin::kParameterReal, 2.0f, "Noise"},
         {4, "Seed", TheaPlugin::kParameterInteger, 118, "Noise"},
         {5, "Layer IOR", TheaPlugin::kParameterReal, 1.33f, "Sheentex Options"},
         {6, "Surface IOR", TheaPlugin::kParameterReal, 1.0f, "Sheentex Options"},
         {7, "Thickness", TheaPlugin::kParameterReal, 0.5f, "Sheentex Options"},
         {8, "Variance", TheaPlugin::kParameterReal, 0.1f, "Sheentex Options"},
     }},
    {"Slicetex.so",
     "Slicetex Texture",
     "Section procedural texture for Thea",
     {"Slicetex Options"},
     {
         {0, "A", TheaPlugin::kParameterReal, 0.0f, "Slicetex Options"},
         {1, "B", TheaPlugin::kParameterReal, 1.0f, "Slicetex Options"},
         {2, "C", TheaPlugin::kParameterReal, 0.0f, "Slicetex Options"},
         {3, "D", TheaPlugin::kParameterReal, 0.0f, "Slicetex Options"},
     }},
};

// gtest finds this overload through argument-dependent lookup, so a failing case is printed as its
// file name rather than as the struct's bytes.
void PrintTo(const PluginCase& c, std::ostream* out) {
    *out << c.file;
}

// Each test gets its own PluginLibrary opened from the case's file; tests assert Loaded() before
// use and print dlerror() when loading failed.
class PluginInterface : public ::testing::TestWithParam<PluginCase> {
protected:
    PluginLibrary library_{GetParam().file};
};

TEST_P(PluginInterface, ExportsTheFourEntryPointsAndTheirTexts) {
    ASSERT_TRUE(library_.Loaded()) << dlerror();
    for (const char* name : {"GetNewObject", "GetModuleName", "GetModuleVersion", "GetModuleTemplate"})
        EXPECT_NE(library_.Symbol(name), nullptr) << name;
    // The module name must match what the texture object's GetName reports in ObjectTexts.
    EXPECT_EQ(library_.ModuleText("GetModuleName"), GetParam().module_name);
    EXPECT_EQ(library_.ModuleText("GetModuleVersion"), "1.0");
    EXPECT_EQ(library_.ModuleText("GetModuleTemplate"), "Template Texture");
    // The kit and the textures stay inside the library.
    for (const char* hidden : {"_ZTIN10TheaPlugin6ObjectE", "_ZN10TheaPlugin10CopyStringEPKc", "DllMain"})
        EXPECT_EQ(library_.Symbol(hidden), nullptr) << hidden;
}

TEST_P(PluginInterface, ObjectTexts) {
    ASSERT_TRUE(library_.Loaded()) << dlerror();
    auto texture = library_.NewTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Take(*texture, texture->GetName()), GetParam().module_name);
    EXPECT_EQ(Take(*texture, texture->GetVersion()), "1.0");
    EXPECT_EQ(Take(*texture, texture->GetDescription()), GetParam().description);
    // No texture has entries, so the entry list and its lookup answer the defaults.
    EXPECT_EQ(texture->GetEntryCount(), 0);
    // An entry number past the empty list yields std::nullopt, the same answer out-of-range
    // parameter and group numbers give below.
    EXPECT_EQ(Take(*texture, texture->GetEntryName(0)), std::nullopt);
    EXPECT_EQ(texture->FindEntry(""), -1);
}

TEST_P(PluginInterface, ParametersWithKindsDefaultsAndGroups) {
    ASSERT_TRUE(library_.Loaded()) << dlerror();
    auto texture = library_.NewTexture();
    ASSERT_NE(texture, nullptr);
    const auto& rows = GetParam().parameters;
    // The count is checked before the loop so a texture with extra or missing parameters fails
    // here rather than through mismatched rows.
    ASSERT_EQ(texture->GetParameterCount(), static_cast<int>(rows.size()));
    for (const ParameterRow& row : rows) {
        SCOPED_TRACE(row.name);
        const int n = row.number;
        EXPECT_EQ(Take(*texture, texture->GetParameterName(n)), row.name);
        // In both plug-ins the label is the same text as the name.
        EXPECT_EQ(Take(*texture, texture->GetParameterLabel(n)), row.name);
        EXPECT_EQ(texture->GetParameterType(n), row.kind);
        EXPECT_TRUE(Take(*texture, texture->GetParameterOptions(n)).empty());
        EXPECT_EQ(texture->FindParameter(row.name), n);
        float real = -1.0f;
        int integer = -1;
        // The kind decides which getter succeeds and the other must return false; Sheentex's
        // "Turbulence" is kParameterNotOffered, so it takes the real branch and must read 0.0.
        if (row.kind == TheaPlugin::kParameterInteger) {
            ASSERT_TRUE(texture->GetIntegerParameter(n, &integer));
            // Integer defaults are stored as floats in the row, e.g. Seed's 118 is held as 118.f
            // and cast back to 118.
            EXPECT_EQ(integer, static_cast<int>(row.default_value));
            EXPECT_FALSE(texture->GetRealParameter(n, &real));
        } else {
            // A hidden real ("Turbulence") still reads and stores.
            ASSERT_TRUE(texture->GetRealParameter(n, &real));
            EXPECT_FLOAT_EQ(real, row.default_value);
            EXPECT_FALSE(texture->GetIntegerParameter(n, &integer));
        }
    }

    const auto& groups = GetParam().groups;
    ASSERT_EQ(texture->GetGroupCount(), static_cast<int>(groups.size()));
    std::vector<int> seen;
    for (int g = 0; g < texture->GetGroupCount(); ++g) {
        EXPECT_EQ(Take(*texture, texture->GetGroupName(g)), groups[g]);
        for (int k = 0; k < texture->GetGroupParameterCount(g); ++k) {
            // The index is range-checked before rows[n] is read on the next lines.
            const int n = texture->GetGroupParameterIndex(g, k);
            ASSERT_GE(n, 0);
            ASSERT_LT(n, static_cast<int>(rows.size()));
            EXPECT_STREQ(rows[n].group, groups[g]) << rows[n].name;
            seen.push_back(n);
        }
    }
    // Every parameter belongs to exactly one group, listed in parameter order.
    std::vector<int> all(rows.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    // Equality with 0 to count - 1 proves each parameter appears once and in order; for Sheentex,
    // Noise lists 0 to 4 and Sheentex Options 5 to 8.
    EXPECT_EQ(seen, all);
}

TEST_P(PluginInterface, NumbersOutOfRangeAnswerNothingAndChangeNothing) {
    ASSERT_TRUE(library_.Loaded()) << dlerror();
    auto texture = library_.NewTexture();
    ASSERT_NE(texture, nullptr);
    const int count = texture->GetParameterCount();
    const int groups = texture->GetGroupCount();
    // The numbers probe both ends of int as well as the first indices just past the list.
    for (int n :
         {std::numeric_limits<int>::min(), -1000, -1, count, count + 1, 1 << 30, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Take(*texture, texture->GetParameterName(n)), std::nullopt);
        EXPECT_EQ(Take(*texture, texture->GetParameterLabel(n)), std::nullopt);
        EXPECT_TRUE(Take(*texture, texture->GetParameterOptions(n)).empty());
        EXPECT_EQ(texture->GetParameterType(n), TheaPlugin::kParameterNotOffered);
        // The results are seeded with 7 so the checks after the calls show a refused getter leaves
        // its output untouched.
        float real = 7.0f;
        int integer = 7;
        EXPECT_FALSE(texture->GetRealParameter(n, &real));
        EXPECT_FALSE(texture->GetIntegerParameter(n, &integer));
        EXPECT_FALSE(texture->SetRealParameter(n, 3.0f));
        EXPECT_FALSE(texture->SetIntegerParameter(n, 3));
        EXPECT_EQ(real, 7.0f);
        EXPECT_EQ(integer, 7);
        // A group number as far past the groups, without overflowing past the largest int.
        const int group = n < 0 ? n : n > std::numeric_limits<int>::max() - groups ? n : groups + n;
        EXPECT_EQ(Take(*texture, texture->GetGroupName(group)), std::nullopt);
        EXPECT_EQ(texture->GetGroupParameterCount(group), 0);
        EXPECT_EQ(texture->GetGroupParameterIndex(group, 0), -1);
    }
    // For each real group, the member indices -1 and the group's count are the first numbers
    // outside its list.
    for (int g = 0; g < groups; ++g) {
        EXPECT_EQ(texture->GetGroupParameterIndex(g, -1), -1);
        EXPECT_EQ(texture->GetGroupParameterIndex(g, texture->GetGroupParameterCount(g)), -1);
    }
    // The value kinds no texture has.
    char buffer[16] = {};
    for (int n = 0; n < count; ++n) {
        // Every parameter, real or integer, must refuse these value accessors.
        EXPECT_FALSE(texture->GetParameterValueA(n, buffer));
        EXPECT_FALSE(texture->GetParameterValueB(n, buffer));
        EXPECT_FALSE(texture->GetParameterValueC(n, buffer));
        EXPECT_FALSE(texture->GetParameterValueD(n, buffer));
        EXPECT_FALSE(texture->GetParameterValueE(n, buffer));
        EXPECT_FALSE(texture->SetParameterValueF(n, buffer));
    }
    // Null result pointers are refused rather than written through.
    EXPECT_FALSE(texture->GetRealParameter(0, nullptr));
    EXPECT_FALSE(texture->GetIntegerParameter(0, nullptr));
}

TEST_P(PluginInterface, FreeOperationsAndNameLookup) {
    ASSERT_TRUE(library_.Loaded()) << dlerror();
    auto texture = library_.NewTexture();
    ASSERT_NE(texture, nullptr);
    // A default-constructed string with null text; deleting it must leave the text null.
    TheaPlugin::PluginString none;
    texture->DeleteString(none);
    EXPECT_EQ(none.text, nullptr);
    TheaPlugin::PluginStringList empty;
    texture->DeleteStringList(empty);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.items, nullptr);
    // Deleting a null object must simply return.
    texture->DeleteObject(nullptr);

    const std::string first = GetParam().parameters.front().name;
    std::string other_case = first;
    // Flipping the case of every letter turns "Turbulence" into "tURBULENCE" and "A" into "a", so
    // lookup must be case-sensitive to answer -1 on the next lines.
    for (char& c : other_case) c = static_cast<char>(std::islower(c) ? std::toupper(c) : std::tolower(c));
    EXPECT_EQ(texture->FindParameter(first.c_str()), 0);
    EXPECT_EQ(texture->FindParameter(other_case.c_str()), -1);
    EXPECT_EQ(texture->FindParameter((first + " ").c_str()), -1);
    EXPECT_EQ(texture->FindParameter(""), -1);
    // A null name must answer -1 like any unknown name.
    EXPECT_EQ(texture->FindParameter(nullptr), -1);
}

TEST_P(PluginInterface, CloneCopiesEveryParameterAndLivesOnItsOwn) {
    ASSERT_TRUE(library_.Loaded()) << dlerror();
    auto texture = library_.NewTexture();
    ASSERT_NE(texture, nullptr);
    const int count = texture->GetParameterCount();
    for (int n = 0; n < count; ++n) {
        // Both setters are called on every parameter and only the one matching its kind succeeds,
        // so each ends with a distinct value, e.g. Seed (n = 4) gets 15 and Omega (n = 2) gets
        // 0.75.
        texture->SetRealParameter(n, 0.25f * (n + 1));
        texture->SetIntegerParameter(n, 3 * (n + 1));
    }
    // Own takes ownership of the raw pointer Clone returns, so the copy is released independently
    // of the original.
    auto copy = PluginLibrary::Own(texture->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Take(*copy, copy->GetName()), GetParam().module_name);
    for (int n = 0; n < count; ++n) {
        SCOPED_TRACE(n);
        float original_real = 0, copied_real = 1;
        int original_integer = 0, copied_integer = 1;
        // Each getter must succeed or fail alike on both objects; the copy is then checked against
        // the value that was set, not just against the original.
        EXPECT_EQ(texture->GetRealParameter(n, &original_real), copy->GetRealParameter(n, &copied_real));
        EXPECT_EQ(texture->GetIntegerParameter(n, &original_integer), copy->GetIntegerParameter(n, &copied_integer));
        if (texture->GetParameterType(n) == TheaPlugin::kParameterInteger)
            EXPECT_EQ(copied_integer, 3 * (n + 1));
        else
            EXPECT_EQ(copied_real, 0.25f * (n + 1));
    }
    // Destroying the original leaves the copy whole (and evaluable).
    texture.reset();
    const float direction[3] = {0, 0, 1}, point[3] = {0.5f, 0.5f, 0.5f};
    // The colour is seeded with -1 so an Evaluate that writes nothing fails the range check below.
    float colour[3] = {-1, -1, -1};
    const TheaPlugin::TextureEvaluationContext context{direction, nullptr, point, colour};
    copy->Evaluate(&context);
    for (float c : colour) EXPECT_TRUE(c >= 0.0f && c <= 1.0f) << c;
}

// The first eight characters give "Sheentex" and "Slicetex", letter-only test names, whereas the
// full file names contain a dot.
INSTANTIATE_TEST_SUITE_P(Plugins, PluginInterface, ::testing::ValuesIn(kPlugins),
                         [](const auto& info) { return std::string(info.param.file).substr(0, 8); });

} // namespace
