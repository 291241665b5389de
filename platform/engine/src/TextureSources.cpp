/*
 * Logs each distinct line once; without a log it is only recorded.
 */
#include "TextureSources.h"

#include "EngineLog.h"

namespace kt {

void TextureSources::Report(const std::string& line) {
    if (reported.insert(line).second && log) log->Write(line);
}

} // namespace kt
