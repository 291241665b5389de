#pragma once
// What a scene build has to read from the host at the least, read the plainest way: the
// benchmarks' floor for the host's share of a build.

#include <ruby.h>

// Each listed face's mesh and everything in it and each listed placement's matrix,
// through the C calls the build makes, summed so that nothing is left unread. The
// lists are those of host_reads.rb.
double ReadHost(VALUE faces, VALUE placements);

// What a build cannot do without asking the host, asked the plainest way: every shown
// collection's elements once (a collection placed many times read once, as host_reads.rb
// lists them), each element's visibility, its layer's while the model has a hidden one,
// a face's material (its back material where it has none) and its mesh as ReadHost reads
// it, a group's or instance's material and matrix and its collection. Summed so that
// nothing is left unread.
double ReadHostWalk(VALUE model);

// The interpreter's own count of milliseconds spent collecting, so far: a call, not a
// script to compile, as it is read inside a timed build.
double CollectorMilliseconds();
