// Materials linked to engine library materials: the link found again by name when an
// adapter is made (opening the library in the engine only then), the log lines for a
// library or material that is gone, and indices a foreign model stored.
#include "MaterialTestSupport.h"

#include "EngineTestSupport.h"
#include "RecordingMessager.h"
#include "RenderNumbers.h"
#include "theaLibrary.h"

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

using orvelle::testkit::Eval;
using orvelle::thea::theaLibrary;

namespace {

const std::wstring kMaterials = L"" ORVELLE_PLUGIN_DIR "/Materials/";

std::vector<std::wstring> NamesFile(const std::wstring& library) {
    std::ifstream in(std::string(kMaterials.begin(), kMaterials.end()) + std::string(library.begin(), library.end()) +
                     "/" + std::string(library.begin(), library.end()) + ".names");
    std::vector<std::wstring> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.emplace_back(line.begin(), line.end());
    return names;
}

// Reading the log stops it.
int EngineCalls(const std::string& function) {
    const auto calls = orvelle::testkit::LoggedCalls();
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(function, 0) == 0; }));
}

class MaterialLibraryTest : public orvelle::testkit::HostMaterialTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(orvelle::testkit::StartEngine()); }

    void SetUp() override {
        HostMaterialTest::SetUp();
        // Registered as the start-up's scan registers them: path and name, then the names file.
        for (const std::wstring name : {L"Metals", L"Paints"}) {
            const int index = library_->AddLibrary((kMaterials + name + L"/" + name + L".xml").c_str(), name.c_str());
            for (const std::wstring& material : NamesFile(name)) library_->AddMaterialName(index, material.c_str());
        }
        orvelle::testkit::StartLog();
    }

    void Link(const std::string& library, const std::string& material) {
        Store("KT_mat", "lib", "'" + library + "'");
        Store("KT_mat", "lib_mat", "'" + material + "'");
    }
    std::pair<int, int> IndexOf(orvelle::ruby::rubyMaterial& material) {
        std::pair<int, int> index{-9, -9};
        material.GetLibraryIndex(&index.first, &index.second);
        return index;
    }

    orvelle::testkit::RecordingMessager messages_;
    theaLibrary* library_ = new theaLibrary(&messages_, nullptr);
    reference_pointer<theaLibrary> holder_{library_};
};

} // namespace

TEST_F(MaterialLibraryTest, AMaterialIsLinkedAgainByNameAndItsLibraryOpenedOnlyThen) {
    const std::vector<std::wstring> paints = NamesFile(L"Paints");
    ASSERT_GE(paints.size(), 2u);
    auto unlinked = Adapter("$m", library_);
    EXPECT_EQ(orvelle::testkit::LoggedCalls().size(), 0u); // nothing named, nothing opened
    EXPECT_EQ(unlinked->GetLibrary(), library_);
    orvelle::testkit::StartLog(); // reading the log stops it

    // Stored when Paints was the first library; the list has changed since.
    Link("Paints", std::string(paints[1].begin(), paints[1].end()));
    Store("KT_mat", "lib_index", "0");
    Store("KT_mat", "lib_mat_index", "0");
    auto material = Adapter("$m", library_);
    EXPECT_EQ(IndexOf(*material), std::make_pair(1, 1));
    EXPECT_EQ(Stored("KT_mat", "lib_index"), "1");
    EXPECT_TRUE(library_->IsLibraryOpen(1));
    EXPECT_FALSE(library_->IsLibraryOpen(0));
    EXPECT_EQ(EngineCalls("KSDK_FindMaterialLibrary("), 1);
    EXPECT_TRUE(messages_.sent.empty());

    orvelle::testkit::StartLog();
    auto again = Adapter("$m", library_);
    EXPECT_EQ(IndexOf(*again), std::make_pair(1, 1));
    EXPECT_EQ(EngineCalls("KSDK_FindMaterialLibrary("), 0);
    EXPECT_EQ(EngineCalls("KSDK_OpenMaterialLibrary("), 0);
}

