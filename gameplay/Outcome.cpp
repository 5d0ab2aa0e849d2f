#include "gameplay/Outcome.h"

#include <cmath>

Outcome JudgeCut(float target, float remaining, float zone) {
    float distance = std::fabs(target - remaining);
    if (target > remaining && distance > zone) return Outcome::Lose;
    if (distance <= zone) return Outcome::Win;
    return Outcome::Undecided;
}

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Win: return "Win";
        case Outcome::Lose: return "Lose";
        case Outcome::Undecided: break;
    }
    return "Undecided";
}
