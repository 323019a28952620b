/* Unit checks of wave without a window: wave.c is compiled into this file
 * with WAVE_NO_MAIN, which leaves out its main, so the command-line parser,
 * the colour map and the mesh can be called directly. tkSetOneColor is
 * renamed so that the colour map's entries are recorded here instead of
 * going to the toolkit.
 *
 *   wave_unit args   the command-line table
 *   wave_unit mesh   mesh values at chosen points and the colour map
 */
#define WAVE_NO_MAIN 1
/* Must stand before the include below: a macro affects only the text after it, and a call already
   compiled under its own name would bypass RecordColor and leave the recorded table empty. */
#define tkSetOneColor RecordColor
#pragma GCC diagnostic ignored "-Wunused-function"
#include "wave.c"
#pragma GCC diagnostic warning "-Wunused-function"

#include <sys/wait.h>
#include <unistd.h>

/* Raised by CHECK and turned into the exit status at the end of main. The children that RunArgs
   forks run no CHECK, so no count is lost with them. */
static int failures;

/* Counts and reports a failed condition, then lets the test go on, so one run shows every mismatch
   it reaches. The do/while shell makes it a single statement, which the unbraced for loops below
   rely on. The message arguments are evaluated only on failure; don't put needed side effects in
   them. */
#define CHECK(cond, ...)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            failures++;                                                                            \
            printf("FAIL %s:%d: ", __FILE__, __LINE__);                                            \
            printf(__VA_ARGS__);                                                                   \
            printf("\n");                                                                          \
        }                                                                                          \
    } while (0)

/* ---- The command line --------------------------------------------------- */

typedef struct {
    /* Shorter rows are filled with NULL by the initialiser, which is what ends the list. The
       longest row has six words; RunArgs copies at most eight. */
    const char *args[8];   /* after the program name, up to a NULL */
    /* Accepted: the settings and the display-mode word. Refused: msg. */
    const char *msg;
    /* Expected values for an accepted line. They are compared as text, through FormatSettings, and
       are not looked at when msg is set. */
    GLint rgb, db, dr, wx, wy, size;
    float height;
    GLint frames;
    GLenum mode;
} ArgCase;

/* The usage list, as wave prints it (kept apart from wave.c's own copy, so
 * that a change to it shows here). */
#define USAGE                                                                          \
    "Usage: wave [options]\n"                                                          \
    "  -ci, -rgb     colour index or RGBA (default RGBA)\n"                            \
    "  -sb, -db      single or double buffer (default single)\n"                       \
    "  -dr, -ir      direct or indirect rendering (default direct)\n"                  \
    "  -grid X Y     cells of the mesh, each at least 1 (default 10 10)\n"             \
    "  -size N       checker square in cells, at least 1 (default 2)\n"               \
    "  -wave H       amplitude, -100 to 100 (default 0.2)\n"                           \
    "  -frames N     animation frames, at least 1 (default 10)\n"                      \
    "  -h, --help    this list\n"                                                      \
    "Keys: Esc quits, c contour texture (off, object, eye), s smooth shading,\n"      \
    "l lighting, d depth test, space step mode, n next frame in step mode, a spin.\n"

/* Fills the fields from msg to mode by position, so its order must follow ArgCase. The leading
   NULL is what marks a row as accepted; the zeros in REFUSED are mere fillers. */
#define OK(r, d, dr, wx, wy, sz, h, f, m) NULL, r, d, dr, wx, wy, sz, h, f, m
#define REFUSED(text) text, 0, 0, 0, 0, 0, 0, 0.0f, 0, 0

/* Each row runs in its own child, so the rows don't depend on their order. The last field starts
   at 0x20 and gains 1 for -ci, 2 for -db and 4 for -ir, hence 0x27 for all three. A later option
   overrides an earlier one, even one too small: "-frames 0 -frames 2" is accepted with 2, while
   "-frames 0" alone is refused. */
