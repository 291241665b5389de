/*
 * Reads the sun settings of a host model's `shadow_info` through Ruby calls and turns them into
 * the texts the engine reads. Read takes the direction, north angle, location, time-zone offset
 * and the shadow time converted to UTC, and registers each Ruby value it meets with the caller's
 * set. Any number that does not convert reads as 0. Every text is built on a classic-locale
 * stream, so the digits and the decimal point do not depend on the user's locale.
 */
#include "SunInfo.h"

#include "RubyDictionary.h"
#include "SmartRubyPointer.h"

#include <chrono>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace orvelle {
namespace {

using ruby::RubyDictionary;

std::ostringstream ClassicStream() {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

// A zero fill at width 2: 8 gives "08", 2009 stays "2009", and -1 is already two characters wide,
// so it stays "-1".
std::string TwoDigits(int value) {
    std::ostringstream out = ClassicStream();
    out << std::setw(2) << std::setfill('0') << value;
    return out.str();
}

// Starts from 0 and ignores whether the conversion succeeded, so a missing or non-numeric value
// reads as 0.
double NumberOf(VALUE value) {
    double number = 0;
    ruby::TryValueToDouble(value, number);
    return number;
}

int IntegerOf(VALUE value) {
    int number = 0;
    ruby::TryValueToInt(value, number);
    return number;
}

// One numeric entry of shadow_info, looked up with `[]` (id_aref) by key, with its holder
// registered with `set`.
double Setting(RubyValueSet* set, const SmartRubyPointer& shadowInfo, const char* key) {
    SmartRubyPointer value(set, shadowInfo.Call(RubyDictionary::Instance()->id_aref, key));
    return NumberOf(value.Value());
}

} // namespace

SunInfo SunInfo::Read(RubyValueSet* set, VALUE model) {
    const RubyDictionary* ids = RubyDictionary::Instance();
    SmartRubyPointer holder(set, model);
    SmartRubyPointer shadowInfo(set, holder.Call(ids->id_shadow_info));
    SunInfo info;
    SmartRubyPointer direction(set, shadowInfo.Call(ids->id_aref, "SunDirection"));
    const FloatVector raw{static_cast<float>(NumberOf(direction.Call(ids->id_x))),
                          static_cast<float>(NumberOf(direction.Call(ids->id_y))),
                          static_cast<float>(NumberOf(direction.Call(ids->id_z)))};
    // (0, 0, 1) is the fallback NormalisedOr is given, the same value as the field's default.
    info.direction = NormalisedOr(raw, {0, 0, 1});
    info.northAngle = static_cast<float>(Setting(set, shadowInfo, "NorthAngle"));
    info.latitude = static_cast<float>(Setting(set, shadowInfo, "Latitude"));
    info.longitude = static_cast<float>(Setting(set, shadowInfo, "Longitude"));
    // The offset passes through TimeZoneOf, so a value such as 14 or NaN becomes 0 before it
    // reaches the message.
    info.timeZone = TimeZoneOf(Setting(set, shadowInfo, "TZOffset"));

    // The shadow time is converted with `utc` first, and every clock field below is read from that
    // UTC value.
    SmartRubyPointer time(set, shadowInfo.Call(ids->id_aref, "ShadowTime"));
    SmartRubyPointer utc(set, time.Call(ids->id_utc));
    info.second = IntegerOf(utc.Call(ids->id_sec));
    info.minute = IntegerOf(utc.Call(ids->id_min));
    info.hour = IntegerOf(utc.Call(ids->id_hour));
    info.day = IntegerOf(utc.Call(ids->id_day));
    info.month = IntegerOf(utc.Call(ids->id_month));
    info.year = IntegerOf(utc.Call(ids->id_year));
    // A UTC time that reports daylight saving is moved one hour back. For example, 00:30 on 1
    // March 2024 becomes 23:30 on 29 February.
    if (utc.Call(ids->id_isdst) == Qtrue) info.StepBackOneHour();
    return info;
}

// 12 and -12 are kept, 12.5 gives 0, and -5.5 is cut toward zero to -5.
int SunInfo::TimeZoneOf(double offset) {
    if (!std::isfinite(offset) || std::fabs(offset) > 12) return 0;
    return static_cast<int>(offset);
}

void SunInfo::StepBackOneHour() {
    // Any hour from 1 up only loses one, and the date stays as it is.
    if (--hour >= 0) return;
    // Hour 0 with daylight saving is 23:00 of the day before, not hour -1.
    hour = 23;
    using namespace std::chrono;
    // The calendar arithmetic is done in sys_days, so the month and year roll over too. For
    // example, 1 January 2010 minus one day is 31 December 2009.
    const year_month_day date{sys_days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                                       std::chrono::day{static_cast<unsigned>(day)}} -
                              days{1}};
    // An invalid result leaves year, month and day unchanged, while the hour has already been set
    // to 23.
    if (!date.ok()) return;
    year = static_cast<int>(date.year());
    month = static_cast<int>(static_cast<unsigned>(date.month()));
    day = static_cast<int>(static_cast<unsigned>(date.day()));
}

std::string SunInfo::TimeText() const {
    return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

// Longitude is written before latitude, and "GT" is followed directly by the signed zone, so -5
// gives "GT-5". The date is day-month-year with a year that is not padded.
std::string SunInfo::GenerateSunMessage() const {
    std::ostringstream out = ClassicStream();
    out << "GenerateSun " << longitude << " " << latitude << " GT" << timeZone << " " << TwoDigits(day) << "-"
        << TwoDigits(month) << "-" << year << " " << TimeText();
    return out.str();
}

std::string SunInfo::LocationDate() const {
    std::ostringstream out = ClassicStream();
    // For example, 1 January 2000 gives "00/00/2000".
    out << TwoDigits(month - 1) << "/" << TwoDigits(day - 1) << "/" << year;
    return out.str();
}

std::string SunInfo::DirectionText() const {
    std::ostringstream out = ClassicStream();
    // The stream's default precision applies, which is six significant digits per component.
    out << direction.x << " " << direction.y << " " << direction.z;
    return out.str();
}

} // namespace orvelle
