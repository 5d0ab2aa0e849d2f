#pragma once
// Registers the screen-fitting components (Utils.OrthographicSizeController, CameraScript,
// TestCompression) with the reflection registry, once per process.
//
//   {"type": "Utils.OrthographicSizeController",
//    "fields": {"keyAspectRatio": 0.6, "narrowSize": 9, "wideSize": 7, "mCamera": {"ref": "camera"}}}
namespace Gameplay {

void RegisterScreenTypes();

}  // namespace Gameplay
