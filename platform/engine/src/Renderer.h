// The render side of the engine. This stand-in does not draw yet: a start
// finishes at once on the renderer's own thread with a black image of the
// active camera's resolution and then calls the completion callback. The ray
// tracer replaces the body of Run() and keeps this interface.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KerkytheaEcho.h"

namespace kt {

class Scene;

class Renderer {
 public:
  ~Renderer();

  // Takes what it needs from the scene before returning; the scene may change afterwards.
  bool Start(const Scene& scene, KSDK_RenderCallback onFinished, void* user);
  bool IsRendering() const { return rendering_; }
  bool Stop();
  bool Pause();
  bool Continue();
  float Progress(std::string& text) const;
  // The last image; the pointer stays valid until the next start.
  bool Image(int& width, int& height, float*& pixels);
  void Join();

 private:
  void Run(KSDK_RenderCallback onFinished, void* user);

  std::thread thread_;
  std::atomic<bool> rendering_{false};
  std::atomic<bool> paused_{false};
  mutable std::mutex mutex_;
  int width_ = 0, height_ = 0;
  std::vector<float> image_;
  float progress_ = 0;
  std::string status_;
};

}  // namespace kt
