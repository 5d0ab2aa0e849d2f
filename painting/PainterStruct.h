#pragma once
// The settings of one painting pen. A value record: copied, never shared. Each level carries one
// and hands a copy to its pen.

struct PainterStruct {
    float radius = 10.0f;           // drawing size on the painted texture, in texture pixels
    float opacity = 1.0f;           // 1 for full paint; the erase strength when erasing
    bool smoothTip = false;         // soft-edged brush instead of a hard disc
    float smoothTipExponent = 1.0f; // above 1 harder, below 1 softer
    bool eraser = false;            // blend back towards the unpainted texture
    bool keepTarget = false;        // keep painting the texture already painted
    bool paintInvisible = false;    // may start painting where the texture's alpha is 0
};
