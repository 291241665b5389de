// The library tab and the library tools with the real extension on the sample
// room: a library installed from an archive made here, shown with its
// thumbnails, applied to a room material by a double click (which changes the
// engine material the room is exported with), its texture given to the
// modeller's material, and material files' attributes imported onto the room.
#include "AddOnInRoom.h"
#include "EmbeddedRuby.h"
#include "SampleRoom.h"

#include "Context.h"
#include "DataFolders.h"
#include "DialogAnswers.h"
#include "EventPump.h"
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "ILibrary.h"
#include "IRender.h"
#include "LibraryTools.h"
#include "OrvelleApp.h"
#include "PathsManager.h"
#include "ScreenSaver.h"
#include "ScrolledImageList.h"
#include "StartedContext.h"
#include "TemporaryFolder.h"
#include "ToolkitEnvironment.h"
#include "ZipFixtures.h"
#include "ovEvents.h"
#include "ovLibraryIconic.h"
#include "ovLibraryPage.h"
#include "UIHelper.h"
#include "rubyMaterial.h"
#include "theaLibrary.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mstream.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace orvelle::testkit;

namespace fs = std::filesystem;
using orvelle::testkit::Eval;
using namespace zip_fixtures;

namespace {

// Root of the plug-in folder from the build; the sample Metals library's XML under it is the base
// that the archives here are made from.
const fs::path kPlugins = ORVELLE_PLUGIN_DIR;

// The text a Ruby expression gives.
std::string RubyText(const std::string& expression) {
    // Wrapping the expression in parentheses and calling to_s turns any result, nil included, into
    // a Ruby string; the copy then uses the string's own length, so any embedded zero bytes are
    // kept.
    VALUE text = Eval("(" + expression + ").to_s");
    return std::string(RSTRING_PTR(text), static_cast<std::size_t>(RSTRING_LEN(text)));
}

// The per-user Materials folder that installed libraries are unpacked into; the install test
// checks that the previews file lands directly in a folder named after the library there.
fs::path InstallFolder() {
    return fs::path(DataFolders::UserDataFolder().ToStdString()) / "Materials";
}

// Clears the install folder before the toolkit starts, for every test in the process.
class RoomEnvironment : public ToolkitEnvironment {
public:
    // The removal has to come before ToolkitEnvironment::SetUp, because libraries found in the
    // install folder at start-up would otherwise be registered and change the library counts and
    // page numbers the tests expect.
    void SetUp() override {
        // Libraries installed by an earlier run would be scanned at the start.
        fs::remove_all(InstallFolder());
        ToolkitEnvironment::SetUp();
    }
};
const auto* toolkit = testing::AddGlobalTestEnvironment(new RoomEnvironment);

std::string Text(const fs::path& file) {
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

// Replaces every occurrence of from with to. The search resumes after the text just inserted, so a
// to that contains from is never rescanned: with from "a" and to "aa", "ab" becomes "aab" and the
// loop ends.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Two 48 x 48 thumbnails for three materials: the third stays blank.
std::string Previews() {
    // Packs a 32-bit value into four chars, lowest byte first.
    auto word = [](std::uint32_t v) {
        return std::string{char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
    };
    // The header string is followed by the image count (2) and the width and height (48, 48). Only
    // two images are written, although the .names file lists three materials.
    std::string bytes = "100K" + word(2) + word(48) + word(48);
    const unsigned char colours[2][3] = {{150, 160, 175}, {225, 200, 120}};
    for (const auto& colour : colours)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // A bright disc of squared radius under 200 around (18, 18): (30, 18) gives 144
                // and is lit, while (33, 18) gives 225 and is not.
                const bool lit = (x - 18) * (x - 18) + (y - 18) * (y - 18) < 200;
                // Outside the disc, each channel darkens with y. For the first colour's red, 150
                // stays 150 at y = 0 and becomes 150 * 49 / 96 = 76 at y = 47, in integer
                // arithmetic. A fourth byte of 0xff follows each pixel.
                for (int c = 0; c < 3; ++c) bytes += static_cast<char>(lit ? 255 : colour[c] * (96 - y) / 96);
                bytes += '\xff';
            }
    return bytes;
}

// Builds an 8 x 8 brown PNG whose red steps through 120, 130 and 140 across x. It is encoded in
// memory, and its bytes are copied out for use as the archive's texture file.
std::string PngBytes() {
    wxImage grain(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) grain.SetRGB(x, y, 120 + 10 * (x % 3), 80, 40);
    wxMemoryOutputStream out;
    grain.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// The sample metals as a library of their own, in a folder inside the archive,
// whose copper takes its colour from a picture beside the library.
// The glazes library under a name of its own: a case that shows an install installs one no other case has.
fs::path GlazesArchive(const fs::path& folder, const std::string& name = "Glazes") {
    // Renames the library inside the XML, so that an archive installed under another name
    // registers under that name.
    std::string xml =
        Replace(Text(kPlugins / "Materials" / "Metals" / "Metals.xml"), "Name=\"Metals\"", "Name=\"" + name + "\"");
    // Swaps the copper's constant diffuse colour for a bitmap texture that reads grain.png.
    // Replace only changes anything if the sample XML holds this element text exactly; the texture
    // checks further down depend on it.
    xml = Replace(
        xml,
        "<Object Name=\"Diffuse\" Kind=\"Slot\" Type=\"Slot\"><Object Name=\"Constant Texture\" Kind=\"Constant "
        "Texture\" Type=\"Texture\"><Parameter Name=\"Color\" Type=\"RGB\" Value=\"0.72 0.45 0.2\"/></Object>",
        "<Object Name=\"Diffuse\" Kind=\"Slot\" Type=\"Slot\"><Object Name=\"Bitmap Texture\" Kind=\"Bitmap "
        "Texture\" Type=\"Texture\"><Parameter Name=\"Filename\" Type=\"String\" Value=\"grain.png\"/></Object>");
    // Every entry sits under one folder named after the library, with previews and textures in
    // subfolders. The tests then expect grain.png and the previews file to be found directly in
    // the installed library's folder.
    const fs::path archive = folder / (name + ".2024.zip");
    const std::string in = name + "/";
    // The .names file gives one material per line. The first line of the .desc file is the
    // library's description, which is the text the tab shows.
    Write(archive,
          {Folder(in), File(in + name + ".xml", xml),
           File(in + name + ".names", "Polished Steel\nBrushed Aluminium\nCopper\n"),
           File(in + name + ".desc", "Glazes made for the library test.\nSteel\nAluminium\nCopper\n"),
           File(in + "previews/" + name + ".previews", Previews()), File(in + "textures/grain.png", PngBytes())});
    return archive;
}

// Each case opens the sample room, starts the add-on and a context on the active model, and shows
// an empty library tab in its own frame. Dialogs are answered from answers_, and library-applied
// events are counted in applied_.
class LibraryRoomTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(orvelle::testkit::StartEngine());
        orvelle::testkit::OpenSampleRoom();
        app_ = orvelle::testkit::AddOn("$library_owner", orvelle::testkit::Application::Kept);
        ASSERT_NE(app_, nullptr);
        // The context is created only after the add-on has loaded. The library it serves must
        // exist, because the whole fixture reads and installs through it.
        context_ = new StartedContext(app_, Eval("Sketchup.active_model"), 11, app_);
        ASSERT_NE(context_->GetLibrary(), nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "Library", wxPoint(20, 20), wxSize(420, 560));
        tab_ = new ovLibraryIconic(frame_);
        frame_->Show();
        // Counts each library-material application. The check also fails the case if such an event
        // comes from anything other than this tab.
        tab_->Bind(ovEVT_LIBRARY_MATERIAL_APPLIED, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetEventObject(), tab_);
            ++applied_;
        });
    }
    // The tab lets go of its material and context before the frame goes. The 20 turns of the loop
    // let the deferred destroy and any queued events run before the context is released.
    void TearDown() override {
        if (tab_) tab_->SetMaterial(nullptr, nullptr, nullptr);
        if (frame_) frame_->Destroy();
        Turns(20);
        context_.Release();
    }

    // Wraps the room's material of that name, looked up through Ruby, together with the context's
    // library and the add-on.
    reference_pointer<orvelle::ruby::rubyMaterial> Material(const std::string& name) {
        return reference_pointer<orvelle::ruby::rubyMaterial>(new orvelle::ruby::rubyMaterial(
            Eval("Sketchup.active_model.materials['" + name + "']"), context_->GetLibrary(), app_));
    }

    // Returns the Ruby inspect form of the attribute. Strings therefore come back quoted, as
    // "\"Copper\"", numbers and booleans come back bare, and a missing key comes back as nil.
    std::string Attribute(const std::string& material, const std::string& dict, const std::string& key) {
        return RubyText("Sketchup.active_model.materials['" + material + "'].get_attribute('" + dict + "', '" + key +
                        "').inspect");
    }

    // The Glazes library, installed once for the process (libraries are never unregistered).
    int Glazes() {
        // Libraries stay registered for the whole process, so once one case has installed Glazes,
        // later cases find it here by name instead of installing it again.
        orvelle::iface::ILibrary* library = context_->GetLibrary();
        for (int i = 0; i < library->GetLibraryCount(); ++i) {
            // A zero-filled buffer of 64 wide characters, so the name is terminated even if the
            // library writes nothing.
            wchar_t name[64] = {};
            library->GetLibraryName(i, name, 64);
            if (std::wstring(name) == L"Glazes") return i;
        }
        return Install("Glazes");
    }

    // Installs the glazes under the name, as the user's install does; the library's number.
    int Install(const std::string& name) {
        // Queues the OK answer for the message the install shows when it succeeds.
        answers_.Then(wxID_OK);
        const wxString archive(GlazesArchive(temp_.Path(), name).string());
        EXPECT_TRUE(InstallLibraryFile(frame_, archive, context_.get(), tab_));
        // Relies on the new library being registered last, so its index is the count minus one.
        return context_->GetLibrary()->GetLibraryCount() - 1;
    }

    // The engine calls of the builder writing the material into an engine model,
    // as a scene build does for each of the room's materials.
    static std::vector<std::string> BuildInEngine(orvelle::ruby::rubyMaterial* material) {
        // A fresh scene with a single model named Walnut. Only the engine calls made by Apply are
        // logged, and these are what the tests inspect.
        EXPECT_TRUE(orvelle::thea::Engine().NewScene("LibraryRoom"));
        const int model = orvelle::thea::Engine().AddModel("Walnut");
        orvelle::testkit::StartLog();
        material->Apply(model);
        return orvelle::testkit::LoggedCalls();
    }

    static int CopiedAppearances(const std::vector<std::string>& calls) {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
            // rfind with start 0 only matches at the start of the string, so this counts the calls
            // whose text begins with the copy-appearance name.
            return call.rfind("KSDK_CopyAppearance(", 0) == 0;
        }));
    }

    // Selects the thumbnail first, then sends a synthetic left double click straight to the
    // canvas's handler, as a user's double click on the selected cell would.
    void DoubleClick(ovLibraryPage* page, int thumbnail) {
        page->GetThumbnails()->SetSelection(thumbnail);
        wxWindow* canvas = page->GetThumbnails()->GetCanvas();
        wxMouseEvent click(wxEVT_LEFT_DCLICK);
        click.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(click);
    }

    // Declared first, so it is destroyed after every other member of the fixture.
    orvelle::testkit::TemporaryFolder temp_{"ov_library_room"};
    orvelle::OrvelleApp* app_ = nullptr;
    reference_pointer<StartedContext> context_;
    wxFrame* frame_ = nullptr;
    ovLibraryIconic* tab_ = nullptr;
    // Scripted replies for the dialogs the code opens. asked records the title and message of each
    // dialog shown.
    DialogAnswers answers_;
    int applied_ = 0;
};

