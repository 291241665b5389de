/*
 * Turns colour temperatures into per-channel factors. Each channel is the ratio of two
 * fifth-degree polynomials in the clamped temperature, evaluated in float. White balance divides
 * the source temperature's factors by the target's.
 */
#include "ColourFactors.h"

#include <algorithm>

namespace {

// Rational fits of the black-body colour, highest power first: numerator
// T^5..T^0, then denominator T^5..T^0, for red, green and blue.
constexpr double kKelvinFit[3][12] = {
    {0.6938992356355217, 2771.938810097467, 20999316.76110429, -4888943416.220841, -11899785.506796783,
     -47418.4276860992, 1.0, 3543.439433854626, -561593.5337912779, 273694671.37870544, 162958149.12940913,
     439750.72422421846},
    {0.9541742614121093, 2204.104328709886, -3014233.2673634286, -3511.198636768112, -5.703096952535426,
     0.6181092690996202, 1.0, 1372.8609973644, 1309918.498757616, -2175.740445881632, -2.389245629251031,
     0.8107901240129325},
    {-71151622540.8562, 3.3728185802339764e+16, -7.939618733886854e+19, 2.9699115135330123e+22, -9.752039922173423e+22,
     -2.9250107732225114e+20, 1.0, 1.3888666482167408e+16, 2.389976514091455e+19, 1.4583606312383295e+23,
     1.9766018324502894e+22, 2.939506847801619e+18},
};

// Evaluates six coefficients, highest power first, each rounded to float. For example, 1,0,0,0,0,2
// at t = 2 gives 32 + 2 = 34.
float Horner(const double* coefficients, float t) {
    float value = static_cast<float>(coefficients[0]);
    for (int i = 1; i < 6; ++i) value = value * t + static_cast<float>(coefficients[i]);
    return value;
}

float FitChannel(const double* fit, float t) {
    // The denominator's six coefficients follow the numerator's in the same row.
    return Horner(fit, t) / Horner(fit + 6, t);
}

} // namespace

ColourFactors KelvinToRgb(float kelvin) {
    // For example, 500 K is evaluated as 1000 K and 20000 K as 12000 K.
    const float t = std::clamp(kelvin, 1000.0f, 12000.0f);
    return {FitChannel(kKelvinFit[0], t), FitChannel(kKelvinFit[1], t), FitChannel(kKelvinFit[2], t)};
}

ColourFactors WhiteBalanceFactors(float from, float to) {
    // x != x holds only for NaN, so a NaN on either side yields unit factors.
    if (from != from || to != to) return {1.0f, 1.0f, 1.0f};
    const ColourFactors a = KelvinToRgb(from);
    const ColourFactors b = KelvinToRgb(to);
    // Equal temperatures give a factor of one in each channel.
    return {a.red / b.red, a.green / b.green, a.blue / b.blue};
}
