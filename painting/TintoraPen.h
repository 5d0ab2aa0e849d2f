#pragma once
// The painting pen. The gameplay drives it through `color`, `penDown` and SetPenData; the pen
// reads `color` and `penDown` afresh at every step and keeps no copy of them.
#include "painting/PainterStruct.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"

class TintoraPen : public Engine::Component {
public:
    Engine::Color color{0.0f, 0.0f, 0.0f, 1.0f};  // the colour to paint with (its alpha too)
    bool penDown = false;                         // the pen paints only while this is true

    // Copies the whole record; it takes effect at the pen's next paint command.
    void SetPenData(const PainterStruct& pen) { _penData = pen; }
    const PainterStruct& PenData() const { return _penData; }

private:
    PainterStruct _penData;
};

void RegisterPaintingTypes();
