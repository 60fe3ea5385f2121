/*
 * Turns shader source into OpenGL names and a driver's refusal into an exception with its log.
 * link() uses up the stages compile() returned, so each compiled stage serves one program.
 */
#include "host/window/gl_program.h"

#include <stdexcept>
#include <string>

GLuint GlProgram::compile(GLenum kind, const char* source, const char* what) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string(what) + " does not compile: " + log);
  }
  return s;
}

GLuint GlProgram::link(GLuint vertex, GLuint fragment, const char* what) {
  GLuint p = glCreateProgram();
  glAttachShader(p, vertex);
  glAttachShader(p, fragment);
  glLinkProgram(p);
  // The stages are still attached, so this only marks them: they go away together with the
  // program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    // A longer log is cut to 1023 characters and its terminator.
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    throw std::runtime_error(std::string(what) + " does not link: " + log);
  }
  return p;
}
