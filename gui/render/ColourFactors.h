#pragma once
// The colour temperature effect's numbers: a factor for each channel that moves
// a picture's white from one black-body temperature to another.

struct ColourFactors {
    float red;
    float green;
    float blue;
};

// Colour of a black body of temperature T (clamped to 1000..12000 K), as factors.
ColourFactors KelvinToRgb(float kelvin);
// Factors that move a picture lit at `from` to look lit at `to`; (1, 1, 1) when
// either temperature is not a number.
ColourFactors WhiteBalanceFactors(float from, float to);
