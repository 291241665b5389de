// The light editor's pages, each hosted in a plain frame and driven as a user
// would: what loading writes back, what each edit writes under which undo
// label, the projector's aspect lock and image fit, the IES notices and the
// environment's controls by sky type.

#include "CategoryFilePicker.h"
#include "EditorColours.h"
#include "DialogAnswers.h"
#include "EditEnd.h"
#include "EventPump.h"
#include "HostilePictures.h"
#include "ExpandedComboBox.h"
#include "LightBase.h"
#include "LightFakes.h"
#include "PathsManager.h"
#include "PictureFile.h"
#include "Spinner.h"
#include "TestWait.h"
#include "ToolkitEnvironment.h"
#include "UserInput.h"
#include "ovBackground.h"
#include "ovLightIES.h"
#include "ovLightProjector.h"
#include "ovLightSpot.h"
#include "ovLightStandard.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/frame.h>
#include <wx/quantize.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <random>

using namespace light_fakes;
using namespace orvelle::testkit;

static auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment({.folder = "ov_light_editor", .paths = true}));

namespace {

template <class Page>
class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Page", wxDefaultPosition, wxSize(500, 400));
        page = new Page(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "page");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
    }
    void TearDown() override {
        frame->Destroy();
        PumpEvents();
        EXPECT_TRUE(files.AllUsed());
    }
    FakeLight* NewLight(FakeLight::Kind kind, const std::wstring& name = L"Lamp") {
        held = new FakeLight(context.log, kind, name);
        return held.get();
    }
    // Everything logged since the last call.
    // The notice without the line breaks of its wrapping.
    wxString Notice() const {
        wxString notice = page->GetNotice()->GetLabel();
        notice.Replace("\n", " ");
        return notice;
    }
    Log Taken() {
        Log taken;
        taken.swap(context.log);
        return taken;
    }
    wxString File(const wxString& name) const { return wxString(TestFolder()) + "/" + name; }

    wxFrame* frame = nullptr;
    Page* page = nullptr;
    LightModel model;
    orvelle::testkit::RecordingContext& context = model.context;
    reference_pointer<FakeLight> held;
    DialogAnswers files;
};

// A picture file of that size.
void WritePicture(const wxString& path, int width, int height) {
    wxImage picture(width, height);
    ASSERT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
}

void WriteText(const wxString& path, const char* text) {
    std::ofstream(path.utf8_string()) << text;
}

using StandardPageTest = PageTest<ovLightStandard>;
using SpotPageTest = PageTest<ovLightSpot>;
using ProjectorPageTest = PageTest<ovLightProjector>;
using IESPageTest = PageTest<ovLightIES>;
using BackgroundPageTest = PageTest<ovBackground>;

} // namespace

TEST_F(StandardPageTest, LoadingShowsTheLightAndWritesBackTheNameAndChangedNumbers) {
    FakeLight* lamp = NewLight(FakeLight::kPoint);
    lamp->radius = 2.5f;
    lamp->multiplier = 0.0f; // what the fresh spinner shows: nothing written
    lamp->attenuation = 1;
    lamp->red = 0.5f;
    lamp->green = 1.5f; // shown through the low eight bits of 382
    lamp->blue = -0.1f;
    page->SetLight(lamp, &context);
    EXPECT_EQ(page->GetNameLabel()->GetLabel(), "Point Light Name:");
    EXPECT_EQ(page->GetNameField()->GetValue(), "Lamp");
    EXPECT_EQ(page->GetColourPicker()->GetColour(), wxColour(127, 382 & 0xff, (-25) & 0xff));
    EXPECT_EQ(page->GetAttenuationList()->GetSelection(), 1);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Light Name", "SetName Lamp", "commit", "start (ov) Change Light Radius",
                            "SetRadius 2.5", "commit"}));

    page->SetLight(lamp, &context);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Light Name", "SetName Lamp", "commit"})) << "equal values stay";
    lamp->radius = -2.0f;
    page->SetLight(lamp, &context);
    EXPECT_EQ(page->GetRadiusSpinner()->GetValue(), 0.0f);
    EXPECT_EQ(lamp->radius, 0.0f) << "written back clamped";

    page->SetLight(nullptr, &context);
    EXPECT_EQ(page->GetNameField()->GetValue(), "Lamp") << "the controls keep what they show";
}

TEST_F(StandardPageTest, EachEditIsWrittenAtOnceAsItsOwnUndoStep) {
    FakeLight* lamp = NewLight(FakeLight::kPoint);
    page->SetLight(lamp, &context);
    Taken();
    struct Case {
        const char* what;
        std::function<void()> edit;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"typing",
         [&] {
             TypeKeys(page->GetNameField(), "Lamps");
             PressEnter(page->GetNameField());
         },
         {"start (ov) Change Light Name", "SetName Lamps", "commit"}},
        {"colour",
         [&] { Pick(page->GetColourPicker(), wxColour(128, 64, 255)); },
         {"start (ov) Change Light Color", Entry("SetColor", 128 / 255.0f, 64 / 255.0f, 1.0f), "commit"}},
        {"enabled",
         [&] { Tick(page->GetEnabledBox(), false); },
         {"start (ov) Change Light Enable", "SetEnabled Lamps 0", "commit"}},
        {"shadow",
         [&] { Tick(page->GetShadowBox(), false); },
         {"start (ov) Change Light Shadow", "SetShadow 0", "commit"}},
        {"soft shadow",
         [&] { Tick(page->GetSoftShadowBox(), true); },
         {"start (ov) Change Light Soft Shadow", "SetSoftShadow 1", "commit"}},
        {"radius",
         [&] { page->GetRadiusSpinner()->SetValue(4.0f); },
         {"start (ov) Change Light Radius", "SetRadius 4", "commit"}},
        {"strength",
         [&] { page->GetStrengthSpinner()->SetValue(250.0f); },
         {"start (ov) Change Light Multiplier", "SetMultiplier 250", "commit"}},
        {"attenuation",
         [&] { Choose(page->GetAttenuationList(), 0); },
         {"start (ov) Change Light Attenuation", "SetAttenuation 0", "commit"}},
    };
    for (const Case& c : cases) {
        c.edit();
        EXPECT_EQ(Taken(), c.expected) << c.what;
    }
    page->SetLight(lamp, &context);
    EXPECT_EQ(page->GetColourPicker()->GetColour(), wxColour(128, 64, 255)) << "the picked colour comes back";
}