TEST_F(LibraryRoomTest, AnInstalledLibraryMaterialDoubleClickedBecomesTheRoomsMaterial) {
    reference_pointer<orvelle::ruby::rubyMaterial> walnut = Material("Walnut");
    tab_->SetMaterial(walnut.get(), nullptr, context_.get());
    orvelle::iface::ILibrary* library = context_->GetLibrary();
    const int before = library->GetLibraryCount();
    EXPECT_EQ(tab_->GetNotebook()->GetPageCount(), static_cast<size_t>(before));
    EXPECT_EQ(tab_->GetNameText(), "<None Selected>");

    // Kilns: the glazes under a name no other case installs, so the install is this case's whatever ran before.
    const int glazes = Install("Kilns");
    // The new library's index must also be the index of its new notebook page, because the page
    // checks below use the one number for both.
    ASSERT_EQ(glazes, before) << "the installed library is registered last";
    ASSERT_EQ(answers_.asked.size(), 1u);
    EXPECT_EQ(answers_.asked[0].title, "Library Installed...");
    EXPECT_TRUE(fs::exists(InstallFolder() / "Kilns" / "Kilns.previews")) << "flat, in the per-user folder";
    ASSERT_EQ(tab_->GetNotebook()->GetPageCount(), static_cast<size_t>(before + 1));
    EXPECT_EQ(tab_->GetNotebook()->GetPageText(static_cast<size_t>(glazes)), "Kilns");

    tab_->GetNotebook()->SetSelection(static_cast<size_t>(glazes));
    ovLibraryPage* page = tab_->GetPage(static_cast<size_t>(glazes));
    EXPECT_EQ(tab_->GetDescriptionText(), "Glazes made for the library test.");
    ASSERT_EQ(page->GetThumbnails()->GetCount(), 3);

    // The third material has no image in the previews file: its thumbnail is blank.
    const wxImage drawn = DrawWindow(page->GetThumbnails()->GetCanvas());
    const wxSize cell = page->GetThumbnails()->GetCellSize();
    ASSERT_GE(page->GetThumbnails()->GetGridSize().x, 3) << "one row of three";
    // Reads the drawn pixel 30 across and 30 down from the left edge of cell i. For i = 2 it is at
    // x = 2 * cell.x + 30, in the single row the grid-size check demands.
    auto centre = [&](int i) {
        return wxColour(drawn.GetRed(cell.x * i + 30, 30), drawn.GetGreen(cell.x * i + 30, 30),
                        drawn.GetBlue(cell.x * i + 30, 30));
    };
    EXPECT_NE(centre(0), centre(2));
    EXPECT_NE(centre(1), centre(2));
    EXPECT_EQ(centre(2), *wxBLACK);

    // Before the double click, building Walnut copies no appearance from elsewhere.
    EXPECT_EQ(CopiedAppearances(BuildInEngine(walnut.get())), 0) << "walnut is a material of its own";
    DoubleClick(page, 2);
    EXPECT_EQ(applied_, 1);
    EXPECT_EQ(tab_->GetNameText(), "Copper");
    // After the double click, the material's type is -1, the value a library material carries
    // here.
    EXPECT_EQ(walnut->GetType(), -1);
    // Starting both at -2 makes a value the call never wrote show up as a mismatch.
    int lib = -2, mat = -2;
    walnut->GetLibraryMaterial(&lib, &mat);
    EXPECT_EQ(lib, glazes);
    EXPECT_EQ(mat, 2);
    EXPECT_EQ(Attribute("Walnut", "KT_mat", "lib"), "\"Kilns\"");
    EXPECT_EQ(Attribute("Walnut", "KT_mat", "lib_mat"), "\"Copper\"");
    // Applying the library material and taking its texture are recorded as two separate undo
    // steps, in this order.
    const std::string steps = RubyText("Host.undo_steps.last(2).inspect");
    EXPECT_EQ(steps, "[\"(ov) Library Material\", \"(ov) Texture from Library\"]");
    // The modeller's material takes the library material's picture.
    EXPECT_EQ(RubyText("File.basename(Sketchup.active_model.materials['Walnut']"
                       ".texture.filename)"),
              "grain.png");

    // After the double click, the same build copies exactly one appearance, the library's copper.
    EXPECT_EQ(CopiedAppearances(BuildInEngine(walnut.get())), 1) << "the engine takes the library's copper";
    SaveScreen(frame_, "material_library_page");
}

