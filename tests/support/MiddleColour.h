#pragma once
// The colour a material preview shows its object in: the mean of the middle of the picture, where the object
// stands, away from the backdrop at the edges.

class wxImage;

namespace orvelle::testkit {

struct Colour {
    double r = 0, g = 0, b = 0;
};

// The mean colour over a quarter of the picture's width by a quarter of its height about its centre; black for an
// empty picture.
Colour Middle(const wxImage& image);

} // namespace orvelle::testkit