// A name is written once its typing ends, whole, also when it is empty; a page
// that goes first takes nothing along.
TEST_F(StandardPageTest, ATypedNameIsWrittenOnceWhenItsTypingEnds) {
    FakeLight* lamp = NewLight(FakeLight::kPoint);
    page->SetLight(lamp, &context);
    Taken();
    TypeKeys(page->GetNameField(), "Desk lamp");
    EXPECT_TRUE(Taken().empty()) << "not while the typing goes on";
    EXPECT_TRUE(TurnUntil([&] { return context.log.size() >= 3; }, WaitLimit())) << "taken once the keys rest";
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Light Name", "SetName Desk lamp", "commit"}));

    page->GetNameField()->Clear();
    LeaveField(page->GetNameField());
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Light Name", Entry("SetName", ""), "commit"}));
    EXPECT_EQ(lamp->name, L"");

    TypeKeys(page->GetNameField(), "Gone");
    page->Destroy();
    TurnFor(std::chrono::milliseconds(EditEnd::PauseMs + 300));
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(lamp->name, L"");
}

TEST(EditorColours, EveryByteComesBackFromTheModelUnchanged) {
    for (int byte = 0; byte < 256; ++byte) {
        float red = 0, green = 0, blue = 0;
        ChannelsFromColour(wxColour(byte, 255 - byte, byte / 2), red, green, blue);
        EXPECT_EQ(ColourFromChannels(red, green, blue), wxColour(byte, 255 - byte, byte / 2)) << byte;
    }
    EXPECT_EQ(ColourFromChannels(std::nanf(""), INFINITY, 1e30f), wxColour(0, 0, 0)) << "no number shows black";
}

TEST_F(SpotPageTest, LoadingWritesDifferingAnglesBackAndEditsEachAngle) {
    FakeLight* cone = NewLight(FakeLight::kSpot);
    page->SetLight(cone, &context);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Light FallOff", "SetFalloff 45", "commit",
                            "start (ov) Change Light HotSpot", "SetHotspot 30", "commit"}));
    page->SetLight(cone, &context);
    EXPECT_TRUE(Taken().empty());

    page->GetFalloffSpinner()->SetValue(60.0f);
    page->GetHotspotSpinner()->SetValue(70.0f);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Light FallOff", "SetFalloff 60", "commit",
                            "start (ov) Change Light HotSpot", "SetHotspot 70", "commit"}))
        << "no relation between the angles is imposed";

    page->SetLight(NewLight(FakeLight::kPoint), &context);
    EXPECT_EQ(page->GetFalloffSpinner()->GetValue(), 0.0f);
    EXPECT_EQ(page->GetHotspotSpinner()->GetValue(), 0.0f);
    page->GetFalloffSpinner()->SetValue(10.0f);
    EXPECT_TRUE(Taken().empty()) << "a point light has no cone";
}

TEST_F(ProjectorPageTest, TheAspectLockKeepsTheRatioInTheSameStep) {
    FakeLight* projector = NewLight(FakeLight::kProjector);
    projector->projWidth = 4.0f;
    projector->projHeight = 2.0f;
    page->SetLight(projector, &context);
    EXPECT_TRUE(Taken().empty()) << "loading writes nothing";
    EXPECT_FLOAT_EQ(page->GetAspectRatio(), 2.0f);
    EXPECT_TRUE(page->IsAspectLocked());

    page->GetWidthSpinner()->SetValue(6.0f);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Projector Width", "SetProjWidth 6", "SetProjHeight 3", "commit"}));
    EXPECT_EQ(page->GetHeightSpinner()->GetValue(), 3.0f);
    page->GetHeightSpinner()->SetValue(1.0f);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Projector Height", "SetProjHeight 1", "SetProjWidth 2", "commit"}));

    Click(page->GetLockButton());
    EXPECT_FALSE(page->IsAspectLocked());
    page->GetWidthSpinner()->SetValue(5.0f);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Projector Width", "SetProjWidth 5", "commit"})) << "unlocked";

    // Locked again at height 0: no ratio, so width edits leave the height.
    page->GetHeightSpinner()->SetValue(0.0f);
    Click(page->GetLockButton());
    EXPECT_TRUE(page->IsAspectLocked());
    EXPECT_EQ(page->GetAspectRatio(), 0.0f);
    Taken();
    page->GetWidthSpinner()->SetValue(7.0f);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Projector Width", "SetProjWidth 7", "commit"}));
}

