#pragma once
// Marks the four entry points of a plug-in library; everything else stays hidden (the link also restricts the
// exported names to exactly these four).
#define THEA_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
