// stb's Ogg Vorbis decoder, compiled into the page (the native build links Debian's libstb).
// AudioDecode.cpp sees its declarations only.
#include <stb_vorbis.h>
