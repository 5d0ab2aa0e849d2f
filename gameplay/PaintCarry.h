#pragma once
// The paint of a cut remainder. The slicer gives the remainder the source's materials, so its
// painted slots show the source's processors' current images (render textures). A remainder is
// the object the player goes on pushing into the grinder, so it should go on taking paint:
// CarryPaint gives it a TintoraPaintable of its own with the source's settings, and every painted
// slot a copy of its material that shows the image read back into a 2D texture. The read-back
// matters twice: the new surface's processors start from it (from a render texture as main
// texture they would start blank), and the remainder no longer shares an image with the source
// that is about to be destroyed.
//
//   source                                   remainder
//   no TintoraPaintable, or one switched     nothing changes (painting is off, or the object
//   off or not set up                        takes no paint)
//   a set-up TintoraPaintable                a TintoraPaintable with the same settings; each slot
//                                            the source paints (its material showing a render
//                                            texture) gets a material copy showing that image
// Call it right after the remainder is made, before the source is destroyed (its images go with
// it) and before the remainder's first frame (its surface sets up then).
namespace Engine {
class GameObject;
}

void CarryPaint(const Engine::GameObject& source, Engine::GameObject& remainder);