// The archive here keeps its files at the top level, and the names and description carry &, <, >
// and quotes, which must come back unchanged.
TEST_F(LibraryRoomTest, ALibraryMaterialsNameAndDescriptionAreShownAsWritten) {
    const fs::path archive = temp_.Path() / "Tiles.zip";
    Write(archive, {File("Tiles.xml", Replace(Text(kPlugins / "Materials" / "Metals" / "Metals.xml"), "Name=\"Metals\"",
                                              "Name=\"Tiles\"")),
                    File("Tiles.names", "Oak & Pine <\"Aged\">\nSlate\nClay\n"),
                    File("Tiles.desc", "Tiles & Grout\nOak\nSlate\nClay\n")});
    answers_.Then(wxID_OK);
    ASSERT_TRUE(InstallLibraryFile(frame_, wxString(archive.string()), context_.get(), tab_));
    reference_pointer<orvelle::ruby::rubyMaterial> walnut = Material("Walnut");
    // Points Walnut at the first material of the newest library directly, without a double click.
    walnut->SetLibraryMaterial(context_->GetLibrary()->GetLibraryCount() - 1, 0);
    tab_->SetMaterial(walnut.get(), nullptr, context_.get());
    EXPECT_EQ(tab_->GetNameText(), "Oak & Pine <\"Aged\">");
    EXPECT_EQ(tab_->GetDescriptionText(), "Tiles & Grout");
}

