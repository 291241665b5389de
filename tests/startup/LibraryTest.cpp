// The engine material library object against the engine stand-in and the sample
// libraries of the plug-in folder.
#include "EngineTestSupport.h"
#include "theaLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace {

using orvelle::thea::theaLibrary;

const std::wstring kMaterials = L"" ORVELLE_PLUGIN_DIR "/Materials/";

std::vector<std::wstring> NamesFile(const std::string& library) {
    std::ifstream in(std::string(ORVELLE_PLUGIN_DIR "/Materials/") + library + "/" + library + ".names");
    std::vector<std::wstring> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.emplace_back(line.begin(), line.end());
    return names;
}

std::wstring Text(const std::function<void(wchar_t*, int)>& get, int length = 256) {
    std::vector<wchar_t> buffer(length, L'#');
    get(buffer.data(), length);
    return buffer.data();
}

bool CalledEngine(const std::string& function) {
    const auto calls = engine_test::LoggedCalls();
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(function, 0) == 0; });
}

class LibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(engine_test::StartEngine()); }
    void SetUp() override { engine_test::StartLog(); }

    theaLibrary* library = new theaLibrary(nullptr, nullptr);
    reference_pointer<theaLibrary> holder{library};
};

TEST_F(LibraryTest, RegistersEachPathOnceAndFindsTheFirstOfAName) {
    EXPECT_EQ(library->AddLibrary(L"/a/Wood.xml", L"Wood"), 0);
    EXPECT_EQ(library->AddLibrary(L"/a/Wood.xml", L"Other name"), -1);
    EXPECT_EQ(library->AddLibrary(L"/b/Wood.xml", L"Wood"), 1);
    EXPECT_EQ(library->GetLibraryCount(), 2);
    EXPECT_EQ(Text([&](wchar_t* b, int n) { library->GetLibraryPath(1, b, n); }), L"/b/Wood.xml");

    EXPECT_EQ(library->FindLibrary(L"Nothing"), -1);
    EXPECT_FALSE(CalledEngine("KSDK_OpenMaterialLibrary")) << "an unknown name opens nothing";
    EXPECT_EQ(library->FindLibrary(L"Wood"), 0);
}

TEST_F(LibraryTest, CachedNamesComeFirstAndTheEngineNamesTheRest) {
    const std::vector<std::wstring> names = NamesFile("Metals");
    ASSERT_GE(names.size(), 2u);
    const int metals = library->AddLibrary((kMaterials + L"Metals/Metals.xml").c_str(), L"Metals");
    library->AddMaterialName(metals, L"Mine");
    library->SetLibraryDescription(metals, L"Shiny things");
    library->AddMaterialDescription(metals, L"The first one");
    EXPECT_FALSE(library->IsLibraryOpen(metals));

    ASSERT_TRUE(library->OpenLibrary(metals));
    EXPECT_TRUE(library->IsLibraryOpen(metals));
    EXPECT_EQ(library->GetMaterialCount(metals), static_cast<int>(names.size()));
    EXPECT_EQ(Text([&](wchar_t* b, int n) { library->GetMaterialName(metals, 0, b, n); }), L"Mine");
    EXPECT_EQ(Text([&](wchar_t* b, int n) { library->GetMaterialName(metals, 1, b, n); }), names[1]);
    EXPECT_EQ(library->FindMaterial(metals, L"Mine"), 0);
    EXPECT_EQ(library->FindMaterial(metals, names[1].c_str()), 1);
    EXPECT_NE(library->GetMaterialModel(metals, 1), nullptr);
    EXPECT_EQ(Text([&](wchar_t* b, int n) { library->GetMaterialDescription(metals, 0, b, n); }), L"The first one");
    EXPECT_EQ(Text([&](wchar_t* b, int n) { library->GetMaterialDescription(metals, 1, b, n); }),
              L"No description...");
    EXPECT_EQ(Text([&](wchar_t* b, int n) { library->GetLibraryDescription(metals, b, n); }), L"Shiny things");
}

TEST_F(LibraryTest, AFailedOpenIsTriedAgain) {
    const int paints = library->AddLibrary((kMaterials + L"Paints/Paints.xml").c_str(), L"Paints");
    engine_test::FailCall("KSDK_OpenMaterialLibrary", 1);
    EXPECT_FALSE(library->OpenLibrary(paints));
    EXPECT_EQ(library->LoadMaterialDescription(paints, 0), nullptr);
    EXPECT_TRUE(library->OpenLibrary(paints));
    EXPECT_TRUE(library->IsLibraryOpen(paints));
}

TEST_F(LibraryTest, TextIsCutToTheBufferAndIndicesOutsideAnswerNothing) {
    library->AddLibrary(L"/x/Thirteen.xml", L"Thirteen char");
    EXPECT_EQ(Text([&](wchar_t* b, int n) { library->GetLibraryName(0, b, n); }, 8), L"Thirtee");
    for (int outside : {-1, 1, 1000}) {
        EXPECT_EQ(Text([&](wchar_t* b, int n) { library->GetLibraryName(outside, b, n); }), L"");
        EXPECT_EQ(Text([&](wchar_t* b, int n) { library->GetMaterialName(outside, 0, b, n); }), L"");
        EXPECT_FALSE(library->OpenLibrary(outside));
        EXPECT_EQ(library->GetMaterialCount(outside), 0);
        EXPECT_EQ(library->GetMaterialModel(outside, 0), nullptr);
        EXPECT_EQ(library->FindMaterial(outside, L"x"), -1);
        library->AddMaterialName(outside, L"ignored");
    }
    EXPECT_EQ(library->GetLibraryCount(), 1);
}

} // namespace