static const ArgCase argCases[] = {
    {{NULL}, OK(1, 0, 1, 10, 10, 2, 0.2f, 10, 0x20)},
    {{"-ci", "-db", "-ir"}, OK(0, 1, 0, 10, 10, 2, 0.2f, 10, 0x27)},
    {{"-ci"}, OK(0, 0, 1, 10, 10, 2, 0.2f, 10, 0x21)},
    {{"-db"}, OK(1, 1, 1, 10, 10, 2, 0.2f, 10, 0x22)},
    {{"-ir"}, OK(1, 0, 0, 10, 10, 2, 0.2f, 10, 0x24)},
    {{"-rgb", "-ci"}, OK(0, 0, 1, 10, 10, 2, 0.2f, 10, 0x21)},
    {{"-ci", "-rgb"}, OK(1, 0, 1, 10, 10, 2, 0.2f, 10, 0x20)},
    {{"-db", "-sb", "-ir", "-dr"}, OK(1, 0, 1, 10, 10, 2, 0.2f, 10, 0x20)},
    {{"-grid", "4", "5"}, OK(1, 0, 1, 4, 5, 2, 0.2f, 10, 0x20)},
    {{"-grid", "4", "5", "-grid", "6", "7"}, OK(1, 0, 1, 6, 7, 2, 0.2f, 10, 0x20)},
    {{"-grid", "+3", "08"}, OK(1, 0, 1, 3, 8, 2, 0.2f, 10, 0x20)},
    /* Numbers are read whole: nothing before or after them. */
    {{"-grid", "3x", "4"}, REFUSED("-grid (Not a number).\n")},
    {{"-grid", "4", " 3"}, REFUSED("-grid (Not a number).\n")},
    {{"-size", ""}, REFUSED("-size (Not a number).\n")},
    {{"-size", "x"}, REFUSED("-size (Not a number).\n")},
    /* Integers as integers: a fraction is refused, a whole value taken. */
    {{"-frames", "1.5"}, REFUSED("-frames (Not a whole number).\n")},
    {{"-size", "-0.5"}, REFUSED("-size (Not a whole number).\n")},
    {{"-frames", "2.0", "-size", "1e1"}, OK(1, 0, 1, 10, 10, 10, 0.2f, 2, 0x20)},
    /* Too large for GLint, and too small. */
    {{"-grid", "99999999999999999999", "2"}, REFUSED("-grid (Number too large).\n")},
    {{"-frames", "2147483648"}, REFUSED("-frames (Number too large).\n")},
    {{"-size", "-99999999999999999999"}, REFUSED("-size (Number must be at least 1).\n")},
    /* A mesh too large is said of the option that made it so. */
    {{"-grid", "100000", "100000"}, REFUSED("-grid (Mesh of 100000 by 100000 cells is too large).\n")},
    {{"-grid", "100", "100", "-frames", "2000000000"},
     REFUSED("-frames (Mesh of 100 by 100 cells and 2000000000 frames is too large).\n")},
    {{"-size", "3"}, OK(1, 0, 1, 10, 10, 3, 0.2f, 10, 0x20)},
    {{"-wave", "0.5"}, OK(1, 0, 1, 10, 10, 2, 0.5f, 10, 0x20)},
    {{"-wave", "1e-1"}, OK(1, 0, 1, 10, 10, 2, 0.1f, 10, 0x20)},
    {{"-wave", "100", "-wave", "-100"}, OK(1, 0, 1, 10, 10, 2, -100.0f, 10, 0x20)},
    /* The amplitude: a finite number, at most 100 either way. */
    {{"-wave", "1e-1junk"}, REFUSED("-wave (Not a number).\n")},
    {{"-wave", "x"}, REFUSED("-wave (Not a number).\n")},
    {{"-wave", "nan"}, REFUSED("-wave (Not a number).\n")},
    {{"-wave", "inf"}, REFUSED("-wave (Number too large; at most 100 either way).\n")},
    {{"-wave", "+inf"}, REFUSED("-wave (Number too large; at most 100 either way).\n")},
    {{"-wave", "1e39"}, REFUSED("-wave (Number too large; at most 100 either way).\n")},
    {{"-wave", "100.5"}, REFUSED("-wave (Number too large; at most 100 either way).\n")},
    {{"-frames", "3"}, OK(1, 0, 1, 10, 10, 2, 0.2f, 3, 0x20)},
    {{"-frames", "0", "-frames", "2"}, OK(1, 0, 1, 10, 10, 2, 0.2f, 2, 0x20)},
    {{"-wave"}, REFUSED("-wave (No number).\n")},
    /* A negative amplitude is a number, and valid. */
    {{"-wave", "-1"}, OK(1, 0, 1, 10, 10, 2, -1.0f, 10, 0x20)},
    {{"-wave", "-.5", "-db"}, OK(1, 1, 1, 10, 10, 2, -0.5f, 10, 0x22)},
    {{"-grid", "4"}, REFUSED("-grid (No numbers).\n")},
    {{"-grid"}, REFUSED("-grid (No numbers).\n")},
    {{"-size"}, REFUSED("-size (No number).\n")},
    {{"-size", "-ci"}, REFUSED("-size (No number).\n")},
    {{"-frames", "-db"}, REFUSED("-frames (No number).\n")},
    /* Negative sizes and frames are numbers, and refused as too small. */
    {{"-grid", "4", "-5"}, REFUSED("-grid (Numbers must be at least 1).\n")},
    {{"-size", "-3"}, REFUSED("-size (Number must be at least 1).\n")},
    {{"-frames", "-2"}, REFUSED("-frames (Number must be at least 1).\n")},
    /* A bad option is followed by the usage list. */
    {{"-grod", "4", "5"}, REFUSED("-grod (Bad option).\n" USAGE)},
    {{"-CI"}, REFUSED("-CI (Bad option).\n" USAGE)},
    {{"-db", "extra"}, REFUSED("extra (Bad option).\n" USAGE)},
    /* The first refused argument ends the scan: nothing after it counts. */
    {{"-x", "-wave"}, REFUSED("-x (Bad option).\n" USAGE)},
    {{"-size", "0"}, REFUSED("-size (Number must be at least 1).\n")},
    {{"-grid", "0", "5"}, REFUSED("-grid (Numbers must be at least 1).\n")},
    {{"-frames", "0"}, REFUSED("-frames (Number must be at least 1).\n")},
};

