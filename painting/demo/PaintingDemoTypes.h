#pragma once
// The painting demo's components (TTRMouseMovement, TTRPenMovement, TTRPenController,
// TTRStampController) for scenes and templates, with the painting, render and UI types they use.
// A program that builds a scene with them installs the input module (Engine::Input::Install),
// without which the mouse rests and every axis reads 0.
void RegisterPaintingDemoTypes();
