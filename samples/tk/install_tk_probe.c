/* An outside toolkit program, built against an installed prefix with
 * nothing but pkg-config (kelpan-tk): a headless window, one frame drawn
 * and swapped, then quit from the event loop. */
#include <GL/gl.h>
#include <GL/tk.h>

#include <stdio.h>

static int drawn;

static void Draw(void)
{
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    tkSwapBuffers();
    if (++drawn >= 1)
        tkQuit();
}

int main(void)
{
    tkInitPosition(0, 0, 8, 8);
    tkInitDisplayMode(TK_RGB | TK_DOUBLE);
    if (!tkInitWindow("install probe")) {
        printf("no window\n");
        return 1;
    }
    tkDisplayFunc(Draw);
    tkIdleFunc(Draw);
    tkExec(); /* ends the program: status 0 once the frame is written */
    return 1;
}
