// The kit's shared behaviour that the textures do not reach through the engine: lists with items, the lookup over
// a texture with entries, and the defaults of a plain object.

#include "PluginStrings.h"
#include "TheaPlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

namespace {

// A texture with two entries and a list-valued parameter, and counts of what its lookup fetched and gave back.
class ListingTexture final : public TheaPlugin::Texture {
public:
    mutable int handed_out = 0;
    mutable int given_back = 0;

    int GetEntryCount() const noexcept override { return 2; }
    TheaPlugin::PluginString GetEntryName(int index) const noexcept override {
        ++handed_out;
        return TheaPlugin::CopyString(index == 0 ? "Linear" : "Smooth");
    }
    int GetParameterCount() const noexcept override { return 3; }
    TheaPlugin::PluginString GetParameterName(int index) const noexcept override {
        ++handed_out;
        return TheaPlugin::CopyString(index == 1 ? nullptr : "Mode");
    }
    TheaPlugin::PluginStringList GetParameterOptions(int) const noexcept override {
        TheaPlugin::PluginStringList list;
        list.items = new (std::nothrow) TheaPlugin::PluginString[2];
        list.count = 2;
        list.items[0] = TheaPlugin::CopyString("Linear");
        list.items[1] = TheaPlugin::CopyString("Smooth");
        return list;
    }
    void DeleteString(TheaPlugin::PluginString& string) const noexcept override {
        ++given_back;
        Texture::DeleteString(string);
    }
};

TEST(PluginKit, LookupByNameGivesBackEveryFetchedName) {
    ListingTexture texture;
    EXPECT_EQ(texture.FindEntry("Smooth"), 1);
    EXPECT_EQ(texture.FindEntry("smooth"), -1);
    // The first of two equal names wins; the null name in between matches nothing.
    EXPECT_EQ(texture.FindParameter("Mode"), 0);
    EXPECT_EQ(texture.FindParameter("None"), -1);
    EXPECT_EQ(texture.handed_out, 2 + 2 + 1 + 3);
    EXPECT_EQ(texture.given_back, texture.handed_out);
}

TEST(PluginKit, DeleteStringListFreesItemsAndEmptiesTheList) {
    ListingTexture texture;
    TheaPlugin::PluginStringList list = texture.GetParameterOptions(0);
    ASSERT_EQ(list.count, 2);
    EXPECT_STREQ(list.items[1].text, "Smooth");
    texture.DeleteStringList(list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(texture.given_back, 2);
}

TEST(PluginKit, CopyStringCopiesAndNullStaysNull) {
    const std::string text = "Layer IOR";
    TheaPlugin::PluginString copy = TheaPlugin::CopyString(text.c_str());
    ASSERT_NE(copy.text, nullptr);
    EXPECT_NE(copy.text, text.c_str());
    EXPECT_EQ(copy.text, text);
    ListingTexture().DeleteString(copy);
    EXPECT_EQ(copy.text, nullptr);
    EXPECT_EQ(TheaPlugin::CopyString(nullptr).text, nullptr);
}

TEST(PluginKit, PlainObjectAnswersTheDefaults) {
    ListingTexture texture;
    std::unique_ptr<TheaPlugin::Object> plain(texture.Clone());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetName().text, nullptr);
    EXPECT_EQ(plain->GetParameterCount(), 0);
    EXPECT_EQ(plain->GetGroupParameterIndex(0, 0), -1);
    EXPECT_EQ(plain->FindParameter("Mode"), -1);
    float colour[3] = {0.3f, 0.3f, 0.3f};
    const TheaPlugin::TextureEvaluationContext context{nullptr, nullptr, nullptr, colour};
    texture.Evaluate(&context);
    EXPECT_EQ(colour[0] + colour[1] + colour[2], 0.0f);
}

} // namespace
