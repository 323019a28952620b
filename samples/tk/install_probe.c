/* An outside OpenGL 1.1 program, built against an installed prefix with
 * nothing but pkg-config: one surface, one context, a cleared frame. */
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/ogl.h>

#include <stdio.h>
#include <string.h>

int main(void)
{
    OGLSurface *s = oglCreateSurface(8, 8, OGL_RGBA | OGL_DEPTH);
    OGLContext *c = s ? oglCreateContext(s, NULL) : NULL;
    const char *version;
    GLenum err;

    if (!c || !oglMakeCurrent(c, s)) {
        printf("no context\n");
        return 1;
    }
    glMatrixMode(GL_PROJECTION);
    gluPerspective(45.0, 1.0, 1.0, 10.0);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    version = (const char *)glGetString(GL_VERSION);
    err = glGetError();
    printf("version %s, error 0x%x\n", version ? version : "(none)", err);

    oglMakeCurrent(NULL, NULL);
    oglDestroyContext(c);
    oglDestroySurface(s);
    return version && strcmp(version, "1.1.0") == 0 && err == GL_NO_ERROR ? 0 : 1;
}