TEST_F(LibraryRoomTest, AMaterialUsingALibraryMaterialShowsItsPageAndThumbnailAndOtherTabsReadOnce) {
    // Material 1 of Glazes is the second line of the .names file.
    const int glazes = Glazes();
    reference_pointer<orvelle::ruby::rubyMaterial> steel = Material("Steel");
    steel->SetType(-1);
    steel->SetLibraryMaterial(glazes, 1);
    tab_->SetMaterial(steel.get(), nullptr, context_.get());
    EXPECT_EQ(tab_->GetNameText(), "Brushed Aluminium");
    EXPECT_EQ(tab_->GetNotebook()->GetSelection(), glazes);
    ovLibraryPage* page = tab_->GetPage(static_cast<size_t>(glazes));
    EXPECT_EQ(page->GetThumbnails()->GetSelection(), 1);
    EXPECT_EQ(tab_->GetDescriptionText(), "Glazes made for the library test.");

    // Another tab: its description, and its icons, read once, from the sample metals' previews file.
    ovLibraryPage* metals = tab_->GetPage(0);
    // A page loads its icons only once it is selected.
    EXPECT_FALSE(metals->AreIconsLoaded());
    tab_->GetNotebook()->SetSelection(0);
    EXPECT_TRUE(metals->AreIconsLoaded());
    EXPECT_EQ(metals->GetThumbnails()->GetCount(), 3);
    EXPECT_EQ(tab_->GetDescriptionText(), "Polished and brushed metals.");
    EXPECT_EQ(page->GetThumbnails()->GetSelection(), 1) << "the pages keep their selection";
    SaveScreen(frame_, "material_library_sample_metals");

    // A material without library material changes neither the tab nor a selection.
    reference_pointer<orvelle::ruby::rubyMaterial> plaster = Material("Plaster");
    tab_->SetMaterial(plaster.get(), nullptr, context_.get());
    EXPECT_EQ(tab_->GetNameText(), "<None Selected>");
    // The notebook stays on the page selected just before, because a material without a library
    // material leaves the selection alone.
    EXPECT_EQ(tab_->GetNotebook()->GetSelection(), 0);
    EXPECT_EQ(page->GetThumbnails()->GetSelection(), 1);

    // Indices naming a library this process does not have are shown as none.
    steel->SetLibraryMaterial(99, 0);
    tab_->SetMaterial(steel.get(), nullptr, context_.get());
    EXPECT_EQ(tab_->GetNameText(), "<None Selected>");
}

