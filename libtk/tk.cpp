// The toolkit's front end: the one window's set-up, the callbacks and their
// dispatch, buffer swaps, the colour map and the program's end. How the
// window is shown is up to the back end picked by tkInitWindow.
#include "tkpriv.h"

#include <cerrno>   // program_invocation_short_name
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Static initial values, in field order: position 0,0, 300 by 300 pixels, single-buffered RGB, no
// handles or callbacks, and a black colour map. The tkInit and callback setters can therefore run
// before tkInitWindow. A field inserted in tkWindowRec shifts the values after it.
tkWindowRec tkWindow = {
    0, 0, 300, 300,
    TK_RGB | TK_SINGLE | TK_DIRECT,
    nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr,
    false, false, false, false,
    {},
};

// Unset, empty and exactly "0" count as off; other text, "no" or "00" included, counts as on.
static bool envFlag(const char *name)
{
    const char *v = getenv(name);
    return v && *v && strcmp(v, "0") != 0;
}

static unsigned surfaceMode(GLenum mode)
{
    unsigned m = (mode & TK_INDEX) ? OGL_INDEX : OGL_RGBA;
    if (mode & TK_DOUBLE)
        m |= OGL_DOUBLE;
    if (mode & TK_ALPHA)
        m |= OGL_ALPHA;
    if (mode & TK_ACCUM)
        m |= OGL_ACCUM;
    if (mode & TK_DEPTH)
        m |= OGL_DEPTH;
    if (mode & TK_STENCIL)
        m |= OGL_STENCIL;
    return m;
}

// Also clears up after a failed tkInitWindow, so each part may be absent. The back end closes
// first, while the surface still exists; the context is unbound before it is destroyed, and the
// surface it was created on goes last. Handles are nulled, so a second call does nothing.
static void destroyWindow(tkWindowRec *w)
{
    if (w->backend && w->backend->close)
        w->backend->close(w);
    w->backend = nullptr;
    w->backendData = nullptr;
    if (w->context) {
        oglMakeCurrent(nullptr, nullptr);
        oglDestroyContext(w->context);
        w->context = nullptr;
    }
    if (w->surface) {
        oglDestroySurface(w->surface);
        w->surface = nullptr;
    }
}

// A single-buffered window shows what the last callback drew; a
// double-buffered one only what tkSwapBuffers finished.
static void showSingle(tkWindowRec *w)
{
    if (w->surface && !(w->mode & TK_DOUBLE) && w->backend && w->backend->show) {
        glFlush();
        w->backend->show(w);
    }
}

// Only marks the redraw, so several exposures before the next turn cost one display call.
void tkDeliverExpose(tkWindowRec *w)
{
    if (w->quitting)
        return;
    if (w->expose)
        w->expose(w->width, w->height);
    w->redraw = true;
}

void tkDeliverResize(tkWindowRec *w, int width, int height)
{
    if (w->quitting || width <= 0 || height <= 0)
        return;
    // X also reports plain window moves as configure events; without this test each would run the
    // reshape callback.
    if (width == w->width && height == w->height)
        return;
    oglResizeSurface(w->surface, width, height);
    // The surface keeps its old size when the new buffers cannot be had.
    int sw = w->width, sh = w->height;
    if (oglSurfacePixels(w->surface, &sw, &sh)) {
        w->width = sw;
        w->height = sh;
    }
    // Receives the size the surface really has, after the resize, which need not be the size that
    // was asked for.
    if (w->reshape)
        w->reshape(w->width, w->height);
    w->redraw = true;
}

void tkDeliverKey(tkWindowRec *w, int key, GLenum mask)
{
    if (w->quitting || !w->keyDown)
        return;
    if (w->keyDown(key, mask))
        w->redraw = true;
}

bool tkDeliverRedraw(tkWindowRec *w)
{
    if (w->quitting || !w->redraw)
        return false;
    // Cleared before the callback check, so a window without a display callback uses up the
    // request and reports no work done.
    w->redraw = false;
    if (!w->display)
        return false;
    w->display();
    // Not reached when the callback calls tkQuit, which exits; such a frame counts as drawn only
    // if tkSwapBuffers ran.
    w->drawn = true;
    showSingle(w);
    return true;
}

// True on every turn while an idle callback is set, which keeps the X11 loop from sleeping.
bool tkDeliverIdle(tkWindowRec *w)
{
    if (w->quitting || !w->idle)
        return false;
    w->idle();
    w->drawn = true;
    showSingle(w);
    return true;
}

bool tkFrontPixels(const tkWindowRec *w, uint32_t *out, size_t count, int *width, int *height)
{
    int sw = 0, sh = 0;
    const unsigned *px = w->surface ? oglSurfacePixels(w->surface, &sw, &sh) : nullptr;
    // count is the capacity of out in pixels. The product is taken in size_t so that large sizes
    // do not overflow int.
    if (!px || sw <= 0 || sh <= 0 || (size_t)sw * (size_t)sh > count)
        return false;
    const bool index = (oglSurfaceMode(w->surface) & OGL_INDEX) != 0;
    for (int row = 0; row < sh; row++) {
        // Flips the rows: with sh = 3, output row 0 reads source row 2 and output row 2 reads
        // source row 0.
        const unsigned *src = px + (size_t)(sh - 1 - row) * (size_t)sw;
        uint32_t *dst = out + (size_t)row * (size_t)sw;
        // An index pixel uses its low 8 bits, so 0x105 looks up entry 5; an RGB pixel loses its
        // top byte.
        for (int x = 0; x < sw; x++)
            dst[x] = index ? w->colorMap[src[x] & 0xFFu] : (uint32_t)(src[x] & 0xFFFFFFu);
    }
    *width = sw;
    *height = sh;
    return true;
}

