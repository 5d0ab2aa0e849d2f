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
//
// How well a win was cut, for the stars and the saved best:
//   CutAccuracy  1 - |target - remaining| / zone, in [0, 1] for a win (1 is the target itself,
//                0 the window's edge); 0 outside the window, for NaN, and for a zone <= 0
//                (a zero zone that was hit exactly is 1)
//   CutStars     0 when not a win; else 3 within a third of the zone of the target, 2 within
//                two thirds, 1 to the window's edge (edges count for the higher number)
enum class Outcome { Undecided, Win, Lose };

Outcome JudgeCut(float target, float remaining, float zone);
float CutAccuracy(float target, float remaining, float zone);
int CutStars(float target, float remaining, float zone);

// "Undecided", "Win", "Lose" (the words the log shows for an outcome).
const char* OutcomeName(Outcome outcome);