TEST_F(ProjectorPageTest, AnImageFitsTheRectangleToItsProportionsOrLeavesItWhenUnreadable) {
    WritePicture(File("wide.png"), 800, 400);
    WritePicture(File("tall.png"), 400, 800);
    WriteText(File("broken.png"), "not a picture");
    struct Case {
        const char* file;
        float width, height, ratio;
    } cases[] = {
        {"wide.png", 3.0f, 1.5f, 2.0f},
        {"tall.png", 1.5f, 3.0f, 0.5f},
        {"broken.png", 3.0f, 3.0f, 0.0f},
        {"missing.png", 3.0f, 3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FakeLight* projector = NewLight(FakeLight::kProjector);
        page->SetLight(projector, &context);
        page->FitToImage(File(c.file));
        EXPECT_FLOAT_EQ(projector->projWidth, c.width);
        EXPECT_FLOAT_EQ(projector->projHeight, c.height);
        EXPECT_FLOAT_EQ(page->GetWidthSpinner()->GetValue(), c.width);
        EXPECT_FLOAT_EQ(page->GetHeightSpinner()->GetValue(), c.height);
        EXPECT_FLOAT_EQ(page->GetAspectRatio(), c.ratio);
    }
    int width = 0, height = 0;
    EXPECT_TRUE(ovLightProjector::ReadImageSize(File("wide.png"), width, height));
    EXPECT_EQ(wxSize(width, height), wxSize(800, 400));
    EXPECT_FALSE(ovLightProjector::ReadImageSize(File("broken.png"), width, height));
}

// A picture at the pixel bound is measured from its header: decoding it took up to
// 0.8 GB and half a minute. Here the header is all there is, so only a reading that
// leaves the pixels alone measures it.
// On a frame with a status line, a typed path naming no picture is told there until a picture is taken, typed or
// browsed to: the line says again what it said before; a path refused after another keeps it told.
TEST_F(ProjectorPageTest, ARefusedPathIsToldUntilAPictureIsTaken) {
    frame->CreateStatusBar();
    frame->SetStatusText("Ready");
    WritePicture(File("slide.png"), 4, 2);
    WriteText(File("notes.txt"), "no picture here");
    page->SetLight(NewLight(FakeLight::kProjector), &context);
    struct Step {
        const char* what;
        std::function<void()> act;
        wxString told; // the status line ends so
    } steps[] = {
        {"a path naming no file", [&] { Type(page->GetImageField(), File("nothing.png")); }, "/nothing.png."},
        {"then a file that is no picture", [&] { Type(page->GetImageField(), File("notes.txt")); },
         "/notes.txt is no picture."},
        {"then a picture typed", [&] { Type(page->GetImageField(), File("slide.png")); }, "Ready"},
        {"a path naming no file again", [&] { Type(page->GetImageField(), File("nothing.png")); }, "/nothing.png."},
        {"then a picture browsed to",
         [&] {
             files.Path(File("slide.png"));
             Click(page->GetTextureButton());
         },
         "Ready"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const wxString shown = frame->GetStatusBar()->GetStatusText(0);
        EXPECT_TRUE(shown.EndsWith(step.told)) << shown;
    }
    EXPECT_TRUE(files.Messages().empty()) << "told on the status line, in no box";
}

TEST_F(ProjectorPageTest, APictureIsMeasuredFromItsHeaderWithoutDecodingItsPixels) {
    std::string bound("\x89PNG\r\n\x1a\n\0\0\0\x0DIHDR\0\0\x40\0\0\0\x20\0\x01\x03\0\0\0", 29);
    bound.resize(9 * 1024, '\0');
    std::ofstream(File("bound.png").utf8_string(), std::ios::binary) << bound;
    int width = 0, height = 0;
    ASSERT_TRUE(ovLightProjector::ReadImageSize(File("bound.png"), width, height));
    EXPECT_EQ(wxSize(width, height), wxSize(16384, 8192));
    FakeLight* projector = NewLight(FakeLight::kProjector);
    page->SetLight(projector, &context);
    page->FitToImage(File("bound.png"));
    EXPECT_FLOAT_EQ(page->GetAspectRatio(), 2.0f);
}

// Each kind the projector takes is measured; headers that claim what their bytes
// cannot hold are refused before the toolkit decodes them (one such TGA would
// take gigabytes and minutes, a GIF frame of no pixels stops the toolkit on an
// assertion, a GIF cut short after its descriptor or a TGA that names a map it
// lacks crash it).
TEST_F(ProjectorPageTest, PicturesAreMeasuredOnlyWhenTheirHeadersHoldWhatTheyClaim) {
    wxImage picture(6, 3);
    // Noise, so that the encoder's code table fills and starts again.
    wxImage noise(200, 150);
    std::mt19937 random(1);
    for (unsigned char *at = noise.GetData(), *end = at + 200 * 150 * 3; at != end; ++at)
        *at = static_cast<unsigned char>(random() >> 24);
    wxImage paletted;
    ASSERT_TRUE(wxQuantize::Quantize(noise, paletted));
    ASSERT_TRUE(paletted.SaveFile(File("noise.gif"), wxBITMAP_TYPE_GIF));
    for (const auto& [name, type] : {std::pair{"six.png", wxBITMAP_TYPE_PNG}, std::pair{"six.jpg", wxBITMAP_TYPE_JPEG},
                                     std::pair{"six.bmp", wxBITMAP_TYPE_BMP}, std::pair{"six.tif", wxBITMAP_TYPE_TIFF},
                                     std::pair{"six.tga", wxBITMAP_TYPE_TGA}, std::pair{"six.pcx", wxBITMAP_TYPE_PCX}})
        ASSERT_TRUE(picture.SaveFile(File(name), type)) << name;
    using Bytes = std::string;
    const Bytes gifHead = Bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13);
    const Bytes tgaHuge = Bytes("\x00\x00\x0A\x00\x00\x00\x00\x00\x00\x00\x00\x00\x40\x9C\x40\x9C\x18\x00", 18);
    Bytes runs;
    for (int i = 0; i < 16; ++i) runs += Bytes("\xFF\x20\x40\x60", 4);
    struct Case {
        const char* file;
        Bytes bytes; // written over the file when not empty
        bool measured;
    } cases[] = {
        {"six.png", {}, true},
        {"six.jpg", {}, true},
        {"six.bmp", {}, true},
        {"six.tif", {}, true},
        {"six.tga", {}, true},
        {"one.gif", gifHead + Bytes("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B", 16), true},
        {"six.pcx", {}, false}, // a kind the engine does not draw
        {"huge.tga", tgaHuge + runs, false},
        // Colour-mapped without a map: the toolkit reads through a map it never made.
        {"mapped.tga",
         Bytes("\x00\x00\x01\x00\x00\x67\x94\x00\x00\x00\x00\x00\x04\x00\x03\x00\x10\x21", 18) + Bytes(24, '\0'),
         false},
        {"empty-frame.gif", gifHead + Bytes("\x2C\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x02\x44\x01\x00\x3B", 16),
         false},
        {"cut.gif", gifHead + Bytes("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02", 11), false},
        // Data that goes on after the frame's one pixel: the decoder stops reading codes
        // there and takes the rest for blocks of the file, here a frame that crashes it.
        {"endless.gif",
         Bytes("GIF89a\x01\x00\x01\x00\x20\x00\x00\x2C\xFE\xFF\xFF\x48\x01\x00\x01\x00\x04\x04\x04\x04\x00"
               "\x20\x00\x04\x00\x2C\x00\x00\x00\x3B\x01\x00\x01\x00\x04\x04",
               42),
         false},
        {"tall.bmp",
         Bytes("BM\x3A\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x30\x75\x00\x00\x30\x75\x00\x00"
               "\x01\x00\x18\x00\x00\x00\x00\x00",
               34) +
             Bytes(24, '\0'),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.bytes.empty()) std::ofstream(File(c.file).utf8_string(), std::ios::binary) << c.bytes;
        int width = -1, height = -1;
        EXPECT_EQ(ovLightProjector::ReadImageSize(File(c.file), width, height), c.measured);
        if (c.measured) {
            EXPECT_EQ(wxSize(width, height), c.bytes.empty() ? wxSize(6, 3) : wxSize(1, 1));
        }
    }

    int noiseWidth = 0, noiseHeight = 0;
    EXPECT_TRUE(ovLightProjector::ReadImageSize(File("noise.gif"), noiseWidth, noiseHeight));
    EXPECT_EQ(wxSize(noiseWidth, noiseHeight), wxSize(200, 150));

    // A TIFF directory that gives the width twice: the decoder took the first (forty
    // thousand pixels a row, gigabytes) where the check had taken the last.
    auto side = [](char tag, std::uint16_t value) {
        Bytes entry("\0\x01\x03\0\x01\0\0\0\0\0\0\0", 12); // a side, one short
        entry[0] = tag, entry[8] = static_cast<char>(value & 0xFF), entry[9] = static_cast<char>(value >> 8);
        return entry;
    };
    const Bytes twice =
        Bytes("II*\0\x08\0\0\0\x03\0", 10) + side('\0', 40000) + side('\0', 6) + side('\x01', 3) + Bytes(4, '\0');
    EXPECT_EQ(PictureFile::Problem(twice), "its TIFF gives a side twice");
}

// A picture of a kind the check does not take is refused by the name of the kind it is: an icon's first bytes would
// pass for a colour-mapped TGA's.
TEST_F(ProjectorPageTest, ARefusedPictureIsNamedByItsOwnKind) {
    const std::string icon = std::string("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0", 14) + std::string(8, '\0');
    EXPECT_EQ(PictureFile::Problem(icon), "it is an ICO picture, not a PNG, JPEG, BMP, GIF, TIFF or TGA one");
    EXPECT_EQ(PictureFile::Problem("P6\n4 4\n255\n" + std::string(48, '\x89')),
              "it is no PNG, JPEG, BMP, GIF, TIFF or TGA picture");
}

// Each kind is held to what its coding gives a byte, as the engine holds it: a run-length bitmap with 1,024 rows of
// the 4,096 it claims (runs give at most 128 pixels a byte), a 14 KB GIF claiming 16384x3500 (a flat colour's
// codes give 1,300), a 17,000-byte bitmap claiming 16384x4096 and TIFFs by their samples, coding and tiles are
// refused with the reason; the densest real pictures of each, flat colour, are measured and decode.
TEST_F(ProjectorPageTest, EachKindIsHeldToThePixelsItsCodingGivesAByte) {
    using namespace orvelle::testkit;
    const std::string gif = FlatGif(4096, 4096);
    ASSERT_LT(gif.size(), 15000u);
    const struct {
        const char* name;
        std::string bytes;
        const char* problem;
    } hostile[] = {
        {"runs", BitmapClaiming(4096, 4096, 8, 1, FlatRuns(4096, 1024)), "its 4096 x 4096 pixels cannot lie in "},
        {"gif", GifClaiming(gif, 16384, 3500), "its GIF frame claims 16384 x 3500 pixels in "},
        {"rows", BitmapClaiming(16384, 4096, 24, 0, std::string(17000 - 54, '\x89')), "its BMP pixels need "},
        // 17,000 bytes of a deflated 24-bit TIFF claiming 16384x4096, and a 16x16 one whose tile is 32768x32768.
        {"tiff", DeflatedTiff(16384, 4096, 8, 3, std::string(16800, '\x78')),
         "its TIFF claims 16384 x 4096 pixels of 24 bits, "},
        {"tile", HugeTileTiff(), "its TIFF claims 16 x 16 pixels of 24 bits, 3221225472 bytes, "},
    };
    for (const auto& c : hostile) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureFile::Problem(c.bytes).rfind(c.problem, 0), 0u) << PictureFile::Problem(c.bytes);
    }
    const struct {
        const char* name;
        std::string bytes;
        wxSize size;
    } reals[] = {
        {"runs", BitmapClaiming(2048, 1024, 8, 1, FlatRuns(2048, 1024)), wxSize(2048, 1024)},
        {"gif", FlatGif(2048, 2048), wxSize(2048, 2048)},
    };
    for (const auto& c : reals) {
        SCOPED_TRACE(c.name);
        std::string problem;
        const wxImage image = PictureFile::Decode(c.bytes, &problem);
        EXPECT_EQ(problem, "");
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), c.size);
        EXPECT_EQ(image.GetRed(c.size.x / 2, c.size.y / 2), 0x89);
    }
}

