#pragma once
// Registers the game's component and asset types (and the modules they build on), once.
void RegisterGameplayTypes();
