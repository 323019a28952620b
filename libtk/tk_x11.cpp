// X11 back end: one Xlib window that shows the surface's displayed buffer
// with XPutImage, and an event loop that forwards keys, exposures and size
// changes to the callbacks.
#include "tkpriv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef TK_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

// One static instance serves the one window; x11Open zeroes it before use and x11Close zeroes it
// again.
struct X11Data {
    Display *dpy;
    Window win;
    GC gc;
    Visual *visual;
    int depth;
    Atom wmDelete;
    XImage *image;           // sized as the surface when last shown
    uint32_t *rgb;           // scratch: the front buffer, top row first
    // Capacity of rgb in pixels; it grows with the surface and does not shrink until the window
    // closes.
    size_t rgbCount;
    // How 8-bit red, green and blue land in a pixel of the visual.
    int shift[3];
    int bits[3];
    unsigned long mask[3];
};

X11Data x11;

// Finds the lowest set bit and the length of the run above it: 0xF800 gives shift 11 and 5 bits.
// An empty mask gives 0 and 0, and is tested first because the search for a set bit would not end.
void maskLayout(unsigned long mask, int *shift, int *bits)
{
    int s = 0, b = 0;
    if (mask) {
        while (!((mask >> s) & 1ul))
            s++;
        while ((mask >> (s + b)) & 1ul)
            b++;
    }
    *shift = s;
    *bits = b;
}

// Fits each 8-bit channel to the width of its mask. With 5-6-5 masks, 0xFF8000 has red 255 >> 3 =
// 31 and green 128 >> 2 = 32, which makes the pixel 0xFC00.
unsigned long pixelOf(const X11Data *d, uint32_t rgb)
{
    unsigned long p = 0;
    for (int c = 0; c < 3; c++) {
        unsigned long v = (rgb >> (16 - 8 * c)) & 0xFFu;
        int b = d->bits[c];
        // Wider channels are filled from the top: at 10 bits, 255 becomes 1020.
        v = b >= 8 ? v << (b - 8) : v >> (8 - b);
        p |= (v << d->shift[c]) & d->mask[c];
    }
    return p;
}

// Keeps the image while the size is unchanged. On failure d->image stays null, so the next show
// tries again.
bool ensureImage(X11Data *d, int width, int height)
{
    if (d->image && d->image->width == width && d->image->height == height)
        return true;
    if (d->image) {
        XDestroyImage(d->image);   // frees its data too
        d->image = nullptr;
    }
    // Created without data, because Xlib works out bytes_per_line here and the allocation below
    // needs it.
    XImage *img = XCreateImage(d->dpy, d->visual, (unsigned)d->depth, ZPixmap, 0, nullptr, (unsigned)width,
                               (unsigned)height, 32, 0);
    if (!img)
        return false;
    // Must come from malloc, since XDestroyImage releases it with free.
    img->data = (char *)malloc((size_t)img->bytes_per_line * (size_t)height);
    if (!img->data) {
        XDestroyImage(img);
        return false;
    }
    d->image = img;
    return true;
}

void x11Show(tkWindowRec *w)
{
    X11Data *d = (X11Data *)w->backendData;
    int width = 0, height = 0;
    if (!oglSurfacePixels(w->surface, &width, &height) || width <= 0 || height <= 0)
        return;
    size_t count = (size_t)width * (size_t)height;
    if (count > d->rgbCount) {
        uint32_t *fresh = (uint32_t *)realloc(d->rgb, count * sizeof(uint32_t));
        // The old buffer and rgbCount remain valid when realloc fails; only this frame is skipped.
        if (!fresh)
            return;
        d->rgb = fresh;
        d->rgbCount = count;
    }
    if (!tkFrontPixels(w, d->rgb, d->rgbCount, &width, &height) || !ensureImage(d, width, height))
        return;
    XImage *img = d->image;
    // 32-bit, low-byte-first images are filled directly; other layouts go through XPutPixel, which
    // is slower but handles their depth and byte order.
    const bool direct32 = img->bits_per_pixel == 32 && img->byte_order == LSBFirst;
    for (int y = 0; y < height; y++) {
        const uint32_t *src = d->rgb + (size_t)y * (size_t)width;
        if (direct32) {
            // Rows are stepped by bytes_per_line, as Xlib may pad them.
            char *line = img->data + (size_t)y * (size_t)img->bytes_per_line;
            for (int x = 0; x < width; x++) {
                uint32_t p = (uint32_t)pixelOf(d, src[x]);
                memcpy(line + 4 * (size_t)x, &p, 4);
            }
        } else {
            for (int x = 0; x < width; x++)
                XPutPixel(img, x, y, pixelOf(d, src[x]));
        }
    }
    XPutImage(d->dpy, d->win, d->gc, img, 0, 0, 0, 0, (unsigned)width, (unsigned)height);
    // Sends the frame now instead of leaving it queued until the loop next asks for events.
    XFlush(d->dpy);
}

