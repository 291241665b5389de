// The file picker and the picture views: the picker's layout, announcements and
// browse (folder remembered, extension from the chosen filter), the fit maths and
// caption of the image view, its scrolling and right clicks, the preview canvas,
// the state-picture carousel and the buttons' pictures.

#include "ButtonPicture.h"
#include "CategoryFilePicker.h"
#include "DisplayImage.h"
#include "EditEnd.h"
#include "ImageCanvas.h"
#include "ImageCarousel.h"
#include "PathProblems.h"
#include "PathsManager.h"
#include "UserInput.h"
#include "DialogAnswers.h"
#include "ScreenSaver.h"
#include "EventPump.h"
#include "FreshHome.h"
#include "LogRecorder.h"
#include "ToolkitEnvironment.h"
#include "ovEvents.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>

#include <cstring>
#include <functional>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

using namespace orvelle::testkit;

static auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

namespace {

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Pictures", wxDefaultPosition, wxSize(600, 600));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override {
        frame->Destroy();
        PumpEvents();
    }
    template <class Window>
    Window* Add(Window* window, int proportion = 0) {
        frame->GetSizer()->Add(window, proportion, wxEXPAND | wxALL, 4);
        frame->Layout();
        return window;
    }
    static wxImage Filled(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w, h), r, g, b);
        return image;
    }
    // A made-up folder for the picker's files, emptied with the test.
    wxString Folder() {
        const wxString folder = wxFileName::CreateTempFileName("pictures");
        wxRemoveFile(folder);
        wxFileName::Mkdir(folder);
        return folder;
    }

    wxFrame* frame = nullptr;
    DialogAnswers answers;
};

} // namespace

TEST_F(PictureTest, PickerStacksOnlyWithTheVerticalStyleAndAnnouncesEachPickOnce) {
    auto* side = Add(new CategoryFilePicker(frame, 21, wxDefaultPosition, wxSize(300, -1)));
    auto* stacked = Add(new CategoryFilePicker(frame, 22, wxDefaultPosition, wxSize(300, -1), wxVERTICAL));
    frame->Show();
    PumpEvents();
    EXPECT_EQ(side->GetBrowseButton()->GetLabel(), "Browse");
    EXPECT_EQ(side->GetTextField()->GetPosition().y, side->GetBrowseButton()->GetPosition().y);
    EXPECT_LT(side->GetTextField()->GetPosition().x, side->GetBrowseButton()->GetPosition().x);
    EXPECT_LT(stacked->GetTextField()->GetPosition().y, stacked->GetBrowseButton()->GetPosition().y);
    EXPECT_EQ(stacked->GetTextField()->GetPosition().x, stacked->GetBrowseButton()->GetPosition().x);

    std::vector<wxString> seen;
    int parentSaw = 0;
    side->Bind(ovEVT_FILE_PICKED, [&](wxCommandEvent& event) {
        EXPECT_EQ(event.GetEventObject(), side);
        EXPECT_EQ(event.GetClientData(), side);
        EXPECT_EQ(event.GetId(), 21);
        seen.push_back(side->GetPath());
        event.Skip();
    });
    frame->Bind(ovEVT_FILE_PICKED, [&](wxCommandEvent&) { ++parentSaw; });
    side->SetPath("/tmp/a.png");
    EXPECT_TRUE(seen.empty()) << "a path the program sets is no pick";
    EXPECT_EQ(side->GetPath(), "/tmp/a.png");

    // Typed key by key, the path is one pick when the typing ends, however it ends.
    const std::function<void(wxTextCtrl*)> ends[] = {PressEnter, LeaveField, [](wxTextCtrl*) {
                                                     }};
    const wxString typed[] = {"/tmp/typed by enter.png", "/tmp/typed, focus left.png", "/tmp/typed, then a pause.png"};
    for (size_t i = 0; i < std::size(ends); ++i) {
        TypeKeys(side->GetTextField(), typed[i]);
        EXPECT_EQ(seen.size(), i) << "nothing is picked key by key";
        ends[i](side->GetTextField());
        EXPECT_TRUE(TurnUntil([&] { return seen.size() == i + 1; }, std::chrono::seconds(10))) << typed[i];
    }
    // A path still being typed when the program sets another is picked first.
    TypeKeys(side->GetTextField(), "/tmp/typed.png");
    side->SetPath("/tmp/set.png");
    EXPECT_EQ(side->GetPath(), "/tmp/set.png");
    TurnFor(std::chrono::milliseconds(EditEnd::PauseMs + 200));
    EXPECT_EQ(seen, (std::vector<wxString>{typed[0], typed[1], typed[2], "/tmp/typed.png"}));
    EXPECT_EQ(parentSaw, 4);
    SaveScreen(frame, "file_pickers");
}

