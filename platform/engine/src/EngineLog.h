// The engine's own account of what went wrong outside any one call: plug-ins
// that could not be loaded, textures a render could not make. Each line goes
// to standard error as it is written, where a user running the host from a
// terminal sees it, and is kept (the latest lines only) for the test controls.
#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace kt {

class EngineLog {
 public:
  explicit EngineLog(bool echo = true) : echo_(echo) {}
  static EngineLog& Instance();

  void Write(const std::string& line);
  std::vector<std::string> Lines() const;

 private:
  static constexpr std::size_t kKeep = 1000;
  const bool echo_;
  mutable std::mutex mutex_;
  std::deque<std::string> lines_;
};

}  // namespace kt