// A bitmap of 8 or 4 bits a pixel with a 40-byte header, `colours` palette entries (0: as many as the bits number)
// and its pixels as given; each entry's red is its index.
std::string Bitmap(int width, int height, int bits, int compression, std::uint32_t colours, const std::string& pixels) {
    std::string palette;
    for (std::uint32_t i = 0; i < (colours ? colours : 1u << bits); ++i) palette += {'\0', '\0', char(i), '\0'};
    auto word = [](std::uint32_t value, int bytes) {
        std::string out;
        // Little-endian, zeros past the value's four bytes (word(0, 8) is two zero words).
        for (int i = 0; i < bytes; ++i) out += char(i < 4 ? value >> (8 * i) & 0xFF : 0);
        return out;
    };
    const std::uint32_t offset = 54 + static_cast<std::uint32_t>(palette.size());
    return "BM" + word(offset + static_cast<std::uint32_t>(pixels.size()), 4) + word(0, 4) + word(offset, 4) +
           word(40, 4) + word(width, 4) + word(static_cast<std::uint32_t>(height), 4) + word(1, 2) + word(bits, 2) +
           word(compression, 4) + word(static_cast<std::uint32_t>(pixels.size()), 4) + word(0, 8) + word(colours, 4) +
           word(0, 4) + palette + pixels;
}

