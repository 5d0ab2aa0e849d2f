#pragma once
// The browser build's host: the page's canvas with a WebGL 2 context, as Host::Create makes it
// there. The page (web/shell.html, web/grinder-pre.js) lays the canvas out; this host follows it.
//
// | what                 | behaviour                                                            |
// |----------------------|----------------------------------------------------------------------|
// | context              | WebGL 2 on "#canvas": no alpha (the page never shows through), no    |
// |                      | antialiasing or depth of its own (the screen is the device's offscreen|
// |                      | target), every extension the browser offers enabled; float targets   |
// |                      | need EXT_color_buffer_float, and a warning says when it is missing   |
// | size                 | the canvas's CSS size times the device pixel ratio, checked at every |
// |                      | BeginFrame: a resize or a rotation changes the screen on that frame; |
// |                      | Resize() asks nothing (the page decides), portrait is the layout and |
// |                      | the page letterboxes a landscape window                              |
// | mouse                | the left button is pointer 0 (down on the canvas; up anywhere, at    |
// |                      | the last position over the canvas); moves only while it is held      |
// | touch                | each finger is a pointer from 1 (its touch identifier + 1), several  |
// |                      | at once; a cancelled touch ends as Up; the page's scrolling, zooming |
// |                      | and the mouse events a browser makes up for a tap are prevented      |
// | positions            | screen pixels, (0,0) at the lower left, as every host gives them     |
// | frame loop           | the caller's (requestAnimationFrame through emscripten_set_main_loop)|
// |                      | BeginFrame, the frame, EndFrame, in the same order as the other hosts|
// | EndFrame             | copies the screen to the canvas; the browser presents when the       |
// |                      | callback returns and paces the next one, so nothing waits on a fence |
// |                      | (WebGL cannot); then it tells the page a frame was drawn and feeds   |
// |                      | Web Audio (WebAudio.h)                                               |
// | context lost         | an error in the log; BeginFrame returns false from then on, so the   |
// |                      | run ends and the page says to reload it                              |
// | logs                 | stderr and stdout go to the browser's console (grinder-pre.js picks  |
// |                      | console.error / warn / log by the line's level)                      |
#include <string>

namespace Engine::Web {

// Opens a link in a new tab through window.open. Only http:, https: and mailto: links are
// opened (anything else, such as javascript:, is refused with a warning). Returns false when the
// link was refused or window.open threw. A new tab opened without an opener gives no handle
// back, so a popup blocker's refusal cannot be seen here (links opened on a tap are allowed).
bool OpenLink(const std::string& url);

}  // namespace Engine::Web