/* The child prints its real settings with this and TestArgs builds the expected line with it, so a
   plain strcmp compares all nine values at once. A new setting has to be added here to be checked. */
static void FormatSettings(char *buf, size_t n, GLint r, GLint d, GLint dr, GLint wx, GLint wy, GLint sz, float h,
                           GLint f, GLenum m)
{
    /* Nine significant digits tell any two different floats apart, so the amplitude is in effect
       compared exactly: 0.2f prints as 0.200000003 on both sides. */
    snprintf(buf, n, "rgb=%d db=%d dr=%d grid=%dx%d size=%d wave=%.9g frames=%d mode=0x%x\n", (int)r, (int)d,
             (int)dr, (int)wx, (int)wy, (int)sz, (double)h, (int)f, (unsigned)m);
}

/* Runs Args in a child, as main does: a refused command line ends the
 * program through tkQuit, before any window; the usage list asked for ends
 * it with status 0. The child's standard output and standard error and its
 * exit status come back; an accepted line prints its settings on standard
 * output and exits 0. */
static int RunArgs(const char *const *args, char *out, size_t outSize, char *err, size_t errSize)
{
    /* Room for the program name, eight arguments and the closing NULL. */
    char *argv[10];
    int argc = 0, fo[2], fe[2], status = 0;
    pid_t pid;

    argv[argc++] = (char *)"wave";
    /* args runs one behind argv because argv[0] is the program name: with argc at 1, args[0] goes
       to argv[1]. The limit of 9 keeps the last slot free for the NULL. */
    while (argc < 9 && args[argc - 1])
        argv[argc] = (char *)args[argc - 1], argc++;
    argv[argc] = NULL;

    /* Text still buffered at the fork would be copied into the child, whose own flush would then
       send it down the pipe. An earlier FAIL message, for instance, would turn up in the next
       row's output. */
    fflush(stdout);
    fflush(stderr);
    if (pipe(fo) != 0 || pipe(fe) != 0)
        return -1;
    /* The parser runs in a copy of the process for two reasons: a refused line may end that
       process without ending the test, and the settings it changes are gone before the next row,
       which starts from the initial ones again. */
    pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        char buf[256];
        GLenum r;
        close(fo[0]);
        close(fe[0]);
        /* From here on whatever the parser or the toolkit writes to descriptors 1 and 2 goes to
           the parent, each stream through its own pipe, so the test can tell which one a message
           used. */
        dup2(fo[1], 1);
        dup2(fe[1], 2);
        r = Args(argc, argv);
        if (r == ArgsRefused)
            tkQuit();
        /* A result that is neither ArgsRefused nor ArgsRun, as for -h, passes both tests and
           reaches the exit with status 0 and no settings line. */
        if (r == ArgsRun) {
            FormatSettings(buf, sizeof buf, rgb, doubleBuffer, directRender, widthX, widthY, checkerSize, height,
                           frames, DisplayMode());
            fputs(buf, stdout);
        }
        /* _exit does not flush stdio, so without these two calls the settings line or the usage
           list could be lost. _exit also skips exit handlers inherited from the parent. */
        fflush(stdout);
        fflush(stderr);
        _exit(0);
    }
    /* The parent has to give up its write ends before it reads. A pipe reports end of file only
       when no writer is left, so the loop below would otherwise wait forever on its own
       descriptor. */
    close(fo[1]);
    close(fe[1]);
    /* The outputs are small: each fits its pipe, so reading one after the
     * other cannot stall the child. */
    {
        int k;
        int fds[2] = {fo[0], fe[0]};
        char *bufs[2] = {out, err};
        size_t sizes[2] = {outSize, errSize};
        for (k = 0; k < 2; k++) {
            size_t used = 0;
            ssize_t got;
            /* Collects pieces until end of file, a read error or a full buffer, as one read may
               return only part of the output. One byte is held back for the terminator: a buffer
               of 2048 takes at most 2047 bytes. */
            while (used + 1 < sizes[k] && (got = read(fds[k], bufs[k] + used, sizes[k] - 1 - used)) > 0)
                used += (size_t)got;
            bufs[k][used] = '\0';
            close(fds[k]);
        }
    }
    /* Waiting comes after the reading, once the output is drained. A child killed by a signal has
       no exit status and gives -1, which matches neither 0 nor 1, so a crash in the parser counts
       as a failure. */
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

