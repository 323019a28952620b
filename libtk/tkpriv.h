// What the toolkit's front end and its two back ends (X11 window, headless)
// share: the one window's record, the callbacks and the colour map.
#ifndef TKPRIV_H
#define TKPRIV_H

#include <GL/gl.h>
#include <GL/ogl.h>
#include <GL/tk.h>

#include <cstddef>
#include <cstdint>

struct tkBackend;

struct tkWindowRec {
    // What tkInitPosition and tkInitDisplayMode asked for.
    int x, y, width, height;
    GLenum mode;

    // The window once tkInitWindow made it.
    OGLSurface *surface;
    OGLContext *context;
    const tkBackend *backend;
    void *backendData;

    tkSizeFunc expose, reshape;
    tkKeyFunc keyDown;
    tkVoidFunc idle, display;

    bool running;         // inside tkExec
    bool redraw;          // the display callback is due
    bool quitting;        // tkQuit is tearing down: callbacks no longer run
    bool drawn;           // a display or idle callback ran, or a frame was swapped

    uint32_t colorMap[256];  // 0x00RRGGBB, shown for colour-index windows
};

// One way of showing the window. Every hook is called with the window made.
struct tkBackend {
    const char *name;
    bool (*open)(tkWindowRec *w, const char *title);  // false: try the next
    void (*exec)(tkWindowRec *w);                      // never returns
    void (*show)(tkWindowRec *w);                      // the front buffer changed
    void (*close)(tkWindowRec *w);
};

extern tkWindowRec tkWindow;
extern const tkBackend tkX11Backend;      // open fails when X11 was not built in
extern const tkBackend tkHeadlessBackend;

// Callback dispatch shared by both event loops. Each returns after the
// callback ran; a key answered 1 marks the window for redrawing.
void tkDeliverExpose(tkWindowRec *w);
void tkDeliverResize(tkWindowRec *w, int width, int height);
void tkDeliverKey(tkWindowRec *w, int key, GLenum mask);
// Runs the display callback when a redraw is due; true when it ran.
bool tkDeliverRedraw(tkWindowRec *w);
// Runs the idle callback if there is one; true when it ran.
bool tkDeliverIdle(tkWindowRec *w);

// The displayed buffer as 0x00RRGGBB words, top row first (the surface keeps
// the bottom row first), index surfaces through the colour map. out holds
// width*height words. False when the surface has no pixels.
bool tkFrontPixels(const tkWindowRec *w, uint32_t *out, size_t count, int *width, int *height);

// Writes the displayed buffer as an 8-bit RGB PNG: 1 written, 0 failed (with
// a note on standard error), -1 the toolkit was built without PNG (a note).
int tkWritePNG(const tkWindowRec *w, const char *path);
// TK_PNG, else "<program>.png".
const char *tkPNGPath(void);
// TK_PNG was set explicitly.
bool tkPNGRequested(void);

// Headless key script: parses TK_KEYS text into codes, -1 for a turn
// without a key. Answers the number of entries (at most max); a malformed
// escape stops the parse and sets *bad.
size_t tkParseKeys(const char *text, int *codes, size_t max, bool *bad);

#endif
