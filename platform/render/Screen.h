#pragma once
// The size of the screen in pixels, as the host last set it. Cameras without a target texture
// take their aspect ratio from it. Before a host exists it reads 540 x 960 (a portrait phone).
namespace Engine {

class Screen {
public:
    static int Width() { return _width; }
    static int Height() { return _height; }
    static void SetSize(int width, int height) {
        _width = width < 1 ? 1 : width;
        _height = height < 1 ? 1 : height;
    }

private:
    static inline int _width = 540;
    static inline int _height = 960;
};

}  // namespace Engine
