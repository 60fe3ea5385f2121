// Builds OpenGL shading programs from GLSL source: one stage compiled, or a vertex and a
// fragment stage linked into a program. Failures throw std::runtime_error beginning with `what`
// ("shader does not compile: " and the driver's log). Needs a current OpenGL context; main
// thread only.
#pragma once

#include "host/window/gl.h"

class GlProgram {
public:
  static GLuint compile(GLenum kind, const char* source, const char* what);
  // Links and then deletes both stages; a program that does not link is deleted too.
  static GLuint link(GLuint vertex, GLuint fragment, const char* what);
};
