/* Checks what the toolkit shows, through the image a headless run leaves:
 *   tk_probe draw MODE        draws a known frame with display mode MODE
 *                             (the TK_* bits) and quits from its event loop
 *   tk_probe check MODE FILE  reads FILE back and checks that frame
 * The frame: the upper 40 % of the window in one colour, the rest in
 * another. In RGBA mode red over blue; in colour-index mode indexes 5 over
 * 7, which the colour map turns into (0, 255, 128) over white. A wrong row
 * order, a colour index shown without the map, or a double-buffered frame
 * shown before its swap all change the image. */
#include <GL/gl.h>
#include <GL/tk.h>

#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define W 40
#define H 30

static GLenum mode;
static int turns;

static void Reshape(int w, int h)
{
    glViewport(0, 0, w, h);
}

static void Draw(void)
{
    if (TK_IS_INDEX(mode))
        glClearIndex(7.0f);
    else
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUAD_STRIP);
    if (TK_IS_INDEX(mode))
        glIndexi(5);
    else
        glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(-1.0f, 0.2f, 0.0f);
    glVertex3f(1.0f, 0.2f, 0.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glEnd();
    if (TK_IS_DOUBLE(mode)) {
        /* The last frame is swapped only after a second, wrong frame went
         * to the back buffer: the image must show the swapped one. */
        tkSwapBuffers();
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (++turns == 3)
        tkQuit();
}

static int Check(const char *file)
{
    png_image img;
    unsigned char *px;
    unsigned top[3], bottom[3];
    int x, y, bad = 0;

    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, file)) {
        printf("cannot read %s\n", file);
        return 1;
    }
    img.format = PNG_FORMAT_RGB;
    px = malloc(PNG_IMAGE_SIZE(img));
    if (!px || !png_image_finish_read(&img, NULL, px, 0, NULL)) {
        printf("cannot decode %s\n", file);
        return 1;
    }
    if (img.width != W || img.height != H) {
        printf("size %u by %u, expected %d by %d\n", img.width, img.height, W, H);
        return 1;
    }
    if (TK_IS_INDEX(mode)) {
        top[0] = 0, top[1] = 255, top[2] = 128;
        bottom[0] = bottom[1] = bottom[2] = 255;
    } else {
        top[0] = 255, top[1] = 0, top[2] = 0;
        bottom[0] = 0, bottom[1] = 0, bottom[2] = 255;
    }
    /* Rows well inside each part; the border row may go either way. */
    for (y = 0; y < H; y++) {
        const unsigned *want;
        if (y < H * 4 / 10 - 1)
            want = top;
        else if (y > H * 4 / 10 + 1)
            want = bottom;
        else
            continue;
        for (x = 0; x < W; x++) {
            const unsigned char *p = px + 3 * ((size_t)y * W + x);
            if (p[0] != want[0] || p[1] != want[1] || p[2] != want[2]) {
                if (bad++ < 5)
                    printf("pixel %d,%d (from the top) is %u %u %u, expected %u %u %u\n", x, y, p[0], p[1],
                           p[2], want[0], want[1], want[2]);
            }
        }
    }
    free(px);
    printf("%d wrong pixels\n", bad);
    return bad != 0;
}

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    mode = (GLenum)strtoul(argv[2], NULL, 0);
    if (strcmp(argv[1], "check") == 0)
        return argc > 3 ? Check(argv[3]) : 2;

    tkInitPosition(0, 0, W, H);
    tkInitDisplayMode(mode);
    tkSetOneColor(5, 0.0f, 1.0f, 0.5f);
    tkSetOneColor(7, 1.0f, 1.0f, 1.0f);
    tkSetOneColor(300, 1.0f, 0.0f, 0.0f);   /* out of range: ignored */
    if (!tkInitWindow("tk probe"))
        tkQuit();
    tkExposeFunc(Reshape);
    tkIdleFunc(Draw);
    tkExec();
    return 0;
}
