/*
 * Pulls the reason out of an engine status by stripping a fixed prefix; a status without that
 * prefix yields an empty string.
 */
#include "EngineStatus.h"

namespace orvelle::thea {
namespace {

std::string After(std::string_view status, std::string_view marker) {
    if (!status.starts_with(marker)) return {};
    return std::string(status.substr(marker.size()));
}

} // namespace

std::string NotStartedReason(std::string_view status) {
    return After(status, "Render not started: ");
}

std::string EndedReason(std::string_view status) {
    const std::string why = After(status, "Render ended: ");
    // "Render ended: out of memory (at 40%)" gives "out of memory"; without " (", find answers
    // npos and substr keeps the whole rest.
    return why.substr(0, why.find(" ("));
}

} // namespace orvelle::thea
