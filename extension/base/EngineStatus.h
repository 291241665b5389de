#pragma once
// Why a render did not start or ended early, as the engine's status (its progress text) says it, in the engine's
// own words: "Render not started: <why>" after a start it refused, "Render ended: <why> (...)" after an error ended
// the render.

#include <string>
#include <string_view>

namespace orvelle::thea {

// The why of "Render not started: <why>"; empty for any other status.
std::string NotStartedReason(std::string_view status);
// The why of "Render ended: <why>", without what follows it in parentheses; empty for any other status.
std::string EndedReason(std::string_view status);

} // namespace orvelle::thea