// Any false return makes tkInitWindow try the headless back end. backendData is set only at the
// end, so a failed open leaves nothing for x11Close.
bool x11Open(tkWindowRec *w, const char *title)
{
    const char *name = getenv("DISPLAY");
    if (!name || !*name)
        return false;
    X11Data *d = &x11;
    memset(d, 0, sizeof *d);
    d->dpy = XOpenDisplay(nullptr);
    if (!d->dpy) {
        fprintf(stderr, "tk: cannot open display \"%s\"; running headless\n", name);
        return false;
    }
    int screen = DefaultScreen(d->dpy);
    d->visual = DefaultVisual(d->dpy, screen);
    d->depth = DefaultDepth(d->dpy, screen);
    // Pixels are written through the visual's channel masks, which only a
    // true-colour visual has.
    XVisualInfo tmpl;
    memset(&tmpl, 0, sizeof tmpl);
    tmpl.visualid = XVisualIDFromVisual(d->visual);
    int n = 0;
    XVisualInfo *vi = XGetVisualInfo(d->dpy, VisualIDMask, &tmpl, &n);
    bool trueColor = vi && n > 0 && vi->c_class == TrueColor;
    if (vi)
        XFree(vi);
    if (!trueColor) {
        fprintf(stderr, "tk: the display's default visual is not true-colour; running headless\n");
        XCloseDisplay(d->dpy);
        d->dpy = nullptr;
        return false;
    }
    d->mask[0] = d->visual->red_mask;
    d->mask[1] = d->visual->green_mask;
    d->mask[2] = d->visual->blue_mask;
    for (int c = 0; c < 3; c++)
        maskLayout(d->mask[c], &d->shift[c], &d->bits[c]);

    XSetWindowAttributes attr;
    memset(&attr, 0, sizeof attr);
    attr.background_pixel = BlackPixel(d->dpy, screen);
    attr.border_pixel = BlackPixel(d->dpy, screen);
    attr.colormap = DefaultColormap(d->dpy, screen);
    // Key presses, exposures and size changes must be asked for; client messages and keyboard
    // mapping changes arrive without being selected.
    attr.event_mask = ExposureMask | KeyPressMask | StructureNotifyMask;
    d->win = XCreateWindow(d->dpy, RootWindow(d->dpy, screen), w->x, w->y, (unsigned)w->width,
                           (unsigned)w->height, 0, d->depth, InputOutput, d->visual,
                           CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attr);
    XSizeHints hints;
    memset(&hints, 0, sizeof hints);
    // Marks position and size as chosen by the user, so that window managers tend to honour them.
    hints.flags = USPosition | USSize;
    hints.x = w->x;
    hints.y = w->y;
    hints.width = w->width;
    hints.height = w->height;
    XSetWMNormalHints(d->dpy, d->win, &hints);
    XStoreName(d->dpy, d->win, title);
    d->wmDelete = XInternAtom(d->dpy, "WM_DELETE_WINDOW", False);
    // With this protocol registered, the window's close button sends a ClientMessage and tkQuit
    // can run; without it the window manager would typically cut the connection.
    XSetWMProtocols(d->dpy, d->win, &d->wmDelete, 1);
    d->gc = XCreateGC(d->dpy, d->win, 0, nullptr);
    XMapWindow(d->dpy, d->win);
    XFlush(d->dpy);
    w->backendData = d;
    return true;
}