/* Compares both streams and the exit status of each table row with what the row expects, then does
   the same for the help options, whose output is the usage list and not a settings line. */
static void TestArgs(void)
{
    size_t k;
    for (k = 0; k < sizeof argCases / sizeof argCases[0]; k++) {
        const ArgCase *c = &argCases[k];
        char want[2048], out[2048], err[2048];
        int status = RunArgs(c->args, out, sizeof out, err, sizeof err);
        /* The row's kind decides the status: 1 for a refused line, 0 for an accepted one. */
        int wantStatus = c->msg ? 1 : 0;
        /* Only a label for the messages. The row without arguments has NULL here, which must not
           reach %s. */
        const char *first = c->args[0] ? c->args[0] : "";
        if (c->msg) {
            /* Messages go to standard error; standard output stays empty. */
            CHECK(strcmp(err, c->msg) == 0, "row %zu (%s ...): standard error \"%s\", expected \"%s\"", k, first,
                  err, c->msg);
            CHECK(out[0] == '\0', "row %zu (%s ...): standard output \"%s\", expected nothing", k, first, out);
        } else {
            /* An accepted line must print exactly its settings and leave standard error empty, so
               a stray warning fails the row too. */
            FormatSettings(want, sizeof want, c->rgb, c->db, c->dr, c->wx, c->wy, c->size, c->height, c->frames,
                           c->mode);
            CHECK(strcmp(out, want) == 0, "row %zu (%s ...): output \"%s\", expected \"%s\"", k, first, out, want);
            CHECK(err[0] == '\0', "row %zu (%s ...): standard error \"%s\", expected nothing", k, first, err);
        }
        CHECK(status == wantStatus, "row %zu (%s ...): exit %d, expected %d", k, first, status, wantStatus);
    }
    /* -h and --help: the usage list on standard output, status 0, and
     * nothing after them counts. */
    {
        /* In the third list a valid option comes before --help and a bad one after it; the result
           must still be the bare usage list with status 0. */
        static const char *const helps[][4] = {{"-h", NULL}, {"--help", NULL}, {"-db", "--help", "-grod", NULL}};
        for (k = 0; k < sizeof helps / sizeof helps[0]; k++) {
            char out[2048], err[2048];
            int status = RunArgs(helps[k], out, sizeof out, err, sizeof err);
            CHECK(status == 0, "help %zu: exit %d, expected 0", k, status);
            CHECK(strcmp(out, USAGE) == 0, "help %zu: standard output \"%s\"", k, out);
            CHECK(err[0] == '\0', "help %zu: standard error \"%s\"", k, err);
        }
    }
}

