/* Reads the images that wave leaves (PNG from headless runs, XWD screen
 * dumps from an X server) and checks what a key or an option must show.
 *
 *   wave_image scene FILE            the wave: both checker colours on black
 *   wave_image flat FILE             unlit flat RGBA: only (255,51,51),
 *                                    (51,255,51) and black, both colours
 *   wave_image same FILE REF         the two images are equal
 *   wave_image differ FILE REF N     at least N pixels differ
 *   wave_image bands FILE REF        FILE is REF with contour bands: nowhere
 *                                    brighter, and many pixels at about half
 *   wave_image xwd FILE X Y W H      an XWD screen dump: the window at X, Y
 *                                    of W by H holds the wave, the screen
 *                                    around it the server's white root
 * Exit 0 when the check holds, 1 when not, 2 on bad use or unreadable data.
 */
#include <png.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
    unsigned width, height;
    unsigned char *rgb;   /* top row first, 3 bytes a pixel */
} Image;

/* The checks return from main as soon as they know the answer; what they
 * read is released at exit, so leak checkers see a clean program. */
static unsigned char *loaded[4];

static void FreeLoaded(void)
{
    for (int i = 0; i < 4; i++)
        free(loaded[i]);
}

static void Remember(unsigned char *p)
{
    static int registered;
    if (!registered) {
        atexit(FreeLoaded);
        registered = 1;
    }
    for (int i = 0; i < 4; i++)
        if (!loaded[i]) {
            loaded[i] = p;
            return;
        }
}

static int ReadPNG(const char *file, Image *im)
{
    png_image img;
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, file)) {
        printf("cannot read %s: %s\n", file, img.message);
        return 0;
    }
    img.format = PNG_FORMAT_RGB;
    im->rgb = malloc(PNG_IMAGE_SIZE(img));
    Remember(im->rgb);
    if (!im->rgb || !png_image_finish_read(&img, NULL, im->rgb, 0, NULL)) {
        printf("cannot decode %s\n", file);
        return 0;
    }
    im->width = img.width;
    im->height = img.height;
    return 1;
}

static uint32_t Be32(const unsigned char *p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

static unsigned Channel(uint32_t pixel, uint32_t mask)
{
    int shift = 0, bits = 0;
    uint32_t v;
    if (!mask)
        return 0;
    while (!((mask >> shift) & 1u))
        shift++;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u))
        bits++;
    v = (pixel & mask) >> shift;
    return bits >= 8 ? v >> (bits - 8) : (unsigned)(v * 255u / ((1u << bits) - 1u));
}

/* An XWD dump of a true-colour screen: a big-endian header of 25 words, the
 * window name, the colour table, then the ZPixmap rows. */
