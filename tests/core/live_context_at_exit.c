/* A program that ends with its context still alive, as most GL programs
 * do. Run under the sanitizers, the leak checker must find nothing that
 * the library allocated unreachable at exit: the library's records hold
 * pointers to everything else it allocated, and they must be where the
 * checker looks. */
#include <GL/gl.h>
#include <GL/ogl.h>

#include <stdio.h>

static OGLSurface *surface;
static OGLContext *context;

int main(void)
{
    static const GLubyte texels[4 * 4 * 4] = {0};
    GLuint tex[2];
    surface = oglCreateSurface(16, 16, OGL_RGBA | OGL_DEPTH | OGL_STENCIL | OGL_ACCUM | OGL_ALPHA);
    context = surface ? oglCreateContext(surface, NULL) : NULL;
    if (!context || !oglMakeCurrent(context, surface)) {
        fputs("no context\n", stderr);
        return 1;
    }
    /* State that allocates: textures, pixel maps, the attribute stack. */
    glGenTextures(2, tex);
    glBindTexture(GL_TEXTURE_2D, tex[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_1D, tex[1]);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    {
        const GLfloat map[3] = {0.0f, 0.5f, 1.0f};
        glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 3, map);
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_TRIANGLES);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(0, 1);
    glVertex2f(0, 1);
    glEnd();
    glFinish();
    if (glGetError() != GL_NO_ERROR) {
        fputs("GL error\n", stderr);
        return 1;
    }
    return 0; /* the context and the surface stay alive */
}
