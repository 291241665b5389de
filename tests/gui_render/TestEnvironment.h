#pragma once
#include "RecordingRenderImage.h"

#include <string>
#include <vector>

// The per-user data folder of this test run (a temporary folder).
std::string TestDataFolder();

// The render's picture, as the extension delivers it.
using orvelle::testkit::RecordingRenderImage;

// width x height pixels of one colour.
std::vector<float> Uniform(int width, int height, float r, float g, float b);
