/* LIBTK: the small windowing toolkit of the demo programs.
 *
 * One window per program, drawn through a libOPENGL surface: an X11 window
 * when a display can be opened, otherwise a headless run that animates a
 * fixed number of loop turns and writes the last frame as a PNG image.
 *
 * Headless controls (environment variables):
 *   TK_HEADLESS=1  run headless even when a display is available
 *   TK_FRAMES=N    loop turns to run headless (default 10)
 *   TK_KEYS=...    key presses fed one per turn, from the first turn on;
 *                  \e is Esc, \xHH any code, \. a turn without a key, \\ a
 *                  backslash; every other character is its own code
 *   TK_PNG=path    where the last frame goes (default <program>.png); with
 *                  a window, setting it also saves the last frame on quit
 */
#ifndef __tk_h__
#define __tk_h__

#include <GL/gl.h>

#ifndef TKAPI
#define TKAPI extern __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Display-mode bits of tkInitDisplayMode. */
#define TK_RGB       0x00
#define TK_INDEX     0x01
#define TK_SINGLE    0x00
#define TK_DOUBLE    0x02
#define TK_DIRECT    0x00
#define TK_INDIRECT  0x04   /* accepted; every context renders directly */
#define TK_ALPHA     0x08
#define TK_ACCUM     0x10
#define TK_DEPTH     0x20
#define TK_STENCIL   0x40

#define TK_IS_INDEX(m)  (((m) & TK_INDEX) != 0)
#define TK_IS_DOUBLE(m) (((m) & TK_DOUBLE) != 0)

/* Key codes passed to the key callback: printable keys, Enter (13), Tab,
 * Backspace and Esc are their ASCII codes; the others below lie above 255. */
#define TK_RETURN    0x0D
#define TK_ESCAPE    0x1B
#define TK_SPACE     0x20
#define TK_LEFT      0x100
#define TK_UP        0x101
#define TK_RIGHT     0x102
#define TK_DOWN      0x103

/* Modifier mask passed with each key. */
#define TK_SHIFT     0x1
#define TK_CONTROL   0x2

typedef void (*tkVoidFunc)(void);
typedef void (*tkSizeFunc)(int width, int height);
typedef GLenum (*tkKeyFunc)(int key, GLenum mask);   /* 1: redraw the window */

/* Where and how large the next window is (default 0, 0, 300, 300). */
TKAPI void tkInitPosition(int x, int y, int width, int height);
/* The visual of the next window: TK_* bits. */
TKAPI void tkInitDisplayMode(GLenum mode);
/* Creates the window and makes a rendering context for it current.
 * 0 on failure, 1 on success. */
TKAPI GLenum tkInitWindow(const char *title);

/* Callbacks; a null function removes the callback. Expose and reshape get
 * the window's size; after a key callback answers 1, and after an expose,
 * the display callback (if any) redraws the window. The idle callback runs
 * whenever the event loop has nothing else to do. */
TKAPI void tkExposeFunc(tkSizeFunc fn);
TKAPI void tkReshapeFunc(tkSizeFunc fn);
TKAPI void tkKeyDownFunc(tkKeyFunc fn);
TKAPI void tkIdleFunc(tkVoidFunc fn);
TKAPI void tkDisplayFunc(tkVoidFunc fn);

/* Runs the event loop until the program ends; does not return. */
TKAPI void tkExec(void);
/* Shows the finished frame of a double-buffered window. */
TKAPI void tkSwapBuffers(void);
/* Ends the program and does not return; works before any window exists.
 * The exit status is 0 from inside tkExec and 1 before it: a program that
 * quits before its event loop runs has failed to start. */
TKAPI void tkQuit(void);
/* Sets entry index (0..255) of the colour map through which colour-index
 * windows are shown; components from 0.0 to 1.0 (clamped). */
TKAPI void tkSetOneColor(int index, float r, float g, float b);

#ifdef __cplusplus
}
#endif

#endif /* __tk_h__ */