// Named keys are matched by keysym first; the rest use the character Xlib gives, with modifiers
// applied, so Ctrl+C gives 3. Keys without a single character, such as Shift alone, give -1 and
// are dropped by the caller.
int translateKey(XKeyEvent *ev, GLenum *mask)
{
    char buf[8];
    KeySym sym = NoSymbol;
    int n = XLookupString(ev, buf, (int)sizeof buf, &sym, nullptr);
    *mask = ((ev->state & ShiftMask) ? TK_SHIFT : 0u) | ((ev->state & ControlMask) ? TK_CONTROL : 0u);
    switch (sym) {
    case XK_Left:
        return TK_LEFT;
    case XK_Up:
        return TK_UP;
    case XK_Right:
        return TK_RIGHT;
    case XK_Down:
        return TK_DOWN;
    case XK_Escape:
        return TK_ESCAPE;
    case XK_Return:
    case XK_KP_Enter:
        return TK_RETURN;
    default:
        break;
    }
    return n == 1 ? (unsigned char)buf[0] : -1;
}

void handleEvent(tkWindowRec *w, XEvent *ev)
{
    X11Data *d = (X11Data *)w->backendData;
    switch (ev->type) {
    case Expose:
        // count tells how many exposures of the same series follow, so only the last one causes a
        // repaint.
        if (ev->xexpose.count == 0) {
            x11Show(w);   // the window lost its content; the last frame is still there
            tkDeliverExpose(w);
        }
        break;
    case ConfigureNotify:
        tkDeliverResize(w, ev->xconfigure.width, ev->xconfigure.height);
        break;
    case KeyPress: {
        GLenum mask = 0;
        int key = translateKey(&ev->xkey, &mask);
        if (key >= 0)
            tkDeliverKey(w, key, mask);
        break;
    }
    case MappingNotify:
        // Refreshes Xlib's cached key tables, which XLookupString depends on.
        XRefreshKeyboardMapping(&ev->xmapping);
        break;
    case ClientMessage:
        // The first data word of the message names the protocol. tkQuit exits, so control does not
        // come back here.
        if ((Atom)ev->xclient.data.l[0] == d->wmDelete)
            tkQuit();
        break;
    default:
        break;
    }
}

// Each turn empties the event queue, then runs at most one redraw and one idle call, so input is
// handled before drawing and a burst of keys costs one redraw.
void x11Exec(tkWindowRec *w)
{
    X11Data *d = (X11Data *)w->backendData;
    XEvent ev;
    for (;;) {
        while (XPending(d->dpy)) {
            XNextEvent(d->dpy, &ev);
            handleEvent(w, &ev);
        }
        bool busy = tkDeliverRedraw(w);
        if (tkDeliverIdle(w))
            busy = true;
        // Peeking blocks but leaves the event in the queue, where the next turn reads it.
        if (!busy)
            XPeekEvent(d->dpy, &ev);   // nothing to do: sleep until the next event
    }
}

// Does nothing when no display is open. Image, graphics context and window go before the
// connection they belong to.
void x11Close(tkWindowRec *w)
{
    X11Data *d = (X11Data *)w->backendData;
    if (!d || !d->dpy)
        return;
    if (d->image)
        XDestroyImage(d->image);
    if (d->gc)
        XFreeGC(d->dpy, d->gc);
    if (d->win)
        XDestroyWindow(d->dpy, d->win);
    XCloseDisplay(d->dpy);
    free(d->rgb);
    memset(d, 0, sizeof *d);
}

} // namespace

const tkBackend tkX11Backend = {"x11", x11Open, x11Exec, x11Show, x11Close};

#else

namespace {
bool x11Unavailable(tkWindowRec *, const char *) { return false; }
} // namespace

// The null hooks are not reached: open always fails, so tkInitWindow moves on to the headless back
// end.
const tkBackend tkX11Backend = {"x11", x11Unavailable, nullptr, nullptr, nullptr};

#endif
