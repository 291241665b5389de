// The resource collection with the host stand-in's texture writer, and the copies
// made beside an exported scene.
#include "EmbeddedRuby.h"
#include "EngineTestSupport.h"
#include "GuiEntry.h"
#include "NullUIHelper.h"
#include "TemporaryFolder.h"
#include "ResourceCollection.h"
#include "StringUtils.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvelle::ResourceCollection;
using orvelle::testkit::Eval;

// Copies files as the GUI's helper does, and remembers what it was asked.
class CopyingHelper : public orvelle::testkit::NullUIHelper {
public:
    // Destinations are kept in call order. copy_file with an error_code reports failure as false
    // instead of throwing, and it overwrites an existing file.
    std::vector<std::wstring> copied;

    bool CopyFile(const wchar_t* source, const wchar_t* destination) override {
        copied.push_back(destination);
        std::error_code error;
        return fs::copy_file(ToNarrow(source), ToNarrow(destination), fs::copy_options::overwrite_existing, error);
    }
};

// Answers the files it is told of, and remembers the search paths and questions.
class FindingHelper : public CopyingHelper {
public:
    // The arguments of one FindFile call, kept so a test can check the base path, the buffer
    // capacity and the search-path flag that the collection passed.
    struct Question {
        std::wstring name;
        std::wstring base;
        int capacity;
        bool searchPaths;
    };
    std::vector<std::wstring> searchPaths;
    std::vector<Question> questions;
    std::wstring knownName;
    std::wstring knownPath;

    void AddSearchPath(const wchar_t* folder) override { searchPaths.push_back(folder); }
    // Only knownName is answered, with knownPath copied into the caller's buffer up to capacity.
    // Any other name answers false and leaves the buffer as it was.
    bool FindFile(const wchar_t* name, const wchar_t* base, wchar_t* buffer, int capacity,
                  bool searchPathsToo) override {
        questions.push_back({name, base, capacity, searchPathsToo});
        if (name != knownName) return false;
        std::wcsncpy(buffer, knownPath.c_str(), capacity);
        return true;
    }
};

// Reads the whole file as bytes; a file that does not exist reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the parent folders first, so a test can place a file anywhere under root.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ResourceCollectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "temp");
        Eval("Sketchup._reset!('" + root.string() + "')");
        // The collection's cells are marked by the application object, as in the host:
        // without one, the texture writer could be collected mid-export.
        Eval("$resource_owner ||= OrvelleLib.new");
        // The collection is one process-wide instance, so each test starts by emptying what
        // earlier tests registered.
        collection->Clear();
    }
    void TearDown() override {
        // The helpers are the tests' locals, so the collection must drop its pointer before they
        // go out of scope.
        collection->SetUIHelper(nullptr);
        collection->Clear();
    }

    // A host material textured from a small picture saved under `fileName`.
    std::string TexturedMaterial(const std::string& name, const std::string& fileName) {
        // The picture is a 2 by 1 PNG from the host's ImageWriter, whatever extension the file
        // name has. Setting mat_changed to true lets a test check that exporting leaves the
        // material's attributes alone.
        const fs::path picture = root / "pictures" / name / fileName;
        fs::create_directories(picture.parent_path());
        Eval("File.binwrite('" + picture.string() + "', Sketchup::ImageWriter.png(2, 1))");
        Eval("m = Sketchup.active_model.materials.add('" + name + "'); m.texture = '" + picture.string() +
             "'; m.set_attribute('Orvelle', 'mat_changed', true)");
        return name;
    }

    // Exports the texture of the named material, held in a global while it runs.
    std::wstring Export(const std::string& name) {
        Eval("$material = Sketchup.active_model.materials['" + name + "']");
        return collection->ExportMaterialTexture(Eval("$material"), Eval("$material.texture"),
                                                 ToWide((root / "temp").string()));
    }

    // Declared in this order because root is read from folder and must be initialised after it.
    const orvelle::testkit::TemporaryFolder folder{"resources"};
    const fs::path root = folder.Path();
    ResourceCollection* collection = ResourceCollection::Instance();
};