TEST_F(LibraryRoomTest, TheContextMenuOffersTheMaterialsTexturesForTheModellersMaterial) {
    const int glazes = Glazes();
    reference_pointer<orvelle::ruby::rubyMaterial> plaster = Material("Plaster");
    tab_->SetMaterial(plaster.get(), nullptr, context_.get());
    tab_->GetNotebook()->SetSelection(static_cast<size_t>(glazes));
    ovLibraryPage* page = tab_->GetPage(static_cast<size_t>(glazes));
    // With no thumbnail selected, no menu is built.
    EXPECT_EQ(page->PrepareContextMenu(), nullptr) << "nothing selected";

    page->GetThumbnails()->SetSelection(0);
    wxMenu* menu = page->PrepareContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuItemCount(), 2u);
    EXPECT_FALSE(page->GetTextureItem()->IsEnabled()) << "the steel has no picture";

    // Material 2 is the copper, the only one whose XML names a picture.
    page->GetThumbnails()->SetSelection(2);
    menu = page->PrepareContextMenu();
    EXPECT_EQ(menu->GetMenuItemCount(), 2u) << "the texture entry is made anew";
    ASSERT_TRUE(page->GetTextureItem()->IsEnabled());
    wxMenu* files = page->GetTextureItem()->GetSubMenu();
    ASSERT_EQ(files->GetMenuItemCount(), 1u);
    wxMenuItem* file = files->FindItemByPosition(0);
    // The menu entry shows the texture's full path in the installed library's folder.
    EXPECT_EQ(file->GetItemLabelText(), wxString((InstallFolder() / "Glazes" / "grain.png").string()));

    // Choosing the file through a menu event sent to the page's handler applies only the texture:
    // the type stays 0 and a single undo step is added.
    wxCommandEvent chosen(wxEVT_MENU, file->GetId());
    page->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(plaster->GetType(), 0) << "only the texture was taken";
    EXPECT_EQ(RubyText("Host.undo_steps.last.inspect"), "\"(ov) Texture from Library\"");
    EXPECT_EQ(RubyText("File.basename(Sketchup.active_model.materials['Plaster']"
                       ".texture.filename)"),
              "grain.png");

    // The apply entry then makes Plaster a library material and raises one applied event.
    wxCommandEvent apply(wxEVT_MENU, page->GetApplyItem()->GetId());
    page->GetEventHandler()->ProcessEvent(apply);
    EXPECT_EQ(plaster->GetType(), -1);
    EXPECT_EQ(applied_, 1);
}

