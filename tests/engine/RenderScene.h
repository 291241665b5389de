// Tiny scenes for render tests, built through the engine's exported functions
// only: meshes with a material, lights, a pinhole camera, and the finished
// float picture.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "KerkytheaEcho.h"
#include "TestWait.h"

namespace render_scene {

struct V {
    float x, y, z;
};
inline V Sub(V a, V b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline float Dot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V Cross(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline V Unit(V a) {
    float l = std::sqrt(Dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

inline std::string Take(char* text) {
    std::string s = text ? text : "";
    KSDK_Free(text);
    return s;
}

struct Image {
    int w = 0, h = 0;
    std::vector<float> rgb;
    const float* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * w + x) * 3]; }
    float Luma(int x, int y) const { return (At(x, y)[0] + At(x, y)[1] + At(x, y)[2]) / 3; }
};

// A pinhole camera looking from eye at target (35 mm lens on 25 mm film, the engine's defaults).
struct Eye {
    V eye, right, up, forward;
    int w, h;
    static Eye LookAt(V eye, V target, int w, int h) {
        V d = Unit(Sub(target, eye)), r = Unit(Cross(d, {0, 0, 1}));
        return {eye, r, Cross(r, d), d, w, h};
    }
    void Frame(float f[12]) const {
        const V cols[4] = {right, up, forward, eye};
        for (int row = 0; row < 3; ++row)
            for (int c = 0; c < 4; ++c) f[row * 4 + c] = row == 0 ? cols[c].x : row == 1 ? cols[c].y : cols[c].z;
    }
    // The pixel a world point lands on.
    void Pixel(V p, int& px, int& py) const {
        V q = Sub(p, eye);
        float t = 12.5f / 35.0f, depth = Dot(q, forward);
        float x = Dot(q, right) / depth / (t * w / h), y = Dot(q, up) / depth / t;
        px = static_cast<int>((x + 1) / 2 * w);
        py = static_cast<int>((1 - y) / 2 * h);
    }
    const float* At(const Image& image, V p) const {
        int x, y;
        Pixel(p, x, y);
        EXPECT_TRUE(x >= 0 && x < image.w && y >= 0 && y < image.h) << "point off the picture";
        return image.At(std::clamp(x, 0, image.w - 1), std::clamp(y, 0, image.h - 1));
    }
    float Luma(const Image& image, V p) const {
        const float* c = At(image, p);
        return (c[0] + c[1] + c[2]) / 3;
    }
};

inline void NewScene(int passes) {
    ASSERT_TRUE(KSDK_NewScene("RenderScene"));
    ASSERT_TRUE(KSDK_SetDistributedRendering(2, 0, 0, 0, 4));
    ASSERT_TRUE(KSDK_SetIntegerParameter("./Ray Tracers/Standard Ray Tracer/Max Passes", passes));
    ASSERT_TRUE(KSDK_SetStringParameter("./Ray Tracers/Standard Ray Tracer/Super Sampling", "None"));
}

// A model with the given triangles and a Whitted material; answers the material's path.
inline std::string Mesh(const char* name, const std::vector<float>& v, const std::vector<int>& t, V colour) {
    int m = KSDK_AddModel(name);
    EXPECT_TRUE(KSDK_SetModelTriangularMesh(m));
    EXPECT_TRUE(KSDK_SetMeshVertexList(m, static_cast<int>(v.size() / 3), v.data()));
    EXPECT_TRUE(KSDK_SetMeshIndexList(m, static_cast<int>(t.size()), t.data()));
    std::string material = Take(KSDK_GetModelMaterialIdentifier(m));
    EXPECT_TRUE(KSDK_ParseMessage((material + "/Set Whitted Material").c_str()));
    EXPECT_TRUE(KSDK_ParseMessage((material + "/Diffuse/Set Constant Texture").c_str()));
    EXPECT_TRUE(
        KSDK_SetRGBParameter((material + "/Diffuse/Constant Texture/Color").c_str(), colour.x, colour.y, colour.z));
    return material;
}

// A square in the plane z = height, half a side wide, centred on (cx, cy); texture coordinates 0..1 across it.
inline std::string Square(const char* name, float cx, float cy, float half, float height, V colour) {
    std::string material = Mesh(name,
                                {cx - half, cy - half, height, cx + half, cy - half, height, cx + half, cy + half,
                                 height, cx - half, cy + half, height},
                                {0, 1, 2, 2, 3, 0}, colour);
    int m = KSDK_GetModels() - 1;
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    EXPECT_TRUE(KSDK_SetMapChannel(m, 4, uv));
    return material;
}

// A light of that emittance kind; answers the light's path.
inline std::string Light(const char* kind, const float frame[12], float multiplier) {
    int l = KSDK_AddLight("light");
    EXPECT_TRUE(KSDK_SetLightFrame(l, frame));
    std::string path = Take(KSDK_GetLightIdentifier(l));
    EXPECT_TRUE(KSDK_ParseMessage((path + "/Null Emittance/Set " + kind).c_str())) << kind;
    EXPECT_TRUE(KSDK_SetRealParameter((path + "/Multiplier").c_str(), multiplier));
    return path;
}

inline std::string Omni(V at, float multiplier) {
    const float frame[12] = {1, 0, 0, at.x, 0, 1, 0, at.y, 0, 0, 1, at.z};
    return Light("Omni Light", frame, multiplier);
}

inline void Camera(const Eye& eye) {
    int c = KSDK_AddPinholeCamera("camera");
    float f[12];
    eye.Frame(f);
    EXPECT_TRUE(KSDK_SetCameraFrame(c, f));
    EXPECT_TRUE(KSDK_SetActiveNthCamera(c, (std::to_string(eye.w) + "x" + std::to_string(eye.h)).c_str()));
}

inline std::string ProgressText() {
    char text[512];
    KSDK_GetProgress(text, sizeof text);
    return text;
}

// Renders to the end and answers the picture (empty when the render never ended).
inline Image RenderToEnd() {
    Image image;
    EXPECT_TRUE(KSDK_StartRendering(nullptr, nullptr, 1));
    EXPECT_TRUE(orvelle::testkit::WaitUntil([] { return !KSDK_IsRendering(); })) << "the render ends";
    float* p = nullptr;
    if (KSDK_GetImage(&image.w, &image.h, &p, nullptr) && p)
        image.rgb.assign(p, p + static_cast<std::size_t>(image.w) * image.h * 3);
    return image;
}

} // namespace render_scene
