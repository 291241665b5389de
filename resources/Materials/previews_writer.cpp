// Build-time tool: writes the thumbnails file of one of our material libraries,
// a lit sphere in each material's diffuse and specular colours, in the order
// the library lists its material models.
//
//   orvelle_previews_writer <library.xml> <library.previews>
//
// The file: "100K", the count of images, their width and height (32-bit
// little-endian), then each image's pixels as red, green, blue and an unused
// byte, top row first.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 96;

using Colour = std::array<double, 3>;

struct Material {
    Colour diffuse{0.5, 0.5, 0.5};
    Colour specular{0.0, 0.0, 0.0};
};

// The RGB value of the named slot inside one model's text; the fallback when
// the slot holds a picture rather than a colour.
Colour SlotColour(const std::string& model, const std::string& slot, Colour fallback) {
    const std::size_t at = model.find("Name=\"" + slot + "\"");
    if (at == std::string::npos) return fallback;
    const std::size_t end = model.find("</Object></Object>", at);
    const std::string key = "Type=\"RGB\" Value=\"";
    const std::size_t value = model.find(key, at);
    if (value == std::string::npos || value > end) return fallback;
    std::istringstream in(model.substr(value + key.size()));
    in.imbue(std::locale::classic());
    Colour colour{};
    if (!(in >> colour[0] >> colour[1] >> colour[2])) return fallback;
    return colour;
}

std::vector<Material> ReadLibrary(const std::string& text) {
    const std::string marker = "Type=\"Model\"";
    std::vector<std::size_t> starts;
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
        starts.push_back(at);
    std::vector<Material> materials;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::string model =
            text.substr(starts[i], (i + 1 < starts.size() ? starts[i + 1] : text.size()) - starts[i]);
        Material material;
        material.diffuse = SlotColour(model, "Diffuse", material.diffuse);
        material.specular = SlotColour(model, "Specular", material.specular);
        materials.push_back(material);
    }
    return materials;
}

std::uint8_t Byte(double value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5);
}

// A sphere lit from the upper left over a soft grey backdrop.
void DrawSphere(const Material& material, std::vector<std::uint8_t>& out) {
    const double light[3] = {-0.5, -0.6, 0.62};
    const double length = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double u = (x + 0.5) / kSide * 2 - 1;
            const double v = (y + 0.5) / kSide * 2 - 1;
            const double r2 = (u * u + v * v) / (0.86 * 0.86);
            Colour pixel;
            if (r2 >= 1) {
                const double backdrop = 0.78 - 0.18 * (y / double(kSide));
                pixel = {backdrop, backdrop, backdrop};
            } else {
                const double n[3] = {u / 0.86, v / 0.86, std::sqrt(1 - r2)};
                const double lambert = std::max(0.0, (n[0] * light[0] + n[1] * light[1] + n[2] * light[2]) / length);
                // Half vector of the light and a viewer straight ahead.
                double h[3] = {light[0] / length, light[1] / length, light[2] / length + 1};
                const double hl = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
                const double highlight = std::pow(std::max(0.0, (n[0] * h[0] + n[1] * h[1] + n[2] * h[2]) / hl), 60.0);
                for (int c = 0; c < 3; ++c)
                    pixel[c] = material.diffuse[c] * (0.15 + 0.85 * lambert) + material.specular[c] * highlight;
            }
            for (int c = 0; c < 3; ++c) out.push_back(Byte(pixel[c]));
            out.push_back(255);
        }
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvelle_previews_writer <library.xml> <library.previews>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "orvelle_previews_writer: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const std::vector<Material> materials = ReadLibrary(text);
    std::vector<std::uint8_t> out = {'1', '0', '0', 'K'};
    Put32(out, static_cast<std::uint32_t>(materials.size()));
    Put32(out, kSide);
    Put32(out, kSide);
    for (const Material& material : materials) DrawSphere(material, out);
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
        std::fprintf(stderr, "orvelle_previews_writer: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
