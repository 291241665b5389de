#pragma once
// The sun's place and moment as the host's shadow settings give them, and the texts the
// engine reads them from. Numbers in the texts are written in the classic locale.

#include "CameraFrame.h"
#include "RubyValueSet.h"

#include <ruby.h>

#include <string>

namespace orvelle {

struct SunInfo {
    FloatVector direction{0, 0, 1}; // unit
    float northAngle = 0;           // degrees
    float latitude = 0, longitude = 0;
    int timeZone = 0; // whole hours, -12 to 12
    int hour = 0, minute = 0, second = 0;
    int day = 1, month = 1, year = 2000;

    // Reads the model's `shadow_info`; the holders of the values met sit in `set`.
    static SunInfo Read(RubyValueSet* set, VALUE model);

    // A time zone outside -12 to 12 counts as 0; a fraction is cut toward zero.
    static int TimeZoneOf(double offset);
    // One hour earlier, the date following the clock back over midnight.
    void StepBackOneHour();

    // "08:00:00"
    std::string TimeText() const;
    // "GenerateSun -74 40.75 GT-5 20-08-2009 08:00:00"
    std::string GenerateSunMessage() const;
    // Month and day counted from 0, then the year: 20 August 2009 is "07/19/2009".
    std::string LocationDate() const;
    // "x y z"
    std::string DirectionText() const;
};

} // namespace orvelle
