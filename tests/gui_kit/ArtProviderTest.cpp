// The look providers: colour arithmetic, splits, the five looks and the
// factory, mask rules, clones, the counted holder, and pixels of the fills
// and labels.

#include "IOnyxArt.h"
#include "KitTestSupport.h"
#include "OptionsManager.h"
#include "ovOnyxArtProvider.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>

using namespace orvelle::testkit;

// Registers the toolkit environment for every test in this binary; the static pointer exists only
// so that the call runs during static initialisation, before the tests start.
static auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment({.log = ToolkitSetup::Log::toolkit}));

namespace {

// The colours each look is expected to report by default; Office reports white for face and this
// black for contrast, and Dark Office white for contrast (see the appearance cases).
const wxColour kFace(0, 0, 0), kContrast(225, 225, 225), kAccent(120, 20, 20);

// Alpha is part of the string, so comparing two results also checks opacity; an opaque black gives
// "0,0,0,255".
std::string Rgb(const wxColour& c) {
    return std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," + std::to_string(c.Blue()) + "," +
           std::to_string(c.Alpha());
}

// Within tol of the expected colour on every channel.
::testing::AssertionResult Near(const wxColour& got, const wxColour& want, int tol) {
    // Alpha is not compared here; each of the three colour channels may differ by up to tol.
    if (std::abs(got.Red() - want.Red()) <= tol && std::abs(got.Green() - want.Green()) <= tol &&
        std::abs(got.Blue() - want.Blue()) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << Rgb(got) << ", want " << Rgb(want) << " +-" << tol;
}

// The factory takes its look from the global Appearance option, as the cases below depend on; the
// option is put back to 0 at once so other tests and later constructions see the default.
std::unique_ptr<ovOnyxShinyArtProvider> Look(int appearance) {
    OptionsManager::Get().Appearance = appearance;
    std::unique_ptr<ovOnyxShinyArtProvider> look(CreateOnyxArtProvider());
    OptionsManager::Get().Appearance = 0;
    return look;
}

} // namespace

TEST(OnyxColours, TowardsTruncatesEachChannelTowardZero) {
    struct Case {
        wxColour p, q;
        int n;
        wxColour want;
    };
    // The expected values follow p + (q - p) / n per channel in integer division: face 0 towards
    // contrast 225 by 3 gives 75, accent 120,20,20 towards 225 by 5 gives 141,61,61, and 10
    // towards 0 by 4 gives 10 + (-10 / 4) = 8; an n of 1 lands on q.
    const Case cases[] = {
        {kFace, kContrast, 3, wxColour(75, 75, 75)},    // the Shiny fade colour
        {kAccent, kContrast, 5, wxColour(141, 61, 61)}, // the pressed upper end
        {wxColour(255, 255, 255), kFace, 3, wxColour(170, 170, 170)},
        {wxColour(10, 10, 10), kFace, 4, wxColour(8, 8, 8)}, // -10/4 is -2, not -3
        {kFace, wxColour(10, 10, 10), 4, wxColour(2, 2, 2)},
        {kAccent, kFace, 2, wxColour(60, 10, 10)},
        {wxColour(1, 2, 3), wxColour(4, 0, 200), 1, wxColour(4, 0, 200)},
        {wxColour(9, 9, 9, 0), wxColour(9, 9, 9, 0), 2, wxColour(9, 9, 9, 255)}, // always opaque
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rgb(OnyxTowards(c.p, c.q, c.n)), Rgb(c.want)) << Rgb(c.p) << " towards " << Rgb(c.q) << " /" << c.n;
    }
}

