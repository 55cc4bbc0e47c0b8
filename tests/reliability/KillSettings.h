// How many kills a reliability test makes and the seed of its random kill times, both set from
// the environment so that a long run can make more and a failing run can be repeated.
#pragma once

namespace quorvane::test {

// QUORVANE_KILL_ROUNDS, or `normal` when it is not set.
int KillRounds(int normal);

// QUORVANE_KILL_SEED, or a random seed; printed on its first use so the run can be repeated.
unsigned KillSeed();

}  // namespace quorvane::test
