/*
 * Averages red, green and blue over the picture's central quarter, using integer-bounded rows and
 * columns.
 */
#include "MiddleColour.h"

#include <wx/image.h>

namespace orvelle::testkit {

Colour Middle(const wxImage& image) {
    Colour sum;
    int count = 0;
    const int w = image.GetWidth(), h = image.GetHeight();
    // E.g. an 8×8 picture spans rows and columns 3 to 4, four pixels; a 1-pixel-wide picture spans
    // none.
    for (int y = h * 3 / 8; y < h * 5 / 8; ++y)
        for (int x = w * 3 / 8; x < w * 5 / 8; ++x, ++count) {
            sum.r += image.GetRed(x, y);
            sum.g += image.GetGreen(x, y);
            sum.b += image.GetBlue(x, y);
        }
    return count ? Colour{sum.r / count, sum.g / count, sum.b / count} : Colour{};
}

} // namespace orvelle::testkit
