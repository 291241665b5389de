// The engine material library object against the engine stand-in and the sample
// libraries of the plug-in folder.
#include "EngineTestSupport.h"
#include "NullUIHelper.h"
#include "theaLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using orvelle::thea::theaLibrary;

const std::wstring kMaterials = L"" ORVELLE_PLUGIN_DIR "/Materials/";

// Reads the library's .names file beside its XML, one name for each non-empty line, and widens
// each byte to one wchar_t. A missing file gives an empty list, which the callers' ASSERT_GE on
// the size turns into a failure.
std::vector<std::wstring> NamesFile(const std::string& library) {
    std::ifstream in(std::string(ORVELLE_PLUGIN_DIR "/Materials/") + library + "/" + library + ".names");
    std::vector<std::wstring> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.emplace_back(line.begin(), line.end());
    return names;
}

// The buffer is prefilled with '#' so that whatever the getter leaves unwritten shows in the
// answer, which is read up to the first terminator. With length 8, a getter has room for seven
// characters and the terminator.
std::wstring Text(const std::function<void(wchar_t*, int)>& get, int length = 256) {
    std::vector<wchar_t> buffer(length, L'#');
    get(buffer.data(), length);
    return buffer.data();
}

// `rfind(function, 0) == 0` is a prefix test, so a logged call counts whatever its arguments are.
// The log holds only the calls made since SetUp's StartLog.
bool CalledEngine(const std::string& function) {
    const auto calls = orvelle::testkit::LoggedCalls();
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(function, 0) == 0; });
}

// Loads the description of one known material; remembers what it was asked.
class DescribingHelper : public orvelle::testkit::NullUIHelper {
public:
    std::wstring knownMaterial;
    std::vector<std::pair<std::wstring, std::wstring>> asked;

    // Records each (file, identifier) pair in order and succeeds only for knownMaterial, so a test
    // can check both which names were asked and which answer each one got.
    bool LoadObjectDescription(const wchar_t* file, const wchar_t* identifier) override {
        asked.emplace_back(file, identifier);
        return identifier == knownMaterial;
    }
};

class LibraryTest : public ::testing::Test {
protected:
    // The engine starts once for the whole suite, and every test fails if it cannot. The call log
    // restarts before each test, so CalledEngine sees only that test's calls.
    static void SetUpTestSuite() { ASSERT_TRUE(orvelle::testkit::StartEngine()); }
    void SetUp() override { orvelle::testkit::StartLog(); }

    // holder takes the library's reference, so the library is released after each test. library
    // must be declared before holder, whose initialiser reads it.
    theaLibrary* library = new theaLibrary(nullptr, nullptr);
    reference_pointer<theaLibrary> holder{library};
};

// A path already registered is refused with -1, even under a new name. The same name under two
// paths is registered twice, and FindLibrary answers the lower index.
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

TEST_F(LibraryTest, FindingALibraryByNameOpensIt) {
    const int metals = library->AddLibrary((kMaterials + L"Metals/Metals.xml").c_str(), L"Metals");
    EXPECT_FALSE(library->IsLibraryOpen(metals));
    EXPECT_EQ(library->FindLibrary(L"Metals"), metals);
    EXPECT_TRUE(library->IsLibraryOpen(metals));
}

// "Mine" is cached as material 0. While the library is closed, nothing reaches the helper. Once it
// is open, index 0 asks with the cached name and gets the helper back, and index 1 asks with the
// engine's second name and gets nullptr.
TEST_F(LibraryTest, AMaterialsDescriptionIsLoadedByTheHelperOfAnOpenLibrary) {
    const std::vector<std::wstring> names = NamesFile("Metals");
    ASSERT_GE(names.size(), 2u);
    reference_pointer<DescribingHelper> helper(new DescribingHelper);
    helper->knownMaterial = L"Mine";
    const std::wstring path = kMaterials + L"Metals/Metals.xml";
    {
        reference_pointer<theaLibrary> described(new theaLibrary(nullptr, helper.get()));
        // The two references are the test's holder and the one the library takes for the helper.
        EXPECT_EQ(helper->ReferenceCount(), 2) << "the library holds the helper";
        const int metals = described->AddLibrary(path.c_str(), L"Metals");
        described->AddMaterialName(metals, L"Mine");
        EXPECT_EQ(described->LoadMaterialDescription(metals, 0), nullptr) << "a closed library loads nothing";
        EXPECT_TRUE(helper->asked.empty());

        ASSERT_TRUE(described->OpenLibrary(metals));
        EXPECT_EQ(described->LoadMaterialDescription(metals, 0), helper.get());
        EXPECT_EQ(described->LoadMaterialDescription(metals, 1), nullptr) << "the helper found no description";
        const std::vector<std::pair<std::wstring, std::wstring>> expected = {{path, L"Mine"}, {path, names[1]}};
        EXPECT_EQ(helper->asked, expected) << "cached names first, then the engine's";
        EXPECT_EQ(helper->ReferenceCount(), 2) << "answering the helper adds no reference";
    }
    EXPECT_EQ(helper->ReferenceCount(), 1) << "the library gave its reference back";
}

// The count still equals the names file's count, so the cached "Mine" stands in for the engine's
// first name at index 0 rather than adding a name. A material with no cached description answers
// the default text.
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
    EXPECT_EQ(Text([&](wchar_t* b, int n) { library->GetMaterialDescription(metals, 1, b, n); }), L"No description...");
    EXPECT_EQ(Text([&](wchar_t* b, int n) { library->GetLibraryDescription(metals, b, n); }), L"Shiny things");
}

TEST_F(LibraryTest, AFailedOpenIsTriedAgain) {
    // With the engine's open made to fail, OpenLibrary answers false and the library stays closed,
    // so the next OpenLibrary asks the engine again.
    const int paints = library->AddLibrary((kMaterials + L"Paints/Paints.xml").c_str(), L"Paints");
    orvelle::testkit::FailCall("KSDK_OpenMaterialLibrary", 1);
    EXPECT_FALSE(library->OpenLibrary(paints));
    EXPECT_EQ(library->LoadMaterialDescription(paints, 0), nullptr);
    EXPECT_TRUE(library->OpenLibrary(paints));
    EXPECT_TRUE(library->IsLibraryOpen(paints));
}

TEST_F(LibraryTest, TextIsCutToTheBufferAndIndicesOutsideAnswerNothing) {
    // "Thirteen char" has 13 characters; a buffer of 8 takes seven of them and the terminator.
    library->AddLibrary(L"/x/Thirteen.xml", L"Thirteen char");
    EXPECT_EQ(Text([&](wchar_t* b, int n) { library->GetLibraryName(0, b, n); }, 8), L"Thirtee");
    // 1 is one past the only library. The library count staying at 1 afterwards shows that none of
    // these calls registered anything.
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