TEST_F(MaterialLibraryTest, AMissingLibraryOrMaterialIsLoggedEachTimeAndUnlinksButKeepsTheNames) {
    struct Case {
        const char* library;
        const char* material;
        const wchar_t* message;
    } cases[] = {
        {"Woods", "Oak", L"Library Woods not found."},
        {"Metals", "Gold", L"Material Gold not found in library Metals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        messages_.sent.clear();
        Link(c.library, c.material);
        Store("KT_mat", "lib_index", "1");
        Store("KT_mat", "lib_mat_index", "0");
        auto material = Adapter("$m", library_);
        ASSERT_EQ(messages_.sent.size(), 1u);
        EXPECT_EQ(messages_.sent[0], std::make_pair(std::wstring(c.message), 2));
        EXPECT_EQ(IndexOf(*material), std::make_pair(-1, -1));
        EXPECT_EQ(Stored("KT_mat", "lib_index"), "-1");
        EXPECT_EQ(Stored("KT_mat", "lib_mat_index"), "-1");
        EXPECT_EQ(Stored("KT_mat", "lib"), std::string("\"") + c.library + "\"");
        Adapter("$m", library_);
        EXPECT_EQ(messages_.sent.size(), 2u);
    }
    // Without the extension's library object there is no one to tell, and nothing breaks.
    Link("Woods", "Oak");
    EXPECT_EQ(IndexOf(*Adapter("$m", nullptr)), std::make_pair(-1, -1));
}

TEST_F(MaterialLibraryTest, ChoosingALibraryMaterialStoresTheNamesTheLibraryGives) {
    const std::vector<std::wstring> metals = NamesFile(L"Metals");
    auto material = Adapter("$m", library_);
    material->SetType(orvelle::iface::TypeLibrary);
    material->SetLibraryMaterial(0, 2);
    EXPECT_EQ(material->GetLibraryName(), L"Metals");
    EXPECT_EQ(material->GetLibraryMaterialName(), metals[2]);
    int library = -9, entry = -9;
    material->GetLibraryMaterial(&library, &entry);
    EXPECT_EQ(library, 0);
    EXPECT_EQ(entry, 2);

    // A library without a material chosen keeps the old names; an index the list does
    // not have stores no names at all.
    material->SetLibraryMaterial(1, -1);
    EXPECT_EQ(material->GetLibraryName(), L"Metals");
    material->SetLibraryMaterial(7, 0);
    EXPECT_EQ(material->GetLibraryMaterialName(), metals[2]);
    EXPECT_EQ(IndexOf(*material), std::make_pair(-1, -1));
    material->SetLibraryMaterial(-1, -1);
    EXPECT_EQ(Stored("KT_mat", "lib_index"), "-1");
}

TEST_F(MaterialLibraryTest, IndicesAForeignModelStoredAnswerMinusOneOutsideTheList) {
    ASSERT_TRUE(library_->OpenLibrary(0));
    const int metalCount = library_->GetMaterialCount(0);
    ASSERT_GT(metalCount, 0);
    struct Case {
        const char* library; // Ruby text, null for absent
        const char* material;
        std::pair<int, int> index;
    } cases[] = {
        {"0", "1", {0, 1}},         {"1", nullptr, {1, -1}}, {"7", "0", {-1, -1}},
        {"-5", "0", {-1, -1}},      {"0", "-3", {-1, -1}},   {"'x'", "1", {-1, -1}},
        {"2 ** 40", "1", {-1, -1}}, {"0", "99", {-1, -1}},   {nullptr, "1", {-1, -1}},
    };
    auto material = Adapter("$m", library_);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.library ? c.library : "absent") + ", " + (c.material ? c.material : "absent"));
        Eval("$m.delete_attribute('KT_mat')");
        if (c.library) Store("KT_mat", "lib_index", c.library);
        if (c.material) Store("KT_mat", "lib_mat_index", c.material);
        EXPECT_EQ(IndexOf(*material), c.index);
    }
    // The library object answers empty text for what lies outside its lists.
    wchar_t text[32] = L"kept";
    library_->GetLibraryName(7, text, 32);
    EXPECT_EQ(std::wstring(text), L"");
    wcscpy(text, L"kept");
    library_->GetMaterialName(0, metalCount + 5, text, 32);
    EXPECT_EQ(std::wstring(text), L"");
    // Without a library every stored index answers -1.
    Store("KT_mat", "lib_index", "0");
    Store("KT_mat", "lib_mat_index", "1");
    EXPECT_EQ(IndexOf(*Adapter("$m", nullptr)), std::make_pair(-1, -1));
}
