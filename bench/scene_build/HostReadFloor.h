#pragma once
// What a scene build has to read from the host at the least, read the plainest way: the
// benchmarks' floor for the host's share of a build.

#include <ruby.h>

// Each listed face's mesh and everything in it and each listed placement's matrix,
// through the C calls the build makes, summed so that nothing is left unread. The
// lists are those of host_reads.rb.
double ReadHost(VALUE faces, VALUE placements);

// The interpreter's own count of milliseconds spent collecting, so far: a call, not a
// script to compile, as it is read inside a timed build.
double CollectorMilliseconds();