// The toolkit's bitmap decoder writes a run-length bitmap's absolute runs and the pixels after a delta wherever
// they fall, past the picture's end, and looks every index up in the palette unchecked; such bitmaps are refused
// before it decodes them. One that keeps inside its picture and palette (runs cut short by an end of line, rows
// and columns skipped by deltas, a palette of three) is still measured and decodes as the same picture unpacked.
TEST_F(ProjectorPageTest, RunLengthAndPalettedBitmapsAreMeasuredOnlyWhenTheirPixelsLieInsideThePictureAndPalette) {
    using Bytes = std::string;
    const Bytes endOfPicture("\0\x01", 2), endOfLine("\0\0", 2);
    // Bottom row first: colours 1 1 2 and an end of line; the next row skipped by a delta one up and two right, to
    // colour 1 and an end of line; an absolute run of 2 0 1, then colour 2.
    const Bytes runs = Bytes("\x02\x01\x01\x02", 4) + endOfLine + Bytes("\0\x02\x02\x01\x01\x01", 6) + endOfLine +
                       Bytes("\0\x03\x02\0\x01\0\x01\x02", 8) + endOfPicture;
    const Bytes unpacked = Bytes("\x01\x01\x02\0\0\0\0\0\0\0\x01\0\x02\0\x01\x02", 16);
    const struct {
        const char* file;
        Bytes bytes;
        bool measured;
    } cases[] = {
        {"runs.bmp", Bitmap(4, 4, 8, 1, 3, runs), true},
        {"unpacked.bmp", Bitmap(4, 4, 8, 0, 3, unpacked), true},
        // 255 pixels from the start of the only row of four: written past the picture's end.
        {"long-absolute.bmp", Bitmap(4, 1, 8, 1, 0, Bytes("\0\xFF", 2) + Bytes(256, '\x01') + endOfPicture), false},
        {"long-absolute4.bmp", Bitmap(3, 1, 4, 2, 0, Bytes("\0\xFF", 2) + Bytes(128, '\x11') + endOfPicture), false},
        // A row, then a delta five rows up in a picture of four; three from the second row of a picture stored top
        // row first (the fuzzer's, which took the toolkit down).
        {"delta-up.bmp", Bitmap(4, 4, 8, 1, 0, Bytes("\x04\x01\0\x02\0\x05\x04\x01", 8) + endOfPicture), false},
        {"delta-down4.bmp", Bitmap(4, -4, 4, 2, 0, Bytes("\x04\x11\0\x02\0\x03\x04\x11", 8) + endOfPicture), false},
        {"delta-then-absolute.bmp",
         Bitmap(4, 4, 8, 1, 0, Bytes("\0\x02\x02\0\0\x04\x01\x01\x01\x01", 10) + endOfPicture), false},
        // Colour 254 of a palette of two, in a run and in unpacked pixels.
        {"run-colour.bmp", Bitmap(4, 1, 8, 1, 2, Bytes("\x04\xFE", 2) + endOfPicture), false},
        {"absolute-colour.bmp", Bitmap(4, 1, 8, 1, 2, Bytes("\0\x04\x01\0\xFE\x01", 6) + endOfPicture), false},
        // Cut short inside the run: the decoder looks up what it read before it finds the end.
        {"cut-absolute-colour.bmp", Bitmap(4, 1, 8, 1, 2, Bytes("\0\x04\xFE\x29\x01", 5)), false},
        {"unpacked-colour.bmp", Bitmap(2, 1, 4, 0, 2, Bytes("\xF0\0\0\0", 4)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ofstream(File(c.file).utf8_string(), std::ios::binary) << c.bytes;
        int width = -1, height = -1;
        EXPECT_EQ(ovLightProjector::ReadImageSize(File(c.file), width, height), c.measured);
    }
    // Pixels said to start past 4 GB, or inside the palette that a header of 47 bytes puts after itself: the
    // toolkit's decoder starts them elsewhere, where 16 pixels run in a row of four (the fuzzer's two, which took the
    // toolkit down).
    const Bytes longRun = Bytes("\0\x10", 2) + Bytes(8, '\x11') + endOfPicture;
    Bytes farOffset = Bitmap(4, -4, 4, 2, 2, longRun);
    farOffset.replace(10, 4, "\x92\xFF\xFF\xFF");
    Bytes longHeader = Bitmap(4, 4, 4, 2, 2, Bytes("\x04\x11\0\0\0\0\0", 7) + longRun);
    longHeader[14] = 47;
    for (const Bytes& bitmap : {farOffset, longHeader})
        EXPECT_EQ(PictureFile::Problem(bitmap).rfind("its BMP pixels start at ", 0), 0u)
            << PictureFile::Problem(bitmap);
    const wxImage fromRuns = PictureFile::Decode(cases[0].bytes), fromPixels = PictureFile::Decode(cases[1].bytes);
    ASSERT_TRUE(fromRuns.IsOk());
    ASSERT_TRUE(fromPixels.IsOk());
    ASSERT_EQ(fromRuns.GetSize(), wxSize(4, 4));
    EXPECT_EQ(Bytes(reinterpret_cast<const char*>(fromRuns.GetData()), 4 * 4 * 3),
              Bytes(reinterpret_cast<const char*>(fromPixels.GetData()), 4 * 4 * 3));
    EXPECT_EQ(fromRuns.GetRed(2, 1), 1); // the pixel the delta placed, third row from the bottom
}

TEST_F(ProjectorPageTest, TextureTypingAndRemoveStoreTheImageWithItsLightColour) {
    WritePicture(File("wide.png"), 800, 400);
    FakeLight* projector = NewLight(FakeLight::kProjector);
    page->SetLight(projector, &context);

    files.Path("");
    Click(page->GetTextureButton());
    EXPECT_TRUE(Taken().empty()) << "cancelled: no undo step";

    files.Path(File("wide.png"));
    Click(page->GetTextureButton());
    EXPECT_EQ(files.Files().back().title, "Select texture...");
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Projector Texture", "SetProjTexture " + File("wide.png").utf8_string(),
                            "SetColor 0 0 0", "SetProjWidth 3", "SetProjHeight 1.5", "commit"}));
    EXPECT_EQ(page->GetImageField()->GetValue(), File("wide.png"));

    // Typing is taken when it ends; a path naming no picture is told once, writes nothing and gives way to the
    // picture in use.
    files.Button(wxID_OK);
    Type(page->GetImageField(), File("nothing-here.png"));
    EXPECT_TRUE(Taken().empty());
    ASSERT_EQ(files.Messages().size(), 1u);
    EXPECT_EQ(files.Messages()[0].message, "There is no file " + File("nothing-here.png") + ".");
    EXPECT_EQ(page->GetImageField()->GetValue(), File("wide.png"));

    struct Case {
        float red, green, blue;
        const char* after;
    } removes[] = {{0, 0, 0, "SetColor 1 1 1"}, {1, 0, 0, nullptr}};
    for (const Case& c : removes) {
        projector->red = c.red;
        projector->green = c.green;
        projector->blue = c.blue;
        Click(page->GetRemoveButton());
        Log expected{"start (ov) Change Projector Texture", "SetProjTexture "};
        if (c.after) expected.push_back(c.after);
        expected.push_back("commit");
        EXPECT_EQ(Taken(), expected);
        EXPECT_EQ(page->GetImageField()->GetValue(), "");
    }
    EXPECT_EQ(projector->red, 1.0f);
    EXPECT_EQ(projector->green, 0.0f) << "red stays red";

    TypeKeys(page->GetImageField(), File("wide.png"));
    EXPECT_TRUE(Taken().empty()) << "nothing key by key";
    LeaveField(page->GetImageField());
    const Log typed = Taken();
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(typed[0], "start (ov) Change Projector Texture");
    EXPECT_EQ(typed[2], "SetColor 0 0 0");
}