/* ---- Colour map and mesh ------------------------------------------------ */

static int colorCalls;
/* Entries are kept in the order of the calls, not by colour index, so TestColorMap can check the
   order as well. The room for 300 exceeds the 255 calls expected, so a few surplus ones are still
   recorded. */
static int colorIndex[300];
static float colorRGB[300][3];

/* Takes the place of tkSetOneColor for the code in wave.c. Calls past the arrays' end are counted
   but not stored, so too many entries show up in the count without overwriting memory. */
void RecordColor(int index, float r, float g, float b)
{
    if (colorCalls < 300) {
        colorIndex[colorCalls] = index;
        colorRGB[colorCalls][0] = r;
        colorRGB[colorCalls][1] = g;
        colorRGB[colorCalls][2] = b;
    }
    colorCalls++;
}

/* The bound is inclusive. A NaN on either side makes the comparison false, so a broken computation
   fails the check. */
static int Near(double a, double b, double tol)
{
    return fabs(a - b) <= tol;
}

/* Parses args and builds the mesh in this process, unlike RunArgs, because the tests must look at
   the mesh afterwards. NULL stands for no options; any other list must end with NULL. Returns 0
   when the parser does not answer ArgsRun, and the mesh is then left empty. */
static int SetUp(const char *const *args)
{
    char *argv[10];
    int argc = 0;
    argv[argc++] = (char *)"wave";
    while (args && args[argc - 1] && argc < 9)
        argv[argc] = (char *)args[argc - 1], argc++;
    argv[argc] = NULL;
    /* Drops the mesh of the previous call, so pointers got from Point or Cell before this are no
       longer valid. Clearing the structure keeps a refused command line from leaving freed
       pointers that the next call would free again. */
    free(theMesh.coords);
    free(theMesh.facets);
    memset(&theMesh, 0, sizeof theMesh);
    colorCalls = 0;
    /* The settings live on between calls here, so the tests rely on Args restoring the defaults:
       after "-ci", SetUp(NULL) is expected to be in RGBA mode again. */
    if (Args(argc, argv) != ArgsRun)
        return 0;
    if (!rgb)
        SetColorMap();   /* the part of InitMaterials that the mesh needs */
    InitMesh();
    return 1;
}

/* Frames lie one after another, and within a frames the points go row by row, with one more point
   than cells in each row. On the 4 by 5 grid, point (4, 5) of frame 2 is 2 * 30 + 5 * 5 + 4 = 89,
   the last of that frame. Nothing is range-checked. */
static const coord *Point(GLint f, GLint i, GLint j)
{
    return &theMesh.coords[f * theMesh.numCoords + j * (theMesh.widthX + 1) + i];
}

/* Same layout as Point, but with widthX cells in a row: on the 4 by 5 grid, cell (3, 4) of frame 1
   is 20 + 4 * 4 + 3 = 39, the last of that frame. */
static const facet *Cell(GLint f, GLint i, GLint j)
{
    return &theMesh.facets[f * theMesh.numFacets + j * theMesh.widthX + i];
}

/* Recomputes each recorded colour from the ramp formula, then checks a few entries against fixed
   numbers, which would also catch a change in the base colours themselves. */