static int ReadXWD(const char *file, Image *im)
{
    FILE *fp = fopen(file, "rb");
    unsigned char *data = NULL;
    long size;
    uint32_t hsize, version, format, width, height, order, bpp, bpl, vclass, masks[3], ncolors;
    size_t off;
    unsigned x, y;

    if (!fp || fseek(fp, 0, SEEK_END) != 0 || (size = ftell(fp)) < 100 || fseek(fp, 0, SEEK_SET) != 0) {
        printf("cannot read %s\n", file);
        return 0;
    }
    data = malloc((size_t)size);
    if (!data || fread(data, 1, (size_t)size, fp) != (size_t)size) {
        printf("cannot read %s\n", file);
        return 0;
    }
    fclose(fp);
    hsize = Be32(data), version = Be32(data + 4), format = Be32(data + 8);
    width = Be32(data + 16), height = Be32(data + 20), order = Be32(data + 28);
    bpp = Be32(data + 44), bpl = Be32(data + 48), vclass = Be32(data + 52);
    masks[0] = Be32(data + 56), masks[1] = Be32(data + 60), masks[2] = Be32(data + 64);
    ncolors = Be32(data + 76);
    if (version != 7 || format != 2 || (bpp != 32 && bpp != 24) || vclass != 4 || width == 0 || height == 0 ||
        width > 16384 || height > 16384) {
        printf("%s: not a true-colour ZPixmap XWD (version %u, format %u, %u bits, class %u)\n", file, version,
               format, bpp, vclass);
        return 0;
    }
    off = (size_t)hsize + (size_t)ncolors * 12u;
    if (bpl < width * (bpp / 8) || off + (size_t)bpl * height > (size_t)size) {
        printf("%s: truncated\n", file);
        return 0;
    }
    im->width = width;
    im->height = height;
    im->rgb = malloc((size_t)width * height * 3);
    Remember(im->rgb);
    if (!im->rgb) {
        free(data);
        return 0;
    }
    for (y = 0; y < height; y++) {
        const unsigned char *row = data + off + (size_t)y * bpl;
        for (x = 0; x < width; x++) {
            const unsigned char *p = row + (size_t)x * (bpp / 8);
            uint32_t v;
            unsigned char *d = im->rgb + 3 * ((size_t)y * width + x);
            if (bpp == 32)
                v = order == 0 ? (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24
                               : Be32(p);
            else
                v = order == 0 ? (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16
                               : (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
            d[0] = (unsigned char)Channel(v, masks[0]);
            d[1] = (unsigned char)Channel(v, masks[1]);
            d[2] = (unsigned char)Channel(v, masks[2]);
        }
    }
    free(data);
    return 1;
}

static const unsigned char *Px(const Image *im, unsigned x, unsigned y)
{
    return im->rgb + 3 * ((size_t)y * im->width + x);
}

/* The wave inside the rectangle: its corners black, a good share of black
 * background, and many pixels of each checker colour: red above green and
 * blue, and green above red and blue (the light's diffuse colour has half
 * the red of the other two, so the lit red squares are a dull red). */
static int Scene(const Image *im, unsigned x0, unsigned y0, unsigned w, unsigned h)
{
    unsigned x, y, black = 0, reddish = 0, greenish = 0, total = w * h;
    const unsigned char *c[4];
    int k, ok = 1;
    c[0] = Px(im, x0, y0), c[1] = Px(im, x0 + w - 1, y0);
    c[2] = Px(im, x0, y0 + h - 1), c[3] = Px(im, x0 + w - 1, y0 + h - 1);
    for (k = 0; k < 4; k++)
        if (c[k][0] || c[k][1] || c[k][2]) {
            printf("corner %d is %u %u %u, not black\n", k, c[k][0], c[k][1], c[k][2]);
            ok = 0;
        }
    for (y = y0; y < y0 + h; y++) {
        for (x = x0; x < x0 + w; x++) {
            const unsigned char *p = Px(im, x, y);
            if (!p[0] && !p[1] && !p[2])
                black++;
            else if (p[0] > p[1] + 20 && p[0] > p[2] + 20)
                reddish++;
            else if (p[1] > p[0] + 20 && p[1] > p[2] + 20)
                greenish++;
        }
    }
    printf("%u pixels: %u black, %u reddish, %u greenish\n", total, black, reddish, greenish);
    if (black < total / 5 || black == total) {
        printf("the background is not black\n");
        ok = 0;
    }
    if (reddish < total / 50 || greenish < total / 50) {
        printf("the two checker colours are not both there\n");
        ok = 0;
    }
    return ok;
}

static int Flat(const Image *im)
{
    unsigned x, y, red = 0, green = 0, other = 0;
    for (y = 0; y < im->height; y++) {
        for (x = 0; x < im->width; x++) {
            const unsigned char *p = Px(im, x, y);
            if (p[0] == 255 && p[1] == 51 && p[2] == 51)
                red++;
            else if (p[0] == 51 && p[1] == 255 && p[2] == 51)
                green++;
            else if (p[0] || p[1] || p[2]) {
                if (other++ < 5)
                    printf("pixel %u,%u is %u %u %u\n", x, y, p[0], p[1], p[2]);
            }
        }
    }
    printf("%u red, %u green, %u other non-black pixels\n", red, green, other);
    return red > 1000 && green > 1000 && other == 0;
}

static int SameSize(const Image *a, const Image *b)
{
    if (a->width == b->width && a->height == b->height)
        return 1;
    printf("sizes differ: %u by %u and %u by %u\n", a->width, a->height, b->width, b->height);
    return 0;
}

static unsigned CountDiffering(const Image *a, const Image *b)
{
    size_t k, n = (size_t)a->width * a->height;
    unsigned diff = 0;
    for (k = 0; k < n; k++)
        if (memcmp(a->rgb + 3 * k, b->rgb + 3 * k, 3) != 0)
            diff++;
    return diff;
}

static int Bands(const Image *im, const Image *ref)
{
    size_t k, n = (size_t)im->width * im->height;
    unsigned brighter = 0, half = 0, diff = 0;
    for (k = 0; k < n; k++) {
        const unsigned char *p = im->rgb + 3 * k, *q = ref->rgb + 3 * k;
        int ch, isHalf = 1, any = 0;
        for (ch = 0; ch < 3; ch++) {
            if (p[ch] > q[ch] + 1)
                brighter++;
            if (p[ch] != q[ch])
                any = 1;
            /* Modulated by 127/255, allowing for rounding. */
            if (q[ch] > 20 && (p[ch] * 255 < q[ch] * 127 - 2 * 255 || p[ch] * 255 > q[ch] * 127 + 2 * 255))
                isHalf = 0;
        }
        if (any)
            diff++;
        if (any && isHalf && (q[0] > 20 || q[1] > 20 || q[2] > 20))
            half++;
    }
    printf("%u pixels differ, %u at about half intensity, %u channels brighter\n", diff, half, brighter);
    return brighter == 0 && half > n / 100;
}

int main(int argc, char **argv)
{
    Image a, b;
    memset(&a, 0, sizeof a);
    memset(&b, 0, sizeof b);
    if (argc < 3)
        return 2;
    if (strcmp(argv[1], "xwd") == 0) {
        unsigned x, y, w, h, outside = 0, white = 0;
        if (argc < 7 || !ReadXWD(argv[2], &a))
            return 2;
        x = (unsigned)atoi(argv[3]), y = (unsigned)atoi(argv[4]);
        w = (unsigned)atoi(argv[5]), h = (unsigned)atoi(argv[6]);
        if (w == 0 || h == 0 || x + w > a.width || y + h > a.height) {
            printf("the window %u,%u %ux%u is not on the %ux%u screen\n", x, y, w, h, a.width, a.height);
            return 1;
        }
        /* The column and the row just beyond the window show the root. */
        for (y = 0; y < a.height; y++)
            for (x = 0; x < a.width; x++) {
                const unsigned char *p = Px(&a, x, y);
                if (x < (unsigned)atoi(argv[3]) + w && y < (unsigned)atoi(argv[4]) + h &&
                    x >= (unsigned)atoi(argv[3]) && y >= (unsigned)atoi(argv[4]))
                    continue;
                outside++;
                if (p[0] == 255 && p[1] == 255 && p[2] == 255)
                    white++;
            }
        printf("screen %u by %u: %u of %u pixels around the window white\n", a.width, a.height, white, outside);
        x = (unsigned)atoi(argv[3]), y = (unsigned)atoi(argv[4]);
        return !(Scene(&a, x, y, w, h) && white == outside);
    }
    if (!ReadPNG(argv[2], &a))
        return 2;
    if (strcmp(argv[1], "scene") == 0)
        return !Scene(&a, 0, 0, a.width, a.height);
    if (strcmp(argv[1], "flat") == 0)
        return !Flat(&a);
    if (argc < 4 || !ReadPNG(argv[3], &b))
        return 2;
    if (!SameSize(&a, &b))
        return 1;
    if (strcmp(argv[1], "same") == 0) {
        unsigned d = CountDiffering(&a, &b);
        printf("%u pixels differ\n", d);
        return d != 0;
    }
    if (strcmp(argv[1], "differ") == 0) {
        unsigned d = CountDiffering(&a, &b), min = argc > 4 ? (unsigned)atoi(argv[4]) : 1;
        printf("%u pixels differ, at least %u expected\n", d, min);
        return d < min;
    }
    if (strcmp(argv[1], "bands") == 0)
        return !Bands(&a, &b);
    return 2;
}
