#pragma once
// Whether this build runs under the address or thread sanitizer, whose checks make every call several times slower:
// a test that bounds the processor time of work that must stay small gives it the sanitizer's share.

namespace orvelle::testkit {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kInstrumented = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kInstrumented = true;
#else
inline constexpr bool kInstrumented = false;
#endif
#else
inline constexpr bool kInstrumented = false;
#endif

} // namespace orvelle::testkit
