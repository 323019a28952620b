/* The smallest program of the library: an off-screen surface, a context,
 * one triangle, and what came back. */
#include <GL/gl.h>
#include <GL/ogl.h>

#include <stdio.h>

/* Makes a context current before any GL call, draws, then reads the frame back and judges coverage
   by colour alone; the exit status reflects only set-up. */
int main(void)
{
    OGLSurface *s = oglCreateSurface(64, 64, OGL_RGBA | OGL_DEPTH);
    /* A failed surface leaves c NULL too, so one test below covers both failures. */
    OGLContext *c = s ? oglCreateContext(s, NULL) : NULL;
    if (!c || !oglMakeCurrent(c, s)) {
        fprintf(stderr, "hello: cannot create a context\n");
        return 1;
    }
    printf("vendor %s, version %s, renderer %s\n", (const char *)glGetString(GL_VENDOR),
           (const char *)glGetString(GL_VERSION), (const char *)glGetString(GL_RENDERER));
    printf("extensions %s\n", (const char *)glGetString(GL_EXTENSIONS));

    glClearColor(0.0f, 0.0f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex2f(-0.8f, -0.8f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex2f(0.8f, -0.8f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex2f(0.0f, 0.8f);
    glEnd();
    glFinish();

    /* Rows of 64 * 4 = 256 bytes already meet GL's default 4-byte pack alignment, so no padding is
       written. */
    GLubyte px[64 * 64 * 4];
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, px);
    long covered = 0;
    /* The clear blue, 0.25 * 255 = 63.75, reads back as at most 64, so background pixels fail all
       three tests. */
    for (int i = 0; i < 64 * 64; i++)
        if (px[4 * i] || px[4 * i + 1] || px[4 * i + 2] > 64)
            covered++;
    printf("pixels covered by the triangle: %ld of %d\n", covered, 64 * 64);
    printf("centre pixel: r %d g %d b %d\n", px[4 * (32 * 64 + 32)], px[4 * (32 * 64 + 32) + 1],
           px[4 * (32 * 64 + 32) + 2]);
    printf("error: 0x%x\n", glGetError());

    /* Unbinds first, so neither object is current when destroyed. */
    oglMakeCurrent(NULL, NULL);
    oglDestroyContext(c);
    oglDestroySurface(s);
    return 0;
}