static void TestColorMap(void)
{
    static const char *const ci[] = {"-ci", NULL};
    int k;
    CHECK(SetUp(ci), "-ci refused");
    CHECK(colorIndexes1[0] == 1 && colorIndexes1[1] == 77 && colorIndexes1[2] == 127, "colorIndexes1 %d %d %d",
          colorIndexes1[0], colorIndexes1[1], colorIndexes1[2]);
    CHECK(colorIndexes2[0] == 128 && colorIndexes2[1] == 205 && colorIndexes2[2] == 255,
          "colorIndexes2 %d %d %d", colorIndexes2[0], colorIndexes2[1], colorIndexes2[2]);
    CHECK(colorCalls == 255, "%d colour-map entries set, expected 255", colorCalls);
    /* The second bound keeps the loop off entries that were not recorded when too few calls came
       in. */
    for (k = 0; k < 255 && k < colorCalls; k++) {
        /* Index 0 is not set, so entry k belongs to index k + 1. Indexes 1 to 127 form the green
           ramp and 128 to 255 the red one. */
        int idx = k + 1;
        const float *base = idx <= 127 ? green : red;
        int a = idx <= 127 ? 1 : 128, b = idx <= 127 ? 77 : 205, c = idx <= 127 ? 127 : 255, ch;
        double want[3];
        CHECK(colorIndex[k] == idx, "entry %d set for index %d, expected %d", k, colorIndex[k], idx);
        for (ch = 0; ch < 3; ch++) {
            /* Below the middle index the base colour is scaled from 20 % up to full. Index 39 is
               halfway from 1 to 77: 38 * 0.8 / 76 + 0.2 = 0.6, so its green channel is 0.6. */
            if (idx < b) {
                double p = (double)(float)((idx - a) * 0.8 / (b - a) + 0.2);
                want[ch] = p * base[ch];
            } else {
                /* From the middle on, each channel moves from its base towards 1. Index 102 gives
                   p = 25 / 50 = 0.5, so a base of 0.2 becomes 0.6 and one of 1 stays. At the
                   middle itself p is 0, which gives the base. */
                double p = (double)(idx - b) / (double)(c - b);
                want[ch] = base[ch] + p * (1.0 - base[ch]);
            }
            CHECK(Near(colorRGB[k][ch], want[ch], 1e-5), "index %d channel %d is %g, expected %g", idx, ch,
                  (double)colorRGB[k][ch], want[ch]);
        }
    }
    /* The ends of each ramp: 20 % of its base, the base at its middle, white. */
    CHECK(Near(colorRGB[0][1], 0.2, 1e-6) && Near(colorRGB[0][0], 0.04, 1e-6), "index 1");
    CHECK(Near(colorRGB[76][0], 0.2, 1e-6) && Near(colorRGB[76][1], 1.0, 1e-6), "index 77: green");
    CHECK(Near(colorRGB[126][0], 1.0, 1e-6) && Near(colorRGB[126][2], 1.0, 1e-6), "index 127: white");
    CHECK(Near(colorRGB[204][0], 1.0, 1e-6) && Near(colorRGB[204][1], 0.2, 1e-6), "index 205: red");
    CHECK(Near(colorRGB[254][1], 1.0, 1e-6) && Near(colorRGB[254][2], 1.0, 1e-6), "index 255: white");

    /* RGBA mode sets no colour-map entry. */
    CHECK(SetUp(NULL) && colorCalls == 0, "RGBA mode set %d colour-map entries", colorCalls);
}

/* Recomputes vertices and normals in double precision for every frame of a small mesh. Its sides
   differ in length, so swapping X and Y in a size or a subscript would show. */