// A path the owner's check refuses is told once (in a box, or on the status line
// of a window that has one), picks nothing, and gives way to the path in use when
// its edit ends.
TEST_F(PictureTest, APathTheCheckRefusesIsToldOncePicksNothingAndGivesWayToThePathInUse) {
    const wxString folder = Folder();
    const wxString picture = folder + "/in use.png";
    ASSERT_TRUE(wxImage(4, 3).SaveFile(picture, wxBITMAP_TYPE_PNG));
    const wxString other = folder + "/other.png";
    ASSERT_TRUE(wxImage(2, 2).SaveFile(other, wxBITMAP_TYPE_PNG));
    const wxString notes = folder + "/notes.png";
    {
        wxFFile file(notes, "w");
        ASSERT_TRUE(file.Write("a text named like a picture"));
    }
    auto* picker = Add(new CategoryFilePicker(frame, wxID_ANY));
    picker->SetPathCheck(PictureProblem);
    picker->SetPath(picture);
    int picked = 0;
    picker->Bind(ovEVT_FILE_PICKED, [&](wxCommandEvent&) { ++picked; });
    frame->Show();

    const struct {
        wxString typed;
        std::function<void(wxTextCtrl*)> end;
        wxString told;
    } cases[] = {
        {notes, PressEnter, "The file " + notes + " is no picture."},
        {folder + "/none.png", LeaveField, "There is no file " + folder + "/none.png."},
        {"", PressEnter, "No file is named."},
        {folder, LeaveField, "There is no file " + folder + "."},
    };
    for (bool statusLine : {false, true}) {
        if (statusLine) frame->CreateStatusBar();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed + (statusLine ? " on the status line" : " in a box"));
            const size_t boxes = answers.asked.size();
            if (!statusLine) answers.Then(wxID_OK);
            picker->GetTextField()->SetValue(c.typed);
            c.end(picker->GetTextField());
            EXPECT_EQ(picked, 0);
            EXPECT_EQ(picker->GetPath(), picture) << "the path in use is shown again";
            if (statusLine) {
                EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), c.told);
                EXPECT_EQ(answers.asked.size(), boxes);
            } else {
                ASSERT_EQ(answers.asked.size(), boxes + 1);
                EXPECT_EQ(answers.asked.back().message, c.told);
            }
        }
    }
    SaveScreen(frame, "file_picker_refused");
    TypeKeys(picker->GetTextField(), other);
    PressEnter(picker->GetTextField());
    EXPECT_EQ(picked, 1) << "a picture is picked";
    EXPECT_EQ(picker->GetPath(), other);
}

