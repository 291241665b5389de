#include "Renderer.h"

#include <cstdio>

#include "Scene.h"

namespace kt {

Renderer::~Renderer() { Join(); }

void Renderer::Join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool Renderer::Start(const Scene& scene, KSDK_RenderCallback onFinished, void* user) {
  if (rendering_) return false;
  Join();
  int w = 0, h = 0;
  if (std::sscanf(scene.resolution.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 16384 || h > 16384)
    return false;
  {
    std::lock_guard lock(mutex_);
    width_ = w;
    height_ = h;
    image_.assign(static_cast<std::size_t>(w) * h * 3, 0.0f);
    progress_ = 0;
    status_ = "Rendering";
  }
  rendering_ = true;
  paused_ = false;
  thread_ = std::thread(&Renderer::Run, this, onFinished, user);
  return true;
}

void Renderer::Run(KSDK_RenderCallback onFinished, void* user) {
  {
    std::lock_guard lock(mutex_);
    progress_ = 1;
    status_ = "Render finished";
  }
  rendering_ = false;
  if (onFinished) onFinished(user);
}

bool Renderer::Stop() {
  Join();
  return true;
}

bool Renderer::Pause() {
  if (!rendering_) return false;
  paused_ = true;
  return true;
}

bool Renderer::Continue() {
  if (!paused_) return false;
  paused_ = false;
  return true;
}

float Renderer::Progress(std::string& text) const {
  std::lock_guard lock(mutex_);
  text = status_;
  return progress_;
}

bool Renderer::Image(int& width, int& height, float*& pixels) {
  std::lock_guard lock(mutex_);
  if (image_.empty()) return false;
  width = width_;
  height = height_;
  pixels = image_.data();
  return true;
}

}  // namespace kt