// Names are kept per key. Oak and Pine share Wood's base and get wood1 and wood2, while Wood asked
// again with another base keeps wood.jpg. An empty base and extension fall back to tex.jpg, and
// each of < > & ' " : | * ? becomes _.
TEST_F(ResourceCollectionTest, TextureNamesAreUniquePerBuildAndSanitised) {
    struct Case {
        const wchar_t* key;
        const wchar_t* base;
        const wchar_t* extension;
        const wchar_t* expected;
    } cases[] = {
        {L"Wood", L"wood", L"jpg", L"wood.jpg"},  {L"Oak", L"wood", L"jpg", L"wood1.jpg"},
        {L"Pine", L"wood", L"jpg", L"wood2.jpg"}, {L"Wood", L"other", L"png", L"wood.jpg"},
        {L"Blank", L"", L"", L"tex.jpg"},         {L"Odd", L"a<b>&'\"c:d|e*f?", L"png", L"a_b____c_d_e_f_.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(collection->GetUniqueTextureName(c.key, c.base, c.extension), c.expected);
    // After Clear the numbering starts again, so Oak now gets the unnumbered name.
    collection->Clear();
    EXPECT_EQ(collection->GetUniqueTextureName(L"Oak", L"wood", L"jpg"), L"wood.jpg") << "names start again";
}

TEST_F(ResourceCollectionTest, FilesOfOneNameGetNumberedOutputNames) {
    // Each distinct path gets an index, and a repeated path gets the same one. The second x.png
    // comes from another folder, so it is output as x1.png.
    EXPECT_EQ(collection->AddTexture(L"/one/x.png"), 0);
    EXPECT_EQ(collection->AddTexture(L"/two/x.png"), 1);
    EXPECT_EQ(collection->AddTexture(L"/one/x.png"), 0);
    EXPECT_EQ(collection->OutputNames(), (std::vector<std::wstring>{L"x.png", L"x1.png"}));
    EXPECT_TRUE(collection->HasTexture(L"\\one\\x.png")) << "looked up in the slash form";
    collection->AddTexture(L"C:\\three\\y.png");
    EXPECT_FALSE(collection->HasTexture(L"C:\\three\\y.png")) << "registered with backslashes, never found";
    collection->Clear();
    EXPECT_FALSE(collection->HasTexture(L"/one/x.png"));
    EXPECT_EQ(collection->AddTexture(L"/two/x.png"), 0);
    EXPECT_EQ(collection->OutputNames(), (std::vector<std::wstring>{L"x.png"}));
}

TEST_F(ResourceCollectionTest, MaterialTexturesAreWrittenOncePerBuild) {
    // Both pictures are named wood.jpg, so the second material's copy becomes wood1.jpg. The
    // counts are read before exporting, so the checks below show that the export added no entity,
    // definition or undo step.
    TexturedMaterial("Wood", "wood.jpg");
    TexturedMaterial("Oak", "wood.jpg");
    Eval("$steps = Sketchup.active_model._undo_steps.size");
    Eval("$definitions = Sketchup.active_model.definitions.count");
    const std::wstring first = Export("Wood");
    const std::wstring second = Export("Oak");
    EXPECT_EQ(first, ToWide((root / "temp" / "wood.jpg").string()));
    EXPECT_EQ(second, ToWide((root / "temp" / "wood1.jpg").string()));
    EXPECT_TRUE(fs::exists(ToNarrow(second)));
    // Writing a texture out only reads the model: nothing the user could undo into.
    EXPECT_EQ(Eval("Sketchup.active_model.materials['Wood'].get_attribute('Orvelle', 'mat_changed')"), Qtrue);
    EXPECT_EQ(Eval("Sketchup.active_model.entities.count"), INT2FIX(0));
    EXPECT_EQ(Eval("Sketchup.active_model.definitions.count - $definitions"), INT2FIX(0));
    EXPECT_EQ(Eval("Sketchup.active_model._undo_steps.size - $steps"), INT2FIX(0));

    // With the file removed, a repeat export answers the recorded path and does not write the file
    // again. The collection answers from its record rather than from the disk.
    fs::remove(ToNarrow(first));
    EXPECT_EQ(Export("Wood"), first);
    EXPECT_FALSE(fs::exists(ToNarrow(first))) << "not written a second time";

    // As the test expects, a .psd picture is written as .png, but the upper-case PAINT.PSD keeps
    // its name and extension.
    EXPECT_EQ(FileNameOf(Export(TexturedMaterial("Layered", "paint.psd"))), L"paint.png");
    EXPECT_EQ(FileNameOf(Export(TexturedMaterial("Shouting", "PAINT.PSD"))), L"PAINT.PSD");
}

TEST_F(ResourceCollectionTest, ExportCopiesBesideTheSceneAndPointsTheEngineThere) {
    ASSERT_TRUE(orvelle::testkit::StartEngine());
    // Two x.png files come from different folders, and a y.png is already in the scene's folder.
    // Each index is tied to the engine parameters that will be pointed at its output name.
    const fs::path scene = root / "scene";
    WriteFile(root / "one" / "x.png", "first");
    WriteFile(root / "two" / "x.png", "second");
    WriteFile(scene / "y.png", "already beside the scene");
    const int a = collection->AddTexture(ToWide((root / "one" / "x.png").string()));
    const int b = collection->AddTexture(ToWide((root / "two" / "x.png").string()));
    const int c = collection->AddTexture(ToWide((scene / "y.png").string()));
    collection->AddTextureReference(a, "/Textures/A/Filename");
    collection->AddTextureReference2(b, "/Textures/B/Filename", "/Textures/B/Enabled");
    collection->AddTextureReference(c, "/Textures/C/Filename");

    collection->CopyTextures(ToWide((scene / "scene.xml").string()), nullptr);
    EXPECT_FALSE(fs::exists(scene / "x.png")) << "nothing without a helper";

    CopyingHelper helper;
    orvelle::testkit::StartLog();
    // With a helper, the copies land beside scene.xml under their output names. y.png, whose
    // source already is its destination, is not copied.
    collection->CopyTextures(ToWide((scene / "scene.xml").string()), &helper);
    EXPECT_EQ(ReadFile(scene / "x.png"), "first");
    EXPECT_EQ(ReadFile(scene / "x1.png"), "second");
    EXPECT_EQ(helper.copied.size(), 2u) << "a file is never copied onto itself";
    EXPECT_EQ(ReadFile(scene / "y.png"), "already beside the scene");

    // The engine is given the bare output names, relative to the scene, in texture order.
    // AddTextureReference2 also sets its Enabled parameter to true.
    const std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
    const std::vector<std::string> expected = {
        "KSDK_SetStringParameter(\"/Textures/A/Filename\", \"x.png\")",
        "KSDK_SetStringParameter(\"/Textures/B/Filename\", \"x1.png\")",
        "KSDK_SetBooleanParameter(\"/Textures/B/Enabled\", true)",
        "KSDK_SetStringParameter(\"/Textures/C/Filename\", \"y.png\")",
    };
    EXPECT_EQ(calls, expected);
}

} // namespace

namespace {

TEST_F(ResourceCollectionTest, TheHelperSearchesTheComponentsFolderAndBesideTheModel) {
    FindingHelper withoutFolder;
    // SetUIHelper gives the helper root's Components folder as a search path only when that folder
    // exists.
    collection->SetUIHelper(&withoutFolder);
    EXPECT_TRUE(withoutFolder.searchPaths.empty()) << "a host without a Components folder adds none";

    fs::create_directories(root / "Components");
    FindingHelper helper;
    helper.knownName = L"lamp.ies";
    helper.knownPath = ToWide((root / "Components" / "lamp.ies").string());
    collection->SetUIHelper(&helper);
    EXPECT_EQ(helper.searchPaths, std::vector<std::wstring>{ToWide((root / "Components").string())});

    const std::string room = (root / "rooms" / "room.skp").string();
    // The active model's file path becomes the base the helper searches beside.
    Eval("Sketchup.active_model._path = '" + room + "'");
    // An empty name answers empty without asking the helper. A known name answers the helper's
    // path, and an unknown one comes back as it was given. A nil model asks with an empty base.
    // Each question offers a 1024-character buffer and asks for the search paths too.
    struct Case {
        const wchar_t* name;
        VALUE model;
        std::wstring expected;
        bool asked;
    } cases[] = {
        {L"", Eval("Sketchup.active_model"), L"", false},
        {L"lamp.ies", Eval("Sketchup.active_model"), helper.knownPath, true},
        {L"missing.ies", Eval("Sketchup.active_model"), L"missing.ies", true},
        {L"lamp.ies", Qnil, helper.knownPath, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.name));
        helper.questions.clear();
        EXPECT_EQ(collection->ResolveFile(c.name, c.model), c.expected);
        ASSERT_EQ(helper.questions.size(), c.asked ? 1u : 0u);
        if (!c.asked) continue;
        const FindingHelper::Question& asked = helper.questions.front();
        EXPECT_EQ(asked.name, c.name);
        EXPECT_EQ(asked.base, NIL_P(c.model) ? L"" : ToWide(room));
        EXPECT_EQ(asked.capacity, 1024);
        EXPECT_TRUE(asked.searchPaths);
    }
}

TEST_F(ResourceCollectionTest, ImagesAreWrittenOncePerBuildUnderTheirFileName) {
    // The .psd file holds PNG bytes, and the image is written as photo.png with those bytes
    // unchanged.
    const fs::path picture = root / "pictures" / "photo.psd";
    fs::create_directories(picture.parent_path());
    Eval("File.binwrite('" + picture.string() + "', Sketchup::ImageWriter.png(3, 2))");
    Eval("$image = Sketchup.active_model.entities.add_image('" + picture.string() + "', [0, 0, 0], 10)");
    const std::wstring temp = ToWide((root / "temp").string());

    const std::wstring written = collection->ExportTexture(Eval("$image"), temp);
    EXPECT_EQ(written, ToWide((root / "temp" / "photo.png").string()));
    EXPECT_EQ(ReadFile(ToNarrow(written)), ReadFile(picture));
    EXPECT_TRUE(collection->HasTexture(written));
    fs::remove(ToNarrow(written));
    // The overload with an output parameter answers the recorded path and writes nothing again.
    std::wstring again;
    collection->ExportTexture(again, Eval("$image"), temp);
    EXPECT_EQ(again, written);
    EXPECT_FALSE(fs::exists(ToNarrow(written))) << "not written a second time";

    // A material's texture of the same file name keeps its own key and name.
    TexturedMaterial("Photo", "photo.png");
    Eval(
        "$face = Sketchup.active_model.entities.add_face([0, 0, 0], [1, 0, 0], [1, 1, 0]); "
        "$face.material = Sketchup.active_model.materials['Photo']");
    // The face's texture is keyed by its material rather than by the image, so its photo.png is
    // output as photo1.png.
    std::wstring ofFace;
    collection->ExportTexture(ofFace, Eval("$face"), temp);
    EXPECT_EQ(FileNameOf(ofFace), L"photo1.png");
    Eval("$bare = Sketchup.active_model.entities.add_face([0, 0, 1], [1, 0, 1], [1, 1, 1])");
    // Prefilled so the check shows that the call clears its output when there is nothing to
    // export.
    std::wstring ofBare = L"stale";
    collection->ExportTexture(ofBare, Eval("$bare"), temp);
    EXPECT_EQ(ofBare, L"") << "a face without a textured material has no texture";
}

// Function-local and static so that the reporting lambda, which captures nothing, can reach it.
std::vector<std::string>& Reported() {
    static std::vector<std::string> lines;
    return lines;
}

// The log lines the extension reports while it lives.
class ReportRecorder {
public:
    // Installs the recorder and keeps the reporter it replaced. The lines are cleared so each
    // recorder sees only its own.
    ReportRecorder() : previous_(orvelle::SetUnboundReport([](const char* text) { Reported().push_back(text); })) {
        Reported().clear();
    }
    // Puts the replaced reporter back, so recorders nest and a test leaves reporting as it found
    // it.
    ~ReportRecorder() { orvelle::SetUnboundReport(previous_); }
    bool Contains(const std::string& text) const {
        for (const std::string& line : Reported())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    orvelle::UnboundReport previous_;
};

// A texture that cannot be written is told and left out: never written into
// the root folder for want of a temporary folder, never dropped in silence.
TEST_F(ResourceCollectionTest, TexturesThatCannotBeWrittenAreToldAndLeftOut) {
    // Three ways to fail: an empty folder, a folder that does not exist, and a folder where a
    // directory already has the texture's file name.
    TexturedMaterial("Wood", "wood.jpg");
    Eval("$material = Sketchup.active_model.materials['Wood']");
    auto exportInto = [&](const fs::path& folder) {
        return collection->ExportMaterialTexture(Eval("$material"), Eval("$material.texture"), ToWide(folder.string()));
    };
    struct Case {
        const char* name;
        fs::path folder;
        std::string told;
    };
    // A directory named wood.jpg, so writing the texture file there fails.
    fs::create_directories(root / "blocked" / "wood.jpg");
    for (const Case& c :
         {Case{"no folder", "", "there is no temporary folder"},
          Case{"missing folder", root / "gone", "the temporary folder " + (root / "gone").string() + " does not exist"},
          Case{"unwritable file", root / "blocked",
               "could not be written to " + (root / "blocked" / "wood.jpg").string()}}) {
        SCOPED_TRACE(c.name);
        ReportRecorder report;
        EXPECT_EQ(exportInto(c.folder), L"");
        EXPECT_TRUE(report.Contains("material \"Wood\"")) << "names what is left out";
        EXPECT_TRUE(report.Contains(c.told));
        // Sources staying empty shows that the failed texture was not registered.
        EXPECT_TRUE(collection->Sources().empty());
    }
    EXPECT_FALSE(fs::exists("/wood.jpg"));
    // The build tells the textures left out for want of a folder as one error, with why.
    using orvelle::iface::TextId;
    const orvelle::iface::ExtensionText leftOut{
        TextId::TexturesLeftOut,
        {{L"2", {}}, {{}, {{TextId::TemporaryFolderMissing, {{ToWide((root / "gone").string()), {}}}}}}}};
    EXPECT_EQ(collection->LeftOutReport(), leftOut);

    Eval("$image = Sketchup.active_model.entities.add_image('" + (root / "pictures/Wood/wood.jpg").string() +
         "', [0, 0, 0], 10)");
    ReportRecorder report;
    // An image export into an empty folder is reported the same way.
    EXPECT_EQ(collection->ExportTexture(Eval("$image"), L""), L"");
    EXPECT_TRUE(report.Contains("there is no temporary folder"));
}

// Names made where a file name counts UTF-16 units can take three bytes a
// character here: the written name is cut to what a file name holds, and stays unique.
TEST_F(ResourceCollectionTest, LongTextureNamesAreCutToAFileNameAndStayUnique) {
    // 200 copies of one CJK character at three UTF-8 bytes each, which makes 600 bytes before
    // cutting.
    std::wstring stem(200, L'\u6728');
    const std::wstring first = collection->GetUniqueTextureName(L"A", stem, L"png");
    const std::wstring second = collection->GetUniqueTextureName(L"B", stem, L"png");
    // 255 bytes bound a file name. The first name's bounds allow 82 or 83 whole characters (250 or
    // 253 bytes with .png), since 84 would need 256.
    EXPECT_LE(ToNarrow(first).size(), 255u);
    EXPECT_LE(ToNarrow(second).size(), 255u);
    EXPECT_GE(ToNarrow(first).size(), 250u) << "cut by whole characters, no more than needed";
    EXPECT_NE(first, second);
    EXPECT_EQ(first.substr(first.size() - 4), L".png");
    // The second name keeps its numbering suffix after the cut, so the two names stay different.
    EXPECT_EQ(second.substr(second.size() - 5), L"1.png");
}

} // namespace