TEST_F(PictureTest, BrowseGivesTheChosenFiltersExtensionAndRemembersTheFolder) {
    const wxString folder = Folder();
    PathsManager::Create(folder + "/", folder + "/", folder + "/", folder + "/");
    auto* picker = Add(new CategoryFilePicker(frame, wxID_ANY));
    picker->SetDialogStyle(wxFD_SAVE);
    picker->SetDefaultExtension("jpg");
    int picked = 0;
    picker->Bind(ovEVT_FILE_PICKED, [&](wxCommandEvent&) { ++picked; });
    // The field names a file that does not exist in a folder that does: the
    // dialog opens in that folder.
    picker->GetTextField()->ChangeValue(folder + "/start.png");
    const auto browse = [&] {
        wxCommandEvent click(wxEVT_BUTTON, picker->GetBrowseButton()->GetId());
        click.SetEventObject(picker->GetBrowseButton());
        picker->GetBrowseButton()->GetEventHandler()->ProcessEvent(click);
    };

    // Filters: 0 Common, 1 All, 2 JPG, 3 PNG, 4 HDR.
    struct Case {
        wxString typed;
        int filter;
        wxString defaultExtension;
        wxString result;
    };
    const std::vector<Case> cases = {
        {"photo", 3, "jpg", "photo.png"},     {"photo", 1, "jpg", "photo.jpg"}, {"photo", 1, "", "photo"},
        {"photo.tif", 3, "jpg", "photo.tif"}, {"photo", 0, "", "photo.jpg"},
    };
    for (const Case& c : cases) {
        picker->SetDefaultExtension(c.defaultExtension);
        answers.TypeName(c.typed, c.filter);
        browse();
        EXPECT_EQ(picker->GetPath(), folder + "/" + c.result) << c.typed << " with filter " << c.filter;
    }
    EXPECT_EQ(picked, static_cast<int>(cases.size()));
    // Without a key nothing was remembered.
    EXPECT_EQ(PathsManager::Get()->GetNamedPath(""), "");

    // A cancelled dialog changes and sends nothing.
    answers.ThenFile([](wxFileDialog*) { return wxID_CANCEL; });
    picked = 0;
    browse();
    EXPECT_EQ(picked, 0);
    EXPECT_EQ(picker->GetPath(), folder + "/photo.jpg");

    // With a key the chosen file's folder is remembered, and the next browse
    // starts there unless the field names a file elsewhere.
    picker->SetDirectoryKey("textures");
    wxFileName::Mkdir(folder + "/sub");
    picker->GetTextField()->ChangeValue(folder + "/sub/start.png");
    answers.TypeName("wood", 3);
    browse();
    EXPECT_EQ(picker->GetPath(), folder + "/sub/wood.png");
    EXPECT_EQ(PathsManager::Get()->GetNamedPath("textures"), folder + "/sub");
    wxString shownIn;
    answers.ThenFile([&](wxFileDialog* dialog) {
        shownIn = dialog->GetDirectory();
        return wxID_CANCEL;
    });
    picker->GetTextField()->ChangeValue("");
    browse();
    EXPECT_EQ(shownIn, folder + "/sub");
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

TEST(ImageFitTest, FittedPicturesFillThePanelInOneDirectionCentred) {
    struct Case {
        wxSize bitmap;
        wxSize panel;
        bool drawn;
        wxSize viewed;
        wxPoint origin;
        wxString caption;
    };
    const std::vector<Case> cases = {
        {{2000, 1000}, {500, 500}, true, {500, 250}, {0, 125}, "Image: 2000x1000  Viewed: 500x250"},
        {{100, 50}, {500, 500}, true, {500, 250}, {0, 125}, "Image: 100x50  Viewed: 500x250"},
        {{1000, 2000}, {500, 400}, true, {200, 400}, {150, 0}, "Image: 1000x2000  Viewed: 200x400"},
        // A scale that is not a whole ratio still fills the fitting side exactly.
        {{300, 200}, {700, 500}, true, {700, 466}, {0, 17}, "Image: 300x200  Viewed: 700x466"},
        {{49, 31}, {101, 97}, true, {101, 63}, {0, 17}, "Image: 49x31  Viewed: 101x63"},
        // Nothing to divide by: nothing is drawn.
        {{300, 200}, {0, 500}, false, {0, 0}, {0, 0}, ""},
        {{300, 200}, {500, 0}, false, {0, 0}, {0, 0}, ""},
        {{0, 0}, {500, 500}, false, {0, 0}, {0, 0}, ""},
    };
    for (const Case& c : cases) {
        const ImageFit fit = FitImageToPanel(c.bitmap, c.panel);
        EXPECT_EQ(fit.drawn, c.drawn) << c.caption;
        if (!c.drawn) continue;
        EXPECT_EQ(fit.viewed, c.viewed) << c.caption;
        EXPECT_EQ(fit.origin, c.origin) << c.caption;
        EXPECT_EQ(ImageCaption(c.bitmap, &fit), c.caption);
    }
    EXPECT_EQ(ImageCaption(wxSize(640, 480), nullptr), "Image: 640x480");
}

TEST_F(PictureTest, ImageViewDrawsFittedOrActualSizeAndScrollsOnlyAtActualSize) {
    auto* display = Add(new DisplayImage(frame, wxID_ANY), 1);
    frame->Show();
    PumpEvents();
    wxImage out(1, 1);
    EXPECT_FALSE(display->GetImage(out));
    display->SetImage(wxImage());
    EXPECT_FALSE(display->GetImage(out));
    EXPECT_EQ(out.GetWidth(), 1) << "left untouched";

    // A red picture with a green left half, larger than the view.
    wxImage picture(1600, 800);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1600; ++x) picture.SetRGB(x, y, x < 800 ? 0 : 255, x < 800 ? 255 : 0, (x + y) % 128);
    display->SetImage(picture);
    PumpEvents();
    ASSERT_TRUE(display->GetImage(out));
    EXPECT_EQ(out.GetSize(), wxSize(1600, 800));
    EXPECT_EQ(display->GetImagePanel()->GetMinSize(), wxSize(1600, 800));
    int rateX = 0, rateY = 0;
    display->GetScrollPixelsPerUnit(&rateX, &rateY);
    EXPECT_EQ(rateX, 5);
    EXPECT_GT(display->GetVirtualSize().x, display->GetClientSize().x);
    SaveScreen(frame, "image_view_actual");

    display->SetFitToWindow(true);
    frame->Layout();
    PumpEvents();
    EXPECT_EQ(display->GetImagePanel()->GetMinSize(), wxSize(0, 0));
    EXPECT_LE(display->GetVirtualSize().x, display->GetClientSize().x);
    const wxImage drawn = DrawWindow(display->GetImagePanel());
    const wxSize client = display->GetImagePanel()->GetClientSize();
    const ImageFit fit = FitImageToPanel(picture.GetSize(), client);
    ASSERT_TRUE(fit.drawn);
    // The halves land where the fit puts them; above the picture is background.
    const int middle = fit.origin.y + fit.viewed.y / 2;
    EXPECT_EQ(drawn.GetGreen(fit.origin.x + fit.viewed.x / 4, middle), 255);
    EXPECT_EQ(drawn.GetRed(fit.origin.x + 3 * fit.viewed.x / 4, middle), 255);
    EXPECT_EQ(drawn.GetGreen(fit.origin.x + 3 * fit.viewed.x / 4, middle), 0);
    if (fit.origin.y > 4) {
        EXPECT_NE(drawn.GetRed(client.x / 2, fit.origin.y / 2), 255);
    }
    SaveScreen(frame, "image_view_fitted");
}