const char *tkPNGPath(void)
{
    const char *p = getenv("TK_PNG");
    if (p && *p)
        return p;
    static char name[512];
    // The default name is built once and kept in the static buffer, while TK_PNG is read again on
    // each call.
    if (!name[0])
        snprintf(name, sizeof name, "%s.png",
                 program_invocation_short_name && *program_invocation_short_name ? program_invocation_short_name
                                                                                 : "tk");
    return name;
}

bool tkPNGRequested(void)
{
    const char *p = getenv("TK_PNG");
    return p && *p;
}

extern "C" {

TKAPI void tkInitPosition(int x, int y, int width, int height)
{
    tkWindow.x = x;
    tkWindow.y = y;
    tkWindow.width = width;
    tkWindow.height = height;
}

TKAPI void tkInitDisplayMode(GLenum mode) { tkWindow.mode = mode; }

// Returns 1 with the window ready, else 0. The surface comes first, because the context is created
// on it, and the context is current before a back end opens. After a failure everything is torn
// down, so another call may try again.
TKAPI GLenum tkInitWindow(const char *title)
{
    tkWindowRec *w = &tkWindow;
    if (w->surface || w->quitting)
        return 0;   // one window per program
    if (!title)
        title = "";
    w->surface = oglCreateSurface(w->width, w->height, surfaceMode(w->mode));
    if (!w->surface)
        return 0;
    w->context = oglCreateContext(w->surface, nullptr);
    if (!w->context || !oglMakeCurrent(w->context, w->surface)) {
        destroyWindow(w);
        return 0;
    }
    // A back end is stored only once its open succeeded, so destroyWindow never closes one that
    // failed to open.
    if (!envFlag("TK_HEADLESS") && tkX11Backend.open(w, title))
        w->backend = &tkX11Backend;
    else if (tkHeadlessBackend.open(w, title))
        w->backend = &tkHeadlessBackend;
    else {
        destroyWindow(w);
        return 0;
    }
    return 1;
}

TKAPI void tkExposeFunc(tkSizeFunc fn) { tkWindow.expose = fn; }
TKAPI void tkReshapeFunc(tkSizeFunc fn) { tkWindow.reshape = fn; }
TKAPI void tkKeyDownFunc(tkKeyFunc fn) { tkWindow.keyDown = fn; }
TKAPI void tkIdleFunc(tkVoidFunc fn) { tkWindow.idle = fn; }
TKAPI void tkDisplayFunc(tkVoidFunc fn) { tkWindow.display = fn; }

TKAPI void tkExec(void)
{
    tkWindowRec *w = &tkWindow;
    if (!w->backend || w->running)
        tkQuit();   // no window to run, or a nested loop: nothing sensible to do
    w->running = true;
    // The headless loop comes back after its last turn; the X11 loop ends only through tkQuit.
    w->backend->exec(w);
    tkQuit();
}

TKAPI void tkSwapBuffers(void)
{
    tkWindowRec *w = &tkWindow;
    if (!w->surface || w->quitting)
        return;
    w->drawn = true;
    if (w->mode & TK_DOUBLE)
        oglSwapBuffers(w->surface);
    else
        glFlush();
    if (w->backend && w->backend->show)
        w->backend->show(w);
}

// Never returns. The exit status is 0 only when the loop was running and a requested image did not
// fail.
TKAPI void tkQuit(void)
{
    tkWindowRec *w = &tkWindow;
    int status = w->running ? 0 : 1;
    if (!w->quitting) {
        w->quitting = true;
        // A headless run writes its image by default, an X11 run only when TK_PNG is set. This
        // comes before destroyWindow because the pixels are read from the surface.
        if (w->surface && w->running && (w->backend == &tkHeadlessBackend || tkPNGRequested())) {
            // Quitting before the first frame (Esc as the first key) leaves
            // nothing that was asked for to show: as with TK_FRAMES=0, no
            // image, and the run fails.
            if (!w->drawn) {
                fprintf(stderr, "tk: quit before the first frame was drawn; no image is written to %s\n",
                        tkPNGPath());
                status = 1;
            } else {
                glFinish();
                // Only 0 is a failure; the -1 of a build without libpng leaves the status alone.
                if (tkWritePNG(w, tkPNGPath()) == 0)
                    status = 1;
            }
        }
        destroyWindow(w);
    }
    fflush(stdout);
    exit(status);
}

// The map is consulted when the buffer is shown, so index pixels already drawn take the new colour
// at the next show.
TKAPI void tkSetOneColor(int index, float r, float g, float b)
{
    if (index < 0 || index > 255)
        return;
    auto byte = [](float c) -> uint32_t {
        if (!(c > 0.0f))   // negative and NaN
            return 0;
        if (c >= 1.0f)
            return 255;
        // Rounds to nearest: 0.2 gives 51.
        return (uint32_t)lrintf(c * 255.0f);
    };
    tkWindow.colorMap[index] = (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

} // extern "C"