TEST(OnyxColours, HalvesAndQuartersOverlapWhenUneven) {
    struct Case {
        int y, h;
        OnyxSplit halves, quarters;
    };
    // Read off the expected values, for y 0 and height 5 the upper half covers rows 0 to 2 and the
    // lower rows 2 to 3, so they share row 2 and row 4 belongs to neither; at y 10 and height 7
    // the lower half starts at 13, inside the upper rows 10 to 13.
    const Case cases[] = {
        {0, 24, {12, 12, 12}, {18, 18, 6}}, {0, 5, {3, 2, 2}, {4, 3, 1}}, // lower parts start inside the upper ones
        {10, 7, {4, 13, 3}, {6, 15, 1}},    {0, 1, {1, 0, 0}, {1, 0, 0}}, {0, 0, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const OnyxSplit halves = OnyxHalves(c.y, c.h), quarters = OnyxQuarters(c.y, c.h);
        EXPECT_EQ(halves.upperHeight, c.halves.upperHeight) << c.h;
        EXPECT_EQ(halves.lowerStart, c.halves.lowerStart) << c.h;
        EXPECT_EQ(halves.lowerHeight, c.halves.lowerHeight) << c.h;
        EXPECT_EQ(quarters.upperHeight, c.quarters.upperHeight) << c.h;
        EXPECT_EQ(quarters.lowerStart, c.quarters.lowerStart) << c.h;
        EXPECT_EQ(quarters.lowerHeight, c.quarters.lowerHeight) << c.h;
    }
}

TEST(OnyxLooks, AppearanceChoosesTheLookWithItsColoursAndFonts) {
    struct Case {
        int appearance;
        const std::type_info& type;
        wxColour face, contrast;
        bool shadow;
        const char* fontName;
        wxFontWeight weight;
    };
    const wxColour white(255, 255, 255);
    // Appearances 0 to 4 choose the five looks; 7 and -1, outside that range, fall back to Shiny.
    const Case cases[] = {
        {0, typeid(ovOnyxShinyArtProvider), kFace, kContrast, true, "Arial", wxFONTWEIGHT_BOLD},
        {1, typeid(ovOnyxBrushedArtProvider), kFace, kContrast, true, "Arial", wxFONTWEIGHT_BOLD},
        {2, typeid(ovOnyxFlatArtProvider), kFace, kContrast, true, "Arial", wxFONTWEIGHT_BOLD},
        {3, typeid(ovOnyxOfficeProvider), white, kFace, false, "MS Sans Serif", wxFONTWEIGHT_NORMAL},
        {4, typeid(ovOnyxDarkOfficeProvider), kFace, white, false, "MS Sans Serif", wxFONTWEIGHT_NORMAL},
        {7, typeid(ovOnyxShinyArtProvider), kFace, kContrast, true, "Arial", wxFONTWEIGHT_BOLD},
        {-1, typeid(ovOnyxShinyArtProvider), kFace, kContrast, true, "Arial", wxFONTWEIGHT_BOLD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appearance);
        const auto look = Look(c.appearance);
        const ovOnyxShinyArtProvider& made = *look;
        EXPECT_EQ(typeid(made), c.type);
        // A look fresh from the factory has no holder, so its count is 0; holders add the first
        // reference, as HolderCountsItsProvider shows.
        EXPECT_EQ(look->ReferenceCount(), 0);
        EXPECT_EQ(Rgb(look->GetColour(ovONYX_FACE)), Rgb(c.face));
        EXPECT_EQ(Rgb(look->GetColour(ovONYX_CONTRAST)), Rgb(c.contrast));
        EXPECT_EQ(Rgb(look->GetColour(ovONYX_ACCENT)), Rgb(kAccent));
        EXPECT_EQ(look->HasTextShadow(), c.shadow);
        // Within a look the face and contrast masks give one and the same font.
        for (int which : {ovONYX_FACE, ovONYX_CONTRAST}) {
            const wxFont font = look->GetFont(which);
            EXPECT_EQ(font.GetFaceName(), c.fontName);
            EXPECT_EQ(font.GetPointSize(), 10);
            EXPECT_EQ(font.GetWeight(), c.weight);
            EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
            EXPECT_FALSE(font.GetUnderlined());
        }
    }
}

TEST(OnyxLooks, MasksPickColoursAndFontsInOrder) {
    ovOnyxShinyArtProvider look;
    look.SetFont(ovONYX_FACE, wxFont(14, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_NORMAL));
    // Face wins over contrast, contrast over accent; none of them is black.
    const wxColour colours[] = {wxColour(0, 0, 0), kFace, kContrast, kFace, kAccent, kFace, kContrast, kFace};
    // The index is the mask: mask 0 names no colour and comes back black.
    for (int mask = 0; mask < 8; ++mask) EXPECT_EQ(Rgb(look.GetColour(mask)), Rgb(colours[mask])) << mask;
    // Mask 0 gives no valid font, the face font set above to 14 points wins in masks 1 and 3, and
    // the contrast font keeps the default 10 in mask 2.
    const int sizes[] = {-1, 14, 10, 14};
    for (int mask = 0; mask < 4; ++mask) {
        const wxFont font = look.GetFont(mask);
        if (sizes[mask] < 0) {
            EXPECT_FALSE(font.IsOk()) << mask;
        } else {
            EXPECT_EQ(font.GetPointSize(), sizes[mask]) << mask;
        }
    }
    // A mask with only the accent has no font.
    EXPECT_EQ(look.GetFont(4).IsOk(), false);

    const wxColour blue(20, 20, 120);
    // A mask naming several colours sets each of them: mask 5 turns face and accent blue and
    // leaves contrast alone.
    look.SetColour(5, blue);
    EXPECT_EQ(Rgb(look.GetColour(ovONYX_FACE)), Rgb(blue));
    EXPECT_EQ(Rgb(look.GetColour(ovONYX_CONTRAST)), Rgb(kContrast));
    EXPECT_EQ(Rgb(look.GetColour(ovONYX_ACCENT)), Rgb(blue));
    // Mask 0 names no colour, so this write changes nothing.
    look.SetColour(0, kContrast);
    EXPECT_EQ(Rgb(look.GetColour(ovONYX_FACE)), Rgb(blue));
}

TEST(OnyxLooks, CloneKeepsTheLookAndItsChangedColours) {
    for (int appearance = 0; appearance <= 4; ++appearance) {
        SCOPED_TRACE(appearance);
        auto look = Look(appearance);
        // The original holds a reference before cloning so the test can show the count is not
        // carried over to the copy.
        look->AddReference();
        look->SetColour(ovONYX_ACCENT, wxColour(20, 20, 120));
        std::unique_ptr<ovOnyxShinyArtProvider> copy(look->Clone());
        const ovOnyxShinyArtProvider &copied = *copy, &original = *look;
        EXPECT_EQ(typeid(copied), typeid(original));
        EXPECT_EQ(copy->ReferenceCount(), 0);
        EXPECT_EQ(Rgb(copy->GetColour(ovONYX_ACCENT)), "20,20,120,255");
        EXPECT_EQ(Rgb(copy->GetColour(ovONYX_FACE)), Rgb(look->GetColour(ovONYX_FACE)));
        EXPECT_EQ(copy->GetFont(ovONYX_CONTRAST), look->GetFont(ovONYX_CONTRAST));
        look->SetColour(ovONYX_FACE, wxColour(1, 2, 3));
        EXPECT_NE(Rgb(copy->GetColour(ovONYX_FACE)), "1,2,3,255"); // a copy, not shared
    }
}

namespace {

// Counts CountedLook destructors; it is global to the file, so the test sets it back to 0 before
// use.
int deleted = 0;
struct CountedLook : ovOnyxShinyArtProvider {
    ~CountedLook() override { ++deleted; }
};
// Adds nothing to IOnyxArt, so the test drives the interface's own reference handling.
struct Holder : IOnyxArt {};

} // namespace

TEST(OnyxLooks, HolderCountsItsProvider) {
    deleted = 0;
    // The test never deletes either look: references decide their lifetime, and deleted shows when
    // that happens.
    auto* first = new CountedLook;
    auto* second = new CountedLook;
    {
        Holder holder;
        holder.SetArtProvider(first);
        EXPECT_EQ(first->ReferenceCount(), 1);
        holder.SetArtProvider(first); // the same again changes nothing
        EXPECT_EQ(first->ReferenceCount(), 1);
        EXPECT_EQ(deleted, 0);

        first->AddReference(); // someone else holds it too
        // Switching releases the old provider (2 back to 1, so it survives) and takes a reference
        // on the new one.
        holder.SetArtProvider(second);
        EXPECT_EQ(first->ReferenceCount(), 1);
        EXPECT_EQ(second->ReferenceCount(), 1);
        EXPECT_EQ(deleted, 0);
        first->ReleaseReference();
        EXPECT_EQ(deleted, 1);
        // With no override a holder reports the normal state.
        EXPECT_EQ(holder.GetArtState(), ovONYX_STATE_NORMAL);
    }
    EXPECT_EQ(deleted, 2); // the holder released the last one
}

// Pixels of the fills, one column wide, on a magenta background that shows
// the rows a fill leaves unpainted.
TEST(OnyxFills, ShinyButtonRowsFollowTheWorkedExamples) {
    ovOnyxShinyArtProvider look;
    const wxColour marker(255, 0, 255);
    auto rows = [&](int h, int state) {
        return Painted(
            4, h, [&](wxDC& dc) { look.DrawButton(0, 0, 4, h, dc, state); }, marker);
    };
    const int tol = 12; // the toolkit steps its gradients
    // Rows 0 to 11 fade from contrast to 75,75,75, the OnyxTowards(face, contrast, 3) value, and
    // rows 12 to 23 rise from face to the same grey; pressed fades the upper half from contrast to
    // 141,61,61 and starts the lower half in the accent.
    const wxImage normal = rows(24, ovONYX_STATE_NORMAL);
    EXPECT_TRUE(Near(PixelAt(normal, 1, 0), kContrast, tol));
    EXPECT_TRUE(Near(PixelAt(normal, 1, 11), wxColour(75, 75, 75), tol));
    EXPECT_TRUE(Near(PixelAt(normal, 1, 12), kFace, tol));
    EXPECT_TRUE(Near(PixelAt(normal, 1, 23), wxColour(75, 75, 75), tol));
    EXPECT_GT(PixelAt(normal, 1, 3).Red(), PixelAt(normal, 1, 8).Red()); // fading down
    EXPECT_LT(PixelAt(normal, 1, 14).Red(), PixelAt(normal, 1, 21).Red());

    const wxImage pressed = rows(24, ovONYX_STATE_PRESSED);
    EXPECT_TRUE(Near(PixelAt(pressed, 1, 0), kContrast, tol));
    EXPECT_TRUE(Near(PixelAt(pressed, 1, 11), wxColour(141, 61, 61), tol));
    EXPECT_TRUE(Near(PixelAt(pressed, 1, 12), kAccent, tol));
    EXPECT_TRUE(Near(PixelAt(pressed, 1, 23), wxColour(75, 75, 75), tol));

    // Five rows: the lower half starts on row 2, row 4 stays unpainted.
    // Row 2 is painted over by the lower gradient, which starts dark and
    // lightens towards row 3.
    const wxImage small = rows(5, ovONYX_STATE_NORMAL);
    EXPECT_GT(PixelAt(small, 1, 1).Red(), 100);
    EXPECT_LT(PixelAt(small, 1, 2).Red(), 40);
    EXPECT_GT(PixelAt(small, 1, 3).Red(), PixelAt(small, 1, 2).Red());
    EXPECT_LT(PixelAt(small, 1, 3).Red(), 76);
    // OnyxHalves(0, 5) gives an upper part of rows 0 to 2 and a lower part of rows 2 to 3, so
    // nothing paints row 4.
    EXPECT_EQ(Rgb(PixelAt(small, 1, 4)), Rgb(marker));
}

TEST(OnyxFills, OfficeHoverIsASolidBodyOutlinedInTheAccent) {
    ovOnyxOfficeProvider look;
    const wxImage body = Painted(20, 24, [&](wxDC& dc) { look.DrawButton(0, 0, 20, 24, dc, ovONYX_STATE_HOVER); });
    // 170 is OnyxTowards(white face, black contrast, 3): 255 + (0 - 255) / 3.
    EXPECT_EQ(Rgb(PixelAt(body, 10, 12)), "170,170,170,255");
    EXPECT_EQ(Rgb(PixelAt(body, 10, 2)), "170,170,170,255");
    // The midpoints of the four edges carry the accent outline.
    for (auto [x, y] : {std::pair{0, 12}, {19, 12}, {10, 0}, {10, 23}}) {
        EXPECT_EQ(Rgb(PixelAt(body, x, y)), Rgb(kAccent)) << x << "," << y;
    }
    // Pressed: outlined half way from the accent to the face.
    const wxImage pressed = Painted(20, 24, [&](wxDC& dc) { look.DrawButton(0, 0, 20, 24, dc, ovONYX_STATE_PRESSED); });
    // Accent 120,20,20 half way to the white face: 120 + 135 / 2 = 187 and 20 + 235 / 2 = 137.
    EXPECT_EQ(Rgb(PixelAt(pressed, 0, 12)), "187,137,137,255");
}

TEST(OnyxFills, EveryLookFillsEveryPartInEveryState) {
    // Each part in each state paints its whole rectangle (even heights), and
    // hover looks different from normal.
    for (int appearance = 0; appearance <= 4; ++appearance) {
        const auto look = Look(appearance);
        using Fill = void (ovOnyxShinyArtProvider::*)(int, int, int, int, wxDC&, int);
        const Fill fills[] = {&ovOnyxShinyArtProvider::DrawButton, &ovOnyxShinyArtProvider::DrawGroupFirst,
                              &ovOnyxShinyArtProvider::DrawGroupMiddle, &ovOnyxShinyArtProvider::DrawGroupLast};
        for (int part = 0; part < 4; ++part) {
            wxImage pictures[5];
            for (int state = 1; state <= 4; ++state) {
                pictures[state] = Painted(8, 24, [&](wxDC& dc) { ((*look).*fills[part])(0, 0, 8, 24, dc, state); });
                for (int y = 0; y < 24; ++y) {
                    // A magenta pixel in column 4 means that row was left unpainted.
                    EXPECT_NE(Rgb(PixelAt(pictures[state], 4, y)), "255,0,255,255")
                        << "look " << appearance << " part " << part << " state " << state << " row " << y;
                }
            }
            bool differs = false;
            // States 1 and 2 are normal and hover; at least one row of column 4 must differ
            // between them.
            for (int y = 0; y < 24; ++y) differs |= PixelAt(pictures[1], 4, y) != PixelAt(pictures[2], 4, y);
            EXPECT_TRUE(differs) << "look " << appearance << " part " << part;
        }
    }
}

TEST(OnyxLabels, FlagsPlaceTheTextAndShadowDrawsItTwice) {
    ovOnyxShinyArtProvider look;
    const wxFont font = look.GetFont(ovONYX_CONTRAST);
    // The bounding box of what the label painted.
    auto box = [&](int flags, bool shadow, bool inverse) {
        const wxImage image = Painted(
            200, 60, [&](wxDC& dc) { look.DrawLabel(10, 10, 180, 40, dc, "Label", font, flags, inverse, shadow); },
            wxColour(255, 0, 255));
        wxRect r;
        bool any = false;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                if (PixelAt(image, x, y) != wxColour(255, 0, 255)) {
                    r = any ? r.Union(wxRect(x, y, 1, 1)) : wxRect(x, y, 1, 1);
                    any = true;
                }
        return std::pair{r, image};
    };
    wxMemoryDC measure;
    measure.SetFont(font);
    // The font's text height bounds how far below the top, at row 10, a top-aligned label may
    // reach.
    const wxSize text = measure.GetTextExtent("Label");

    const auto [left, leftImage] = box(0, false, false);
    // Flags 0 put the text at the left, 2 to 4 pixels inside the rectangle's x of 10, and at its
    // top.
    EXPECT_GE(left.x, 12);
    EXPECT_LE(left.x, 14);
    EXPECT_GE(left.y, 10);
    EXPECT_LE(left.GetBottom(), 10 + text.y);

    const auto [centred, centredImage] = box(wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, false, false);
    // The centre of the rectangle is 10 + 180 / 2 = 100 across and 10 + 40 / 2 = 30 down.
    EXPECT_NEAR(centred.x + centred.width / 2.0, 100, 3);
    EXPECT_NEAR(centred.y + centred.height / 2.0, 30, 4);

    const auto [right, rightImage] = box(wxALIGN_RIGHT | wxALIGN_BOTTOM, false, false);
    // The rectangle's last column is 189 and its last row 49; right and bottom alignment keep the
    // text within them.
    EXPECT_GE(right.GetRight(), 186);
    EXPECT_LE(right.GetRight(), 189);
    EXPECT_LE(right.GetBottom(), 49);

    // The shadow lies one pixel left of and above the text: the face colour
    // under the contrast colour, swapped when inverse. Only the shadow reaches
    // the first column and only the text the last; the green channel tells
    // the light contrast colour from the black face and the magenta ground.
    for (bool inverse : {false, true}) {
        const auto [shadowed, image] = box(0, true, inverse);
        // Offsetting the shadow one pixel left and up widens and heightens the box by exactly one.
        EXPECT_EQ(shadowed.width, left.width + 1);
        EXPECT_EQ(shadowed.height, left.height + 1);
        int firstGreen = 0, lastGreen = 0;
        for (int y = shadowed.y; y <= shadowed.GetBottom(); ++y) {
            firstGreen = std::max(firstGreen, static_cast<int>(image.GetGreen(shadowed.x, y)));
            lastGreen = std::max(lastGreen, static_cast<int>(image.GetGreen(shadowed.GetRight(), y)));
        }
        // When not inverse, the first column holds only the black face shadow, green 0, and the
        // last column only the light contrast text; inverse swaps them.
        EXPECT_EQ(firstGreen > 0, inverse) << inverse;
        EXPECT_EQ(lastGreen > 0, !inverse) << inverse;
    }
}
