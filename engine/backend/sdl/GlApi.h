#pragma once
// The OpenGL functions the renderer calls: through libepoxy's loader on the desktop (OpenGL 3.3
// core), from the browser's WebGL2 (OpenGL ES 3.0) in the web build. The renderer keeps to what
// both can run.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