TEST_F(LibraryRoomTest, AnArchiveThatCannotBeInstalledSaysSoAndChangesNoPage) {
    reference_pointer<orvelle::ruby::rubyMaterial> walnut = Material("Walnut");
    tab_->SetMaterial(walnut.get(), nullptr, context_.get());
    const size_t pages = tab_->GetNotebook()->GetPageCount();
    // The file is not a zip at all, so the install has to fail before anything is unpacked.
    const fs::path broken = temp_ / "Broken.zip";
    WriteBytes(broken, "not an archive");
    answers_.Then(wxID_OK);
    EXPECT_FALSE(InstallLibraryFile(frame_, wxString(broken.string()), context_.get(), tab_));
    ASSERT_EQ(answers_.asked.size(), 1u);
    EXPECT_EQ(answers_.asked[0].title, "Install Failed...");
    // The message names the archive's path, followed by the reason.
    EXPECT_EQ(answers_.asked[0].message, "An error occurred attempting to install the specified library.\n" +
                                             wxString(broken.string()) + "\nit is not a readable zip archive");
    EXPECT_EQ(tab_->GetNotebook()->GetPageCount(), pages);
    EXPECT_FALSE(fs::exists(InstallFolder() / "Broken"));
}

// An XML document whose root declares the mat and n0 prefixes that the element helpers use. The
// root name can be changed, to test a document under another root.
std::string Document(const std::string& materials, const std::string& root = "materialDocument") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + " xmlns:mat=\"urn:m\" xmlns:n0=\"urn:n\">" +
           materials + "</" + root + ">";
}

// One material with a single attribute dictionary holding the given attribute elements.
std::string MaterialElement(const std::string& name, const std::string& dict, const std::string& attributes) {
    return "<mat:material name=\"" + name + "\"><n0:AttributeDictionaries><n0:AttributeDictionary name=\"" + dict +
           "\">" + attributes + "</n0:AttributeDictionary></n0:AttributeDictionaries></mat:material>";
}

// One attribute element; its type and value are written as given, without escaping.
std::string Attr(const std::string& key, const std::string& type, const std::string& value) {
    return "<n0:Attribute key=\"" + key + "\" type=\"" + type + "\">" + value + "</n0:Attribute>";
}