static void TestMesh(void)
{
    static const char *const grid[] = {"-grid", "4", "5", "-wave", "0.3", "-frames", "6", NULL};
    GLint f, i, j;

    CHECK(SetUp(NULL), "defaults refused");
    CHECK(theMesh.widthX == 10 && theMesh.widthY == 10 && theMesh.frames == 10 && theMesh.numCoords == 121 &&
              theMesh.numFacets == 100,
          "default mesh counts");

    CHECK(SetUp(grid), "grid refused");
    /* 4 by 5 cells have 5 by 6 points, hence 30 points and 20 cells a frame. */
    CHECK(theMesh.numCoords == 30 && theMesh.numFacets == 20 && theMesh.frames == 6, "mesh counts");
    for (f = 0; f < 6; f++) {
        /* Grid point (0, 0) uses d = 0.0001. */
        const coord *p = Point(f, 0, 0);
        double angle = (float)(TWO_PI / 6 * f + TWO_PI * 0.0001f);
        CHECK(p->vertex[0] == -0.5f && p->vertex[1] == -0.5f, "frame %d point (0,0) x, y", f);
        CHECK(Near(p->vertex[2], 0.3 * 0.9999 * cos(angle), 1e-6), "frame %d point (0,0) z %g, expected %g", f,
              (double)p->vertex[2], 0.3 * 0.9999 * cos(angle));
        /* The normal's formula divides by the distance from the corner, which is 0 at this point;
           without the small substitute distance the result would not be finite. */
        CHECK(isfinite(p->normal[0]) && isfinite(p->normal[1]) && p->normal[2] < 0.0f,
              "frame %d point (0,0) normal", f);

        for (i = 0; i <= 4; i++) {
            for (j = 0; j <= 5; j++) {
                const coord *q = Point(f, i, j);
                /* x and y run from 0 to 1, and d is the distance from grid point (0, 0), not from
                   the centre of the mesh. */
                double x = (float)i / 4.0f, y = (float)j / 5.0f, d = sqrt(x * x + y * y), a, w, n0, n1, len;
                if (d == 0.0)
                    d = 0.0001f;
                a = TWO_PI / 6 * f + TWO_PI * d;
                /* With z = 0.3 * (1 - d) * cos(a), and a growing by TWO_PI per unit of d, the
                   slope dz/dd is -0.3 * w. Multiplied by x / d and y / d it gives n0 and n1, and
                   the normal is (n0, n1, -1) scaled to length 1. At point (4, 0) of frame 0, d = 1
                   and w = 1, so n0 = -0.3 and the normal is about (-0.287, 0, -0.958). */
                w = cos(a) + 2.0 * (1.0 - d) * PI * sin(a);
                n0 = -(0.3 / d) * x * w;
                n1 = -(0.3 / d) * y * w;
                len = sqrt(n0 * n0 + n1 * n1 + 1.0);
                CHECK(Near(q->vertex[0], x - 0.5, 1e-6) && Near(q->vertex[1], y - 0.5, 1e-6) &&
                          Near(q->vertex[2], (0.3 - 0.3 * d) * cos(a), 1e-5),
                      "frame %d point (%d,%d) vertex %g %g %g", f, i, j, (double)q->vertex[0],
                      (double)q->vertex[1], (double)q->vertex[2]);
                CHECK(Near(q->normal[0], n0 / len, 1e-5) && Near(q->normal[1], n1 / len, 1e-5) &&
                          Near(q->normal[2], -1.0 / len, 1e-5),
                      "frame %d point (%d,%d) normal", f, i, j);
                CHECK(Near((double)q->normal[0] * q->normal[0] + (double)q->normal[1] * q->normal[1] +
                               (double)q->normal[2] * q->normal[2],
                           1.0, 1e-5),
                      "frame %d point (%d,%d) normal not unit", f, i, j);
            }
        }
        for (i = 0; i < 4; i++) {
            for (j = 0; j < 5; j++) {
                const facet *c = Cell(f, i, j);
                /* Three of the cell's four corners define its normal. Their order matters: the
                   first edge runs along y and the second along x, so the cross product points to
                   negative z, the same side as the normals at the points. On a flat mesh n[2]
                   would be -(1/5) * (1/4) = -0.05. */
                const float *p1 = Point(f, i, j)->vertex, *p2 = Point(f, i, j + 1)->vertex,
                            *p3 = Point(f, i + 1, j + 1)->vertex;
                double d1[3], d2[3], n[3], len;
                int k;
                for (k = 0; k < 3; k++) {
                    d1[k] = p2[k] - p1[k];
                    d2[k] = p3[k] - p2[k];
                }
                n[0] = d1[1] * d2[2] - d1[2] * d2[1];
                n[1] = d1[2] * d2[0] - d1[0] * d2[2];
                n[2] = d1[0] * d2[1] - d1[1] * d2[0];
                len = sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                for (k = 0; k < 3; k++)
                    CHECK(Near(c->normal[k], n[k] / len, 1e-5), "frame %d cell (%d,%d) normal[%d] %g, expected %g",
                          f, i, j, k, (double)c->normal[k], n[k] / len);
                CHECK(c->normal[2] < 0.0f, "frame %d cell (%d,%d) normal z not negative", f, i, j);
            }
        }
    }
    /* Beyond distance 1 from the corner the amplitude changes sign. */
    {
        /* Here d is about 1.414, so the amplitude is 0.3 - 0.424 = -0.124. With cos(a) near -0.858
           the height comes out at about 0.107, positive where an amplitude cut off at 0 would give
           0. */
        const coord *far = Point(0, 4, 5);
        double a = TWO_PI * sqrt(2.0);
        CHECK(Near(far->vertex[2], (0.3 - 0.3 * (float)sqrt(2.0)) * cos(a), 1e-5), "far corner z %g",
              (double)far->vertex[2]);
    }
}

