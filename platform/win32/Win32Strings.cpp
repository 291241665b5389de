#include "Win32Strings.h"

namespace win32 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsScalar(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

void Append(std::string& out, char32_t c) {
    if (!IsScalar(c)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The range the second byte must lie in after a lead byte, which excludes
// overlong forms, surrogates and code points past U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char second) {
    switch (lead) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return (second & 0xC0) == 0x80;
    }
}

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

} // namespace

std::string WideCharToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) Append(out, static_cast<char32_t>(c));
    return out;
}

std::wstring Utf8ToWideChar(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        int length = SequenceLength(*p);
        if (length == 0) {
            out += static_cast<wchar_t>(kReplacement);
            ++p;
            continue;
        }
        char32_t c = length == 1 ? *p : (*p & (0x7F >> length));
        int taken = 1;
        for (; taken < length && p + taken < end; ++taken) {
            bool fits = taken == 1 ? SecondByteFits(*p, p[1]) : (p[taken] & 0xC0) == 0x80;
            if (!fits) break;
            c = (c << 6) | (p[taken] & 0x3F);
        }
        if (taken < length) {
            // A broken sequence stands for one replacement; resume at the byte
            // that broke it, as the Windows conversion does.
            out += static_cast<wchar_t>(kReplacement);
            p += taken;
            continue;
        }
        out += static_cast<wchar_t>(c);
        p += length;
    }
    return out;
}

} // namespace win32
