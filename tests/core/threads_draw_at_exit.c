/* A program whose main returns while four other threads are still drawing
 * fills, which the rasterizer shares among its worker threads. The
 * process must end at once with main's status, whatever those threads
 * are doing then; api_exit_threads runs it many times. Each thread's
 * surface and context stay alive, held by the thread, as in a program
 * that simply ends. */
#include <GL/gl.h>
#include <GL/ogl.h>

#include <pthread.h>
#include <sched.h>
#include <stdio.h>

/* Fills just large enough to be shared among the workers: most of each
 * one's time is then the hand-over to them, where an exit hurts most. */
enum { kThreads = 4, kSize = 288 };

static int ready, drawn[kThreads];

static void *draw(void *arg)
{
    int *count = (int *)arg;
    OGLSurface *s = oglCreateSurface(kSize, kSize, OGL_RGBA | OGL_DEPTH);
    OGLContext *c = s ? oglCreateContext(s, NULL) : NULL;
    if (!c || !oglMakeCurrent(c, s)) {
        fputs("no context\n", stderr);
        __atomic_store_n(count, -1, __ATOMIC_RELEASE);
        return NULL;
    }
    /* All start drawing together, so that main is not kept waiting. */
    __atomic_add_fetch(&ready, 1, __ATOMIC_ACQ_REL);
    while (__atomic_load_n(&ready, __ATOMIC_ACQUIRE) < kThreads)
        sched_yield();
    for (unsigned i = 0;; i++) {
        if (i % 16 == 0)
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3ub((GLubyte)i, 128, 255);
        glBegin(GL_QUADS);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
        glFlush();
        __atomic_add_fetch(count, 1, __ATOMIC_RELEASE);
    }
    return NULL;
}

int main(void)
{
    pthread_t t[kThreads];
    for (int i = 0; i < kThreads; i++)
        if (pthread_create(&t[i], NULL, draw, &drawn[i]) != 0) {
            fputs("no thread\n", stderr);
            return 1;
        }
    /* Every thread is in its drawing loop before main returns. */
    for (int i = 0; i < kThreads; i++) {
        int n;
        while ((n = __atomic_load_n(&drawn[i], __ATOMIC_ACQUIRE)) < 1) {
            if (n < 0)
                return 1;
            sched_yield();
        }
    }
    return 0;
}
