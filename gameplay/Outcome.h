#pragma once
// How a level stands after a cut, judged from the level's target size, the size the cut left
// and the level's tolerance (the zone). A pure function, so every border case is a table row.
//
//   |target - remaining| <= zone                 Win        both edges of the window count
//   remaining < target, more than zone below     Lose       too much was ground away
//   remaining > target, more than zone above     Undecided  play goes on: push and cut again
//   any NaN                                      Undecided  no comparison holds
// Sizes are those of ObjectSize.h. A negative zone leaves no window: below the target loses,
// anything else plays on.
enum class Outcome { Undecided, Win, Lose };

Outcome JudgeCut(float target, float remaining, float zone);

// "Undecided", "Win", "Lose" (the words the log shows for an outcome).
const char* OutcomeName(Outcome outcome);
