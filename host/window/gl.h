// The OpenGL core profile entry points for the window's drawing code. Mesa's libGL (through
// libglvnd) exports every core function, so they are called directly with no loader.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