static void TestChecker(void)
{
    static const char *const ci[] = {"-ci", NULL};
    static const char *const big[] = {"-size", "10", NULL};
    GLint i, j;

    /* RGBA: cell (0, 0) green, in squares of 2 by 2 cells. */
    CHECK(SetUp(NULL), "defaults refused");
    for (i = 0; i < 10; i++) {
        for (j = 0; j < 10; j++) {
            const facet *c = Cell(3, i, j);
            /* Cells whose square numbers differ in parity take the other colour. Cell (2, 0) lies
               in square (1, 0) and is red; cell (2, 2) lies in square (1, 1) and is green again.
               The divisor 2 is the default checker size. */
            int odd = ((i / 2) % 2) != ((j / 2) % 2);
            float r = odd ? 1.0f : 0.2f, g = odd ? 0.2f : 1.0f;
            /* Exact comparison is meant: the colours are constants, with no arithmetic that could
               round them. */
            CHECK(c->color[0] == r && c->color[1] == g && c->color[2] == 0.2f, "RGBA cell (%d,%d) %g %g %g", i,
                  j, (double)c->color[0], (double)c->color[1], (double)c->color[2]);
        }
    }
    /* Colour-index mode: the opposite phase, cell (0, 0) on the red ramp. */
    CHECK(SetUp(ci), "-ci refused");
    for (i = 0; i < 10; i++) {
        for (j = 0; j < 10; j++) {
            /* Looks at the last of the ten default frames, so the colours must have been filled in
               to the end of the facet array. */
            const facet *c = Cell(9, i, j);
            int odd = ((i / 2) % 2) != ((j / 2) % 2);
            /* In this mode the three numbers are no RGB values but the start, middle and end index
               of a ramp, the same ones TestColorMap checks. */
            float a = odd ? 1.0f : 128.0f, m = odd ? 77.0f : 205.0f, l = odd ? 127.0f : 255.0f;
            CHECK(c->color[0] == a && c->color[1] == m && c->color[2] == l, "index cell (%d,%d) %g %g %g", i, j,
                  (double)c->color[0], (double)c->color[1], (double)c->color[2]);
        }
    }
    /* A square as large as the grid: every cell takes the second colour. */
    CHECK(SetUp(big), "-size 10 refused");
    /* i / 10 and j / 10 are 0 for all cells, so there is a single square. The green channel alone
       settles it, as a red cell has 0.2 there. */
    for (i = 0; i < 10; i++)
        for (j = 0; j < 10; j++)
            CHECK(Cell(0, i, j)->color[1] == 1.0f, "cell (%d,%d) not green", i, j);
}

/* Exits with 0 when all checks hold, 1 when some failed and 2 on bad use. */
int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    if (strcmp(argv[1], "args") == 0)
        TestArgs();
    else if (strcmp(argv[1], "mesh") == 0) {
        /* Each of the three tests calls SetUp for itself, so none depends on the mesh another one
           left behind. */
        TestColorMap();
        TestMesh();
        TestChecker();
    } else
        return 2;
    printf("%d failures\n", failures);
    /* Reduced to 0 or 1, since an exit status keeps only the low eight bits: 256 failures returned
       as they are would look like success. */
    return failures != 0;
}