TEST_F(LibraryRoomTest, MaterialFilesOfAFolderGiveTheRoomsMaterialsTheirAttributes) {
    // The room gets a material named Oak & Pine, for oak.skm's doubly encoded name to match.
    Eval("Sketchup.active_model.materials.add('Oak & Pine')");
    const fs::path folder = temp_ / "skm";
    // Within Walnut's attributes, the note value &amp;lt;b&amp;gt;grain &amp;amp; knots reads as
    // &lt;b&gt;grain &amp; knots after XML parsing, and as <b>grain & knots after a second
    // decoding, as the check below expects. The other, empty-key, bad, nan and blank attributes
    // are expected to add nothing.
    Write(folder / "walnut.skm",
          {File("document.xml",
                Document(MaterialElement("Walnut", "KT_mat",
                                         Attr("type", "4", "3") + Attr("ior", "6", "1.25") + Attr("lock", "7", "1") +
                                             Attr("smooth", "7", "true") +
                                             Attr("note", "10", "&amp;lt;b&amp;gt;grain &amp;amp; knots") +
                                             Attr("other", "12", "x") + Attr("", "4", "5") + Attr("bad", "abc", "5") +
                                             Attr("nan", "4", "x") + Attr("blank", "10", ""))))});
    // The document in a folder of the archive, a name decoded twice.
    Write(folder / "oak.skm", {File("texture.png", "png"),
                               File("materials/document.xml",
                                    Document(MaterialElement("Oak &amp;amp; Pine", "Mine", Attr("k", "10", "v"))))});
    // A material the room does not have.
    Write(folder / "absent.skm",
          {File("document.xml", Document(MaterialElement("Nowhere", "Mine", Attr("k", "10", "v"))))});
    // The same element under a root other than materialDocument.
    Write(folder / "other_root.skm",
          {File("document.xml", Document(MaterialElement("Walnut", "Mine", Attr("x", "10", "v")), "other"))});
    // A document.xml whose entry claims 32 << 20 bytes, that is 33554432.
    Write(folder / "huge.skm", {Claiming("document.xml", Document(""), 32 << 20)});
    // A .skm file that is not an archive.
    WriteBytes(folder / "broken.skm", "not a zip");
    // A valid archive, but its name does not end in .skm.
    Write(folder / "notes.txt",
          {File("document.xml", Document(MaterialElement("Walnut", "Mine", Attr("t", "10", "v"))))});
    // An archive one folder deeper than the chosen folder. Its d key staying nil shows that
    // subfolders are not searched.
    Write(folder / "sub" / "deeper.skm",
          {File("document.xml", Document(MaterialElement("Walnut", "Mine", Attr("d", "10", "v"))))});

    // Every material's dictionaries and keys, to see what the import added.
    Eval(
        "$keys = -> { Sketchup.active_model.materials.to_h { |m| "
        "[m.name, (m.attribute_dictionaries || []).to_h { |d| [d.name, d.keys] }] } }; $before = $keys.call");
    answers_.Then(wxID_OK);
    // The call returns the count of imported materials, 3 here, which is also the number the
    // message reports.
    EXPECT_EQ(ImportMaterialAttributesFrom(frame_, wxString(folder.string()), context_.get()), 3);
    // Looking the materials up wrote nothing of its own: only what the files hold.
    EXPECT_EQ(RubyText("$keys.call.to_h { |n, ds| [n, ds.to_h { |d, k| [d, k - ($before.dig(n, d) || [])] }"
                       ".reject { |_, k| k.empty? }] }.reject { |_, ds| ds.empty? }.inspect"),
              R"({"Walnut"=>{"KT_mat"=>["type", "ior", "lock", "smooth", "note"]}, "Oak & Pine"=>{"Mine"=>["k"]}})");
    ASSERT_EQ(answers_.asked.size(), 1u);
    EXPECT_EQ(answers_.asked[0].title, "SketchUp attributes imported...");
    EXPECT_EQ(answers_.asked[0].message, "3 materials imported.");
    EXPECT_EQ(RubyText("Host.undo_steps.last.inspect"), "\"(ov) Import SketchUp Material Attributes\"");

    EXPECT_EQ(Attribute("Walnut", "KT_mat", "type"), "3");
    EXPECT_EQ(Attribute("Walnut", "KT_mat", "ior"), "1.25");
    EXPECT_EQ(Attribute("Walnut", "KT_mat", "lock"), "true");
    EXPECT_EQ(Attribute("Walnut", "KT_mat", "smooth"), "false") << "only \"1\" is true";
    EXPECT_EQ(Attribute("Walnut", "KT_mat", "note"), "\"<b>grain & knots\"");
    for (const char* skipped : {"other", "bad", "nan", "blank"})
        EXPECT_EQ(Attribute("Walnut", "KT_mat", skipped), "nil") << skipped;
    EXPECT_EQ(Attribute("Oak & Pine", "Mine", "k"), "\"v\"");
    for (const char* elsewhere : {"x", "t", "d"}) EXPECT_EQ(Attribute("Walnut", "Mine", elsewhere), "nil") << elsewhere;
}

TEST_F(LibraryRoomTest, AFolderQuestionCancelledImportsNothing) {
    const std::string steps = RubyText("Host.undo_steps.inspect");
    // The first dialog, the question asking for the folder, is cancelled.
    answers_.Then([](wxDialog*) { return wxID_CANCEL; });
    ImportMaterialAttributes(frame_, context_.get());
    EXPECT_EQ(answers_.asked.size(), 1u) << "no message after a cancel";
    // Comparing the whole undo list shows that the cancel recorded no step at all.
    EXPECT_EQ(RubyText("Host.undo_steps.inspect"), steps) << "no undo step either";
}

} // namespace