TEST_F(IESPageTest, TheNoticeAndRemoveFollowTheLightsProfile) {
    struct Case {
        const char* what;
        bool profile, stale;
        const char* field;
        bool remove;
        const char* notice;
    } cases[] = {
        {"loaded where stored", true, false, "/lights/desk.ies", true, ""},
        {"found elsewhere", true, true, "/lights/desk.ies", true, "The IES file was found in an alternate location."},
        {"found nowhere", false, true, "/lights/desk.ies", false,
         "The IES file could not be located.  Light will not render with IES data"},
        {"no file", false, false, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLight* cone = NewLight(FakeLight::kSpot);
        cone->ies = L"/lights/desk.ies";
        cone->profile = c.profile;
        cone->stale = c.stale;
        page->SetLight(cone, &context);
        EXPECT_EQ(page->GetPathField()->GetValue(), c.field);
        EXPECT_EQ(page->GetRemoveButton()->IsEnabled(), c.remove);
        EXPECT_EQ(Notice(), c.notice);
        EXPECT_TRUE(Taken().empty()) << "loading writes nothing";
    }
}

TEST_F(IESPageTest, AFileTheLightCannotLoadIsRefusedAndTheLightKeepsItsProfile) {
    WriteText(File("good.ies"), "IESNA:LM-63-2002\nTILT=NONE\n");
    WriteText(File("bad.ies"), "not photometric data\n");
    WriteText(File("old.ies"), "IESNA:LM-63-2002\nTILT=NONE\n");
    FakeLight* cone = NewLight(FakeLight::kSpot);
    cone->loadable = {File("old.ies").ToStdWstring(), File("good.ies").ToStdWstring()};
    cone->SetIES(File("old.ies").wc_str());
    page->SetLight(cone, &context);
    Taken();

    files.Path("");
    Click(page->GetLoadButton());
    EXPECT_TRUE(Taken().empty()) << "cancelled: no undo step";
    EXPECT_EQ(files.Files().back().title, "Select IES light file...");
    EXPECT_EQ(files.Files().back().directory, wxString(TestFolder())) << "opened where the stored file lies";

    files.Path(File("bad.ies"));
    files.Button(wxID_OK);
    Click(page->GetLoadButton());
    ASSERT_EQ(files.Messages().size(), 1u);
    EXPECT_EQ(files.Messages()[0].title, "IES File Error...");
    EXPECT_EQ(files.Messages()[0].message, "The selected file could not be loaded as an IES file.");
    EXPECT_EQ(cone->ies, File("old.ies").ToStdWstring()) << "the file loaded before is put back";
    EXPECT_TRUE(cone->HasIESData());
    EXPECT_EQ(page->GetPathField()->GetValue(), File("old.ies"));
    EXPECT_TRUE(page->GetRemoveButton()->IsEnabled());
    const Log refused = Taken();
    EXPECT_EQ(refused.front(), "start (ov) Change Light IES");
    EXPECT_EQ(refused.back(), "commit");

    files.Path(File("good.ies"));
    Click(page->GetLoadButton());
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Light IES", "SetIES " + File("good.ies").utf8_string(), "commit"}));
    EXPECT_EQ(page->GetPathField()->GetValue(), File("good.ies"));
    EXPECT_EQ(PathsManager::Get()->GetNamedPath("IES"), wxString(TestFolder()));

    // A typed path is taken when its typing ends. A path of no file, or of a file that holds no photometric data,
    // is refused before the light is asked: the notice tells, nothing is written, and the field shows the light's
    // file again.
    for (const char* refused : {"bad", "bad.ies"}) {
        SCOPED_TRACE(refused);
        Type(page->GetPathField(), File(refused));
        EXPECT_TRUE(Taken().empty());
        EXPECT_EQ(cone->ies, File("good.ies").ToStdWstring());
        EXPECT_EQ(Notice(), "The specified file is not a valid IES file.");
        EXPECT_EQ(page->GetPathField()->GetValue(), File("good.ies"));
    }
    TypeKeys(page->GetPathField(), File("old.ies"));
    EXPECT_TRUE(Taken().empty()) << "nothing key by key";
    PressEnter(page->GetPathField());
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Light IES", "SetIES " + File("old.ies").utf8_string(), "commit"}));
    EXPECT_EQ(cone->ies, File("old.ies").ToStdWstring()) << "typed to an existing profile";
    EXPECT_EQ(Notice(), "");

    Taken();
    Click(page->GetRemoveButton());
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Light IES", "SetIES ", "commit"}));
    EXPECT_FALSE(page->GetRemoveButton()->IsEnabled());
    EXPECT_EQ(page->GetPathField()->GetValue(), "");
}

TEST_F(BackgroundPageTest, TheSkyTypeStoresItsIndexAndEnablesWhatItUses) {
    page->SetContext(&context);
    Taken();
    struct Case {
        int type;
        bool image, colour, turbidity, brightness;
    } cases[] = {
        {0, false, true, false, false}, {1, true, false, false, false}, {3, true, false, false, false},
        {4, false, true, false, true},  {5, true, false, false, true},  {6, true, false, false, true},
        {7, false, false, true, true},  {8, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Choose(page->GetSkyTypeList(), c.type);
        EXPECT_EQ(Taken(), (Log{"start (ov) Change Environment", Entry("SetBackground", c.type), "commit"}));
        EXPECT_EQ(page->GetImagePicker()->IsThisEnabled(), c.image);
        EXPECT_EQ(page->GetColourPicker()->IsThisEnabled(), c.colour);
        EXPECT_EQ(page->GetTurbiditySpinner()->IsThisEnabled(), c.turbidity);
        EXPECT_EQ(page->GetBrightnessSpinner()->IsThisEnabled(), c.brightness);
    }
    EXPECT_EQ(page->GetSkyTypeList()->GetCount(), 9);
}

TEST_F(BackgroundPageTest, LoadingShowsTheModelAndWritesNothing) {
    model.environment.turbidity = 2.5f;
    model.environment.background = 0;
    model.environment.sun->multiplier = 5.0f;
    model.environment.sun->red = 1.0f;
    model.environment.sun->green = 0.5f;
    model.environment.sunFactor = 30;
    model.environment.rotation = -90;
    page->SetContext(&context);
    EXPECT_EQ(Taken(), Log{});
    EXPECT_EQ(page->GetSkyTypeList()->GetSelection(), 0);
    EXPECT_EQ(page->GetColourPicker()->GetColour(), wxColour(51, 102, 153));
    EXPECT_EQ(page->GetSunColourPicker()->GetColour(), wxColour(255, 127, 255));
    EXPECT_TRUE(page->GetSunEnabledBox()->GetValue());
    EXPECT_FALSE(page->GetBrightnessSpinner()->IsThisEnabled());
    EXPECT_EQ(page->GetHazeSlider()->GetValue(), 30);
    EXPECT_FALSE(page->GetHazeSlider()->IsThisEnabled()) << "no soft shadows, no haze";
    EXPECT_EQ(page->GetRotationSlider()->GetValue(), -90);

    page->SetContext(&context);
    EXPECT_EQ(Taken(), Log{}) << "nor on a second load";

    context.modelValid = false;
    page->SetContext(&context);
    Choose(page->GetSkyTypeList(), 7);
    Tick(page->GetSunEnabledBox(), false);
    EXPECT_TRUE(Taken().empty()) << "no environment, no edits";
    EXPECT_EQ(page->GetRotationSlider()->GetValue(), -90) << "the controls keep what they show";
}

// Each sun edit, each button click and each slider movement is one undo step
// named after what it changed; a drag is written once the slider rests.
TEST_F(BackgroundPageTest, EachSunAndSliderEditIsOneNamedUndoStep) {
    page->SetContext(&context);
    Taken();
    const auto step = [](const char* label, const std::string& write) {
        return Log{label, write, "commit"};
    };
    const auto rested = [&] {
        return TurnUntil([&] { return !page->GetSliderTimer().IsRunning(); }, std::chrono::seconds(10));
    };
    Tick(page->GetSunEnabledBox(), false);
    EXPECT_EQ(Taken(), step("start (ov) Change Sunlight Enabled", "SetEnabled sun 0"));
    EXPECT_FALSE(model.environment.sun->enabled);
    Tick(page->GetSunShadowBox(), false);
    EXPECT_EQ(Taken(), step("start (ov) Change Sunlight Shadow", "SetShadow 0"));

    Tick(page->GetSoftShadowBox(), true);
    EXPECT_TRUE(page->GetHazeSlider()->IsThisEnabled());
    EXPECT_EQ(Taken(), step("start (ov) Change Sunlight Soft Shadow", "SetSoftShadow 1"));
    Tick(page->GetSoftShadowBox(), false);
    EXPECT_FALSE(page->GetHazeSlider()->IsThisEnabled());
    EXPECT_EQ(Taken(), step("start (ov) Change Sunlight Soft Shadow", "SetSoftShadow 0"));

    for (int value = 51; value <= 70; ++value) Slide(page->GetHazeSlider(), value);
    EXPECT_EQ(Taken(), Log{}) << "nothing while the slider moves";
    EXPECT_TRUE(rested());
    EXPECT_EQ(Taken(), step("start (ov) Change Sunlight Haze", Entry("SetSunFactor", 70))) << "the drag, once";

    Slide(page->GetHazeSlider(), 0);
    Click(page->GetClearButton());
    Slide(page->GetHazeSlider(), 100);
    Click(page->GetHazyButton());
    Slide(page->GetHazeSlider(), 40);
    Click(page->GetClearButton());
    Click(page->GetHazyButton());
    EXPECT_TRUE(rested());
    Log clicks;
    for (int value : {0, 100, 39, 40}) {
        const Log one = step("start (ov) Change Sunlight Haze", Entry("SetSunFactor", value));
        clicks.insert(clicks.end(), one.begin(), one.end());
    }
    EXPECT_EQ(Taken(), clicks) << "the buttons stop at the ends, write what they show and take the slide with them";

    Slide(page->GetRotationSlider(), 45);
    EXPECT_TRUE(rested());
    EXPECT_EQ(Taken(), step("start (ov) Change Sky Rotation", "SetSkyRotation 45"));
    Pick(page->GetSunColourPicker(), wxColour(255, 0, 0));
    EXPECT_EQ(Taken(), step("start (ov) Change Sunlight Color", "SetColor 1 0 0"));
    page->GetSunIntensitySpinner()->SetValue(3.0f);
    EXPECT_EQ(Taken(), step("start (ov) Change Sun Intensity", "SetMultiplier 3"));

    Pick(page->GetColourPicker(), wxColour(0, 0, 255));
    page->GetBrightnessSpinner()->SetValue(2.0f);
    page->GetTurbiditySpinner()->SetValue(3.0f);
    EXPECT_EQ(Taken(), (Log{"start (ov) Change Background Color", "SetBackgroundColor 0 0 1 1", "commit",
                            "start (ov) Change Environment Intensity", "SetSkyIntensity 2", "commit",
                            "start (ov) Change Environment Turbidity", "SetTurbidity 3", "commit"}));

    // A slider still moving when the page loads again is written first, into the environment it was moved in.
    Slide(page->GetRotationSlider(), -30);
    page->SetContext(&context);
    EXPECT_EQ(Taken(), step("start (ov) Change Sky Rotation", "SetSkyRotation -30"));
}
