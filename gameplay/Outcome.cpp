/*
 * Compares the size a cut left with the target and its tolerance. JudgeCut decides first, and both
 * the accuracy and the stars start from its verdict, so they cannot disagree with it.
 */
#include "gameplay/Outcome.h"

#include <algorithm>
#include <cmath>

Outcome JudgeCut(float target, float remaining, float zone) {
    float distance = std::fabs(target - remaining);
    if (target > remaining && distance > zone) return Outcome::Lose;
    if (distance <= zone) return Outcome::Win;
    return Outcome::Undecided;
}

float CutAccuracy(float target, float remaining, float zone) {
    if (JudgeCut(target, remaining, zone) != Outcome::Win) return 0.0f;
    float distance = std::fabs(target - remaining);
    if (zone <= 0.0f) return distance == 0.0f ? 1.0f : 0.0f;
    return std::clamp(1.0f - distance / zone, 0.0f, 1.0f);
}

int CutStars(float target, float remaining, float zone) {
    if (JudgeCut(target, remaining, zone) != Outcome::Win) return 0;
    // Compared without dividing, so a remainder exactly on a third of the window is on the edge.
    float distance3 = 3.0f * std::fabs(target - remaining);
    // With a zone of 0.3 and a distance of 0.15, distance3 is 0.45: above 0.3 but within 0.6, so
    // the cut earns two stars.
    if (distance3 <= zone) return 3;
    if (distance3 <= 2.0f * zone) return 2;
    return 1;
}

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Win: return "Win";
        case Outcome::Lose: return "Lose";
        case Outcome::Undecided: break;
    }
    return "Undecided";
}
