#pragma once
// Kills a writer with SIGKILL at random moments of its writes, as a crash or
// a user's kill would: each round forks a child that writes over and over
// (alternating two contents) and kills it at a random moment after its first
// write ended, then lets the test look at what is left. A child that ended
// any other way than by the kill fails the round.

#include <functional>
#include <string>

namespace orvelle::testkit {

struct KillTally {
    int kills = 0;
    // Kills that landed while a write was under way (the rest fell between two).
    int midWrite = 0;
    // Rounds whose check failed, or whose child did not die by the kill.
    int failed = 0;
};

// write(n) is the write a child repeats for n = 1, 2, ...; it runs once in
// this process first, with n = 0, to time it. check(round) looks at the files
// after each kill and answers whether they are sound. The seed makes the
// moments repeatable.
KillTally KillLoop(int kills, unsigned seed, const std::function<void(int)>& write,
                   const std::function<bool(int)>& check);

} // namespace orvelle::testkit
