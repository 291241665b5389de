#pragma once
// Text handed out into a caller's wide buffer.

#include <algorithm>
#include <string>

namespace orvelle::data {

// Copies at most length - 1 characters and always terminates; a null buffer or a
// length below 1 receives nothing.
inline void CopyToWideBuffer(const std::wstring& text, wchar_t* buffer, int length) {
    if (!buffer || length < 1) return;
    std::size_t count = std::min(text.size(), static_cast<std::size_t>(length - 1));
    std::copy_n(text.data(), count, buffer);
    buffer[count] = L'\0';
}

} // namespace orvelle::data