// A fitted picture larger than the view is shrunk to its viewed size once for
// each picture, panel size and fit, and painted as it is: an expose shows it
// again without shrinking it again. What is shown is checked at its quadrants'
// middles and edges, where the fit places it, after each of the user's steps.
TEST_F(PictureTest, FittedPictureIsShrunkOnceForEachPictureSizeAndFitNotAtEveryPaint) {
    auto* display = Add(new DisplayImage(frame, wxID_ANY), 1);
    ImagePanel* panel = display->GetImagePanel();
    frame->Show();
    display->SetFitToWindow(true);
    PumpEvents();
    struct Colour {
        unsigned char r, g, b;
    };
    // Quadrants of four colours.
    const auto quadrants = [](const Colour(&c)[4]) {
        wxImage image(1600, 800);
        for (int q = 0; q < 4; ++q)
            image.SetRGB(wxRect((q % 2) * 800, (q / 2) * 400, 800, 400), c[q].r, c[q].g, c[q].b);
        return image;
    };
    const Colour first[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    const Colour second[4] = {{0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {0, 0, 0}};
    // The picture as painted: each quadrant's middle and the pixels either side
    // of the middle lines in its colour, the background just past its edges.
    const auto expectShown = [&](const Colour(&c)[4], const char* step) {
        const wxImage drawn = DrawWindow(panel);
        ASSERT_TRUE(drawn.IsOk()) << step;
        const wxSize client = panel->GetClientSize();
        const ImageFit fit = FitImageToPanel(wxSize(1600, 800), client);
        ASSERT_TRUE(fit.drawn) << step;
        ASSERT_LT(fit.viewed.x, 1600) << step;
        const auto expectAt = [&](int x, int y, const Colour& want) {
            EXPECT_EQ(drawn.GetRed(x, y), want.r) << step << " at " << x << "," << y;
            EXPECT_EQ(drawn.GetGreen(x, y), want.g) << step << " at " << x << "," << y;
            EXPECT_EQ(drawn.GetBlue(x, y), want.b) << step << " at " << x << "," << y;
        };
        const int left = fit.origin.x, top = fit.origin.y, w = fit.viewed.x, h = fit.viewed.y;
        for (int q = 0; q < 4; ++q) {
            const int x = left + (q % 2 ? 3 * w / 4 : w / 4), y = top + (q / 2 ? 3 * h / 4 : h / 4);
            expectAt(x, y, c[q]);
            expectAt(q % 2 ? left + w / 2 + 3 : left + w / 2 - 4, y, c[q]);
            expectAt(x, q / 2 ? top + h / 2 + 3 : top + h / 2 - 4, c[q]);
        }
        // The corners (the caption lies left of the lower right one).
        expectAt(left + 1, top + 1, c[0]);
        expectAt(left + w - 2, top + 1, c[1]);
        expectAt(left + w - 2, top + h - 2, c[3]);
        const wxColour back = panel->GetBackgroundColour();
        const Colour background = {back.Red(), back.Green(), back.Blue()};
        if (top >= 4) expectAt(left + w / 4, top - 2, background);
        if (left >= 4) {
            expectAt(left - 2, top + h / 4, background);
            expectAt(left + w + 1, top + h / 4, background);
        }
    };

    display->SetImage(quadrants(first));
    expectShown(first, "first picture");
    const unsigned shrunk = panel->GetShrinkCount();
    EXPECT_GE(shrunk, 1u);
    // Exposes and the caption's redraws change nothing.
    expectShown(first, "exposed");
    panel->Refresh();
    panel->Update();
    EXPECT_EQ(panel->GetShrinkCount(), shrunk) << "an expose shrank the picture again";

    // Wide and low: the picture now sits between bands left and right.
    frame->SetSize(wxSize(1000, 330));
    frame->Layout();
    expectShown(first, "resized");
    const unsigned resized = panel->GetShrinkCount();
    EXPECT_GT(resized, shrunk);
    expectShown(first, "resized, exposed");
    EXPECT_EQ(panel->GetShrinkCount(), resized);

    // A new picture arrives and, before it is painted, the user asks for
    // actual size: it is drawn as it is, unshrunk, from its corner (of which
    // the window shows about 1000 x 600).
    display->SetImage(quadrants(second));
    frame->SetSize(wxSize(1040, 660));
    display->SetFitToWindow(false);
    frame->Layout();
    const wxImage actual = DrawWindow(panel);
    ASSERT_TRUE(actual.IsOk());
    EXPECT_EQ(panel->GetShrinkCount(), resized);
    EXPECT_EQ(actual.GetSize(), wxSize(1600, 800));
    EXPECT_EQ(actual.GetRed(796, 200), 0);
    EXPECT_EQ(actual.GetRed(804, 200), 255);
    EXPECT_EQ(actual.GetGreen(804, 200), 0);
    EXPECT_EQ(actual.GetRed(200, 396), 0);
    EXPECT_EQ(actual.GetRed(200, 404), 255);
    EXPECT_EQ(actual.GetBlue(804, 404), 0);
    wxImage full;
    ASSERT_TRUE(display->GetImage(full));
    EXPECT_EQ(full.GetSize(), wxSize(1600, 800));
    EXPECT_EQ(full.GetRed(1200, 200), 255);
    EXPECT_EQ(full.GetGreen(1200, 200), 0);
    EXPECT_EQ(full.GetBlue(1200, 600), 0);

    // Fitted again, from the picture kept at actual size.
    display->SetFitToWindow(true);
    frame->Layout();
    expectShown(second, "fitted again");
    const unsigned again = panel->GetShrinkCount();
    EXPECT_GT(again, resized);

    // A new picture of the same size is shrunk once, and saved whole.
    display->SetImage(quadrants(first));
    expectShown(first, "next picture");
    EXPECT_EQ(panel->GetShrinkCount(), again + 1);
    ASSERT_TRUE(display->GetImage(full));
    EXPECT_EQ(full.GetSize(), wxSize(1600, 800));
    EXPECT_EQ(full.GetRed(1200, 600), 255);
    EXPECT_EQ(full.GetGreen(1200, 600), 255);
    EXPECT_EQ(full.GetBlue(1200, 600), 0);
    SaveScreen(frame, "image_view_fitted_again");

    // A picture far wider than high fits to less than a row: it shows as one.
    display->SetImage(Filled(6000, 2, 0, 0, 255));
    const wxImage thin = DrawWindow(panel);
    ASSERT_TRUE(thin.IsOk());
    const ImageFit line = FitImageToPanel(wxSize(6000, 2), panel->GetClientSize());
    ASSERT_EQ(line.viewed.y, 0);
    int blue = 0;
    for (int y = line.origin.y - 1; y <= line.origin.y + 1; ++y)
        blue += thin.GetBlue(line.origin.x + line.viewed.x / 2, y) == 255 &&
                thin.GetRed(line.origin.x + line.viewed.x / 2, y) == 0;
    EXPECT_EQ(blue, 1) << "one row of the picture's blue";
}

// A render window shows a new picture of the same size at every refresh: only
// a change of size lays the window out again, and every picture is shown.
// Fitted, the view keeps the picture it is given, not a copy (a copy of each of a render's
// pictures cost as much as painting it), and lets go of it for the next.
TEST_F(PictureTest, FittedViewKeepsThePictureItIsGivenUncopied) {
    auto* display = Add(new DisplayImage(frame, wxID_ANY), 1);
    display->SetFitToWindow(true);
    frame->Show();
    PumpEvents();
    const wxImage picture = Filled(400, 300, 0, 200, 0);
    display->SetImage(picture);
    EXPECT_EQ(picture.GetRefData()->GetRefCount(), 2) << "the view copied the picture";
    wxImage shown;
    ASSERT_TRUE(display->GetImage(shown));
    EXPECT_EQ(shown.GetGreen(200, 150), 200);
    display->SetImage(Filled(400, 300, 0, 0, 9));
    EXPECT_EQ(picture.GetRefData()->GetRefCount(), 1) << "the view still holds the picture before";
    ASSERT_TRUE(display->GetImage(shown));
    EXPECT_EQ(shown.GetBlue(200, 150), 9);
}

// The caption is drawn once a text and kept: after another picture's, or the same one's
// again, a view shows the caption a new view shows for that picture.
TEST_F(PictureTest, TheCaptionFollowsThePictureItTellsOf) {
    auto* display = Add(new DisplayImage(frame, wxID_ANY), 1);
    display->SetFitToWindow(true);
    frame->Show();
    PumpEvents();
    const wxSize client = display->GetImagePanel()->GetClientSize();
    const wxRect captionArea(0, client.y - 24, client.x, 24);
    // Wide pictures of one colour, fitted above the caption: the caption's area shows the caption alone.
    const auto captionOf = [&](DisplayImage* view, int width) {
        view->SetImage(Filled(width, 500, 40, 90, 160));
        return DrawWindow(view->GetImagePanel()).GetSubImage(captionArea);
    };
    const auto same = [](const wxImage& a, const wxImage& b) {
        return a.GetSize() == b.GetSize() &&
               std::memcmp(a.GetData(), b.GetData(), std::size_t(a.GetWidth()) * std::size_t(a.GetHeight()) * 3) == 0;
    };
    const wxImage wide = captionOf(display, 1600);
    const wxImage wider = captionOf(display, 2000);
    EXPECT_FALSE(same(wide, wider)) << "the caption of the picture before stayed";
    const wxImage wideAgain = captionOf(display, 1600);
    EXPECT_TRUE(same(wide, wideAgain));

    auto* fresh = Add(new DisplayImage(frame, wxID_ANY), 1);
    fresh->SetFitToWindow(true);
    frame->Layout();
    PumpEvents();
    display->Hide();
    frame->Layout();
    PumpEvents();
    ASSERT_EQ(fresh->GetImagePanel()->GetClientSize(), client);
    const wxImage freshWider = captionOf(fresh, 2000);
    EXPECT_TRUE(same(wider, freshWider)) << "a view's caption after another differs from a new view's";
}

TEST_F(PictureTest, ImageViewLaysOutOnlyWhenThePicturesSizeChanges) {
    struct CountingPanel : wxPanel {
        using wxPanel::wxPanel;
        bool Layout() override {
            ++layouts;
            return wxPanel::Layout();
        }
        int layouts = 0;
    };
    auto* holder = Add(new CountingPanel(frame, wxID_ANY), 1);
    holder->SetSizer(new wxBoxSizer(wxVERTICAL));
    auto* display = new DisplayImage(holder, wxID_ANY);
    holder->GetSizer()->Add(display, 1, wxEXPAND);
    frame->Show();
    PumpEvents();
    struct Step {
        int width, height;
        unsigned char red;
        bool laidOut;
    };
    const Step steps[] = {{300, 200, 10, true}, {300, 200, 20, false}, {300, 200, 30, false},
                          {301, 200, 40, true}, {301, 201, 50, true},  {301, 201, 60, false}};
    for (const Step& step : steps) {
        const int before = holder->layouts;
        display->SetImage(Filled(step.width, step.height, step.red, 0, 0));
        EXPECT_EQ(holder->layouts > before, step.laidOut)
            << step.width << "x" << step.height << " red " << int(step.red);
        wxImage shown;
        ASSERT_TRUE(display->GetImage(shown));
        EXPECT_EQ(shown.GetSize(), wxSize(step.width, step.height));
        EXPECT_EQ(shown.GetRed(step.width / 2, step.height / 2), step.red);
        EXPECT_EQ(display->GetImagePanel()->GetMinSize(), wxSize(step.width, step.height));
    }
}

TEST_F(PictureTest, RightClickOnThePictureReachesTheDisplayAndItsParents) {
    auto* display = Add(new DisplayImage(frame, wxID_ANY), 1);
    int atDisplay = 0, atFrame = 0;
    display->Bind(wxEVT_RIGHT_UP, [&](wxMouseEvent& event) {
        ++atDisplay;
        event.Skip();
    });
    frame->Bind(wxEVT_RIGHT_UP, [&](wxMouseEvent&) { ++atFrame; });
    wxMouseEvent release(wxEVT_RIGHT_UP);
    release.SetEventObject(display->GetImagePanel());
    display->GetImagePanel()->GetEventHandler()->ProcessEvent(release);
    EXPECT_GE(atDisplay, 1);
    EXPECT_EQ(atFrame, 1);
}

TEST_F(PictureTest, PreviewCanvasCentresItsPictureOnWhite) {
    auto* canvas = Add(new ImageCanvas(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 200)));
    frame->Show();
    canvas->SetImage(Filled(100, 60, 0, 0, 255));
    PumpEvents();
    const wxImage drawn = DrawWindow(canvas);
    const wxSize client = canvas->GetClientSize();
    const wxPoint border = canvas->GetClientAreaOrigin();
    EXPECT_EQ(drawn.GetBlue(border.x + client.x / 2, border.y + client.y / 2), 255);
    EXPECT_EQ(drawn.GetRed(border.x + client.x / 2, border.y + client.y / 2), 0);
    EXPECT_EQ(drawn.GetRed(border.x + 3, border.y + 3), 255) << "white around the picture";
    SaveScreen(frame, "image_canvas");

    // A picture larger than the canvas makes it scrollable.
    canvas->SetImage(Filled(800, 300, 0, 0, 255));
    EXPECT_EQ(canvas->GetVirtualSize(), wxSize(800, 300));

    canvas->SetImage(wxImage());
    EXPECT_EQ(canvas->GetBitmap(), nullptr);
}

TEST_F(PictureTest, CarouselShowsTheCurrentPictureOrWhite) {
    auto* carousel = Add(new ImageCarousel(frame, wxID_ANY, wxDefaultPosition, wxSize(48, 48)));
    frame->Show();
    PumpEvents();
    const auto centre = [&] {
        const wxImage drawn = DrawWindow(carousel);
        const wxPoint at(drawn.GetWidth() / 2, drawn.GetHeight() / 2);
        return wxColour(drawn.GetRed(at.x, at.y), drawn.GetGreen(at.x, at.y), drawn.GetBlue(at.x, at.y));
    };
    carousel->SetImage(0, wxBitmap(Filled(20, 20, 255, 0, 0)));
    carousel->SetImage(1, wxBitmap(Filled(20, 20, 0, 128, 0)));
    EXPECT_EQ(centre(), wxColour(255, 0, 0));
    carousel->current = 1;
    EXPECT_EQ(centre(), wxColour(0, 128, 0));
    carousel->current = 7;
    EXPECT_EQ(centre(), wxColour(255, 255, 255));
    carousel->SetImage(7, wxBitmap(Filled(20, 20, 0, 0, 255)));
    EXPECT_EQ(centre(), wxColour(0, 0, 255));
    SaveScreen(frame, "image_carousel");
}

// Every window's buttons take their pictures from one loader: the file found on the search list, or, when it is
// missing or unreadable, a clear square of the size the button asked for, with the file named in the log.
TEST_F(PictureTest, ButtonPictureIsItsFileOrAClearSquareOfTheAskedSide) {
    TempFolder plugin;
    fs::create_directories(plugin.path() / "Images");
    ASSERT_TRUE(Filled(5, 3, 10, 20, 30).SaveFile(plugin.wx() + "/Images/face.png", wxBITMAP_TYPE_PNG));
    WriteBytes(plugin.path() / "Images" / "broken.png", "not a picture");
    PathsManager::Create(plugin.wx() + "/", plugin.wx() + "/", plugin.wx() + "/", plugin.wx() + "/");
    LogRecorder log;

    const wxImage face = LoadButtonPicture("Images/face.png", 48).ConvertToImage();
    EXPECT_EQ(face.GetSize(), wxSize(5, 3));
    EXPECT_EQ(wxColour(face.GetRed(4, 2), face.GetGreen(4, 2), face.GetBlue(4, 2)), wxColour(10, 20, 30));
    EXPECT_TRUE(log.messages.empty());

    struct Case {
        const char* name;
        int side;
    };
    for (const Case& c : {Case{"Images/none.png", 16}, Case{"Images/broken.png", 48}}) {
        const wxImage blank = LoadButtonPicture(c.name, c.side).ConvertToImage();
        EXPECT_EQ(blank.GetSize(), wxSize(c.side, c.side)) << c.name;
        ASSERT_TRUE(blank.HasAlpha()) << c.name;
        for (const wxPoint at : {wxPoint(0, 0), wxPoint(c.side - 1, c.side - 1)})
            EXPECT_EQ(blank.GetAlpha(at.x, at.y), wxIMAGE_ALPHA_TRANSPARENT) << c.name;
        EXPECT_TRUE(log.Contains(c.name)) << c.name;
    }
}
