#pragma once
// What a scene build has to read from the host at the least, read the plainest way: the
// benchmarks' floor for the host's share of a build.

#include <ruby.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Each listed face's mesh and everything in it and each listed placement's matrix,
// through the C calls the build makes, summed so that nothing is left unread. The
// lists are those of host_reads.rb.
double ReadHost(VALUE faces, VALUE placements);

// The shown part of a model as the floor's walk read it: each collection once, with its
// faces' meshes in its own coordinates and what it places where. The benchmarks' models
// place no collection inside itself.
struct WalkedModel {
    struct Placed {
        double matrix[16]; // as the host hands it out: column by column
        std::size_t collection;
    };
    struct Collection {
        std::vector<double> points, normals; // x, y, z per point
        std::vector<float> uv;               // u / q, v / -q per point
        std::vector<std::int32_t> corners;   // three a triangle, numbered from the collection's first point
        std::vector<Placed> placed;
    };
    std::vector<Collection> collections; // the model's own entities first
};

// What a build cannot do without asking the host, asked the plainest way: every shown
// collection's elements once (a collection placed many times read once, as host_reads.rb
// lists them), each element's visibility, its layer's while the model has a hidden one,
// a face's material (its back material where it has none) and its mesh (every point's
// position, normal and texture coordinates and every polygon's first three corners), a
// group's or instance's material and matrix and its collection.
WalkedModel ReadHostWalk(VALUE model);

// The interpreter's own count of milliseconds spent collecting, so far: a call, not a
// script to compile, as it is read inside a timed build.
double CollectorMilliseconds();
