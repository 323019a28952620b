/* wave: an animated, lit, checkered wave surface, optionally contour-
 * textured, drawn in immediate mode through libOPENGL and shown by LIBTK.
 *
 * Options: -ci/-rgb, -sb/-db, -dr/-ir, -grid X Y, -size N, -wave H,
 * -frames N, -h/--help; messages go to standard error. Keys: Esc quits, c steps the contour texturing, s toggles
 * smooth shading, l lighting, d the depth test, space step mode, n the next
 * frame in step mode, a spinning.
 */
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/tk.h>

#include <ctype.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define PI 3.141592653589793
#define TWO_PI 6.283185307179586

/* ---- Settings, from the command line ------------------------------------ */

static GLint rgb, doubleBuffer, directRender;
static GLint widthX, widthY, checkerSize;
static float height;
static GLint frames;

/* ---- Program state ------------------------------------------------------ */

static GLbitfield clearMask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
static GLint lighting = 1;
static GLint depth = 1;
static GLint smooth = 0;
static GLint stepMode = 0;
static GLint spinMode = 0;
static GLint curFrame = 0;
static GLint nextFrame = 0;

/* ---- The scene ---------------------------------------------------------- */

typedef struct {
    float vertex[3];
    float normal[3];
} coord;

typedef struct {
    float color[3];
    float normal[3];
} facet;

typedef struct {
    GLint widthX, widthY;
    GLint numFacets;
    GLint numCoords;
    GLint frames;
    coord *coords;
    facet *facets;
} mesh;

static mesh theMesh;

static GLint colorIndexes1[3];
static GLint colorIndexes2[3];
static const float green[3] = {0.2f, 1.0f, 0.2f};
static const float red[3] = {1.0f, 0.2f, 0.2f};

/* 4 by 4 luminance, from the row at t = 0: three bright rows, one at half. */
static const GLubyte contourTexture1[16] = {
    255, 255, 255, 255,
    255, 255, 255, 255,
    255, 255, 255, 255,
    127, 127, 127, 127,
};
static const float map[4] = {0.0f, 0.0f, 20.0f, 0.0f};
static GLint contouring = 0;

static const float ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
static const float diffuse[4] = {0.5f, 1.0f, 1.0f, 1.0f};
static const float position[4] = {90.0f, 90.0f, 300.0f, 0.0f};
static const float lmodel_ambient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
static const float lmodel_twoside[1] = {1.0f};
static const float front_mat_shininess[1] = {60.0f};
static const float front_mat_specular[4] = {0.2f, 0.2f, 0.2f, 1.0f};
static const float front_mat_diffuse[4] = {0.5f, 0.28f, 0.38f, 1.0f};
static const float back_mat_shininess[1] = {60.0f};
static const float back_mat_specular[4] = {0.5f, 0.5f, 0.2f, 1.0f};
static const float back_mat_diffuse[4] = {1.0f, 1.0f, 0.2f, 1.0f};

/* The mesh's record counts, or 0 when a grid of wx by wy cells over nf frames
 * cannot be held: every index into the arrays is computed in GLint, so the
 * grid points of all frames must fit one, and the byte sizes must fit size_t. */
static int MeshCounts(GLint wx, GLint wy, GLint nf, size_t *numCoordsAll, size_t *numFacetsAll)
{
    int64_t cx, cy, c, all;
    if (wx < 1 || wy < 1 || nf < 1)
        return 0;
    cx = (int64_t)wx + 1;
    cy = (int64_t)wy + 1;
    if (cx > INT_MAX / cy)
        return 0;
    c = cx * cy;
    if (c > INT_MAX / nf)
        return 0;
    all = c * nf;
    if ((uint64_t)all > SIZE_MAX / sizeof(coord))
        return 0;
    *numCoordsAll = (size_t)all;
    *numFacetsAll = (size_t)wx * (size_t)wy * (size_t)nf;   /* below the coords */
    return 1;
}

/* ---- Mesh --------------------------------------------------------------- */

static void InitMesh(void)
{
    size_t numCoordsAll = 0, numFacetsAll = 0;
    GLint frameNum, i, j;

    theMesh.widthX = widthX;
    theMesh.widthY = widthY;
    theMesh.frames = frames;
    if (!MeshCounts(widthX, widthY, frames, &numCoordsAll, &numFacetsAll)) {
        fprintf(stderr, "Out of memory.\n");
        tkQuit();
    }
    theMesh.numFacets = widthX * widthY;
    theMesh.numCoords = (widthX + 1) * (widthY + 1);

    theMesh.coords = (coord *)malloc(numCoordsAll * sizeof(coord));
    theMesh.facets = (facet *)malloc(numFacetsAll * sizeof(facet));
    if (theMesh.coords == NULL || theMesh.facets == NULL) {
        fprintf(stderr, "Out of memory.\n");
        tkQuit();
    }

    for (frameNum = 0; frameNum < frames; frameNum++) {
        coord *frameCoords = theMesh.coords + (size_t)frameNum * (size_t)theMesh.numCoords;
        facet *frameFacets = theMesh.facets + (size_t)frameNum * (size_t)theMesh.numFacets;

        for (i = 0; i <= widthX; i++) {
            for (j = 0; j <= widthY; j++) {
                coord *pt = &frameCoords[(size_t)j * (size_t)(widthX + 1) + (size_t)i];
                float x = (float)i / (float)widthX;
                float y = (float)j / (float)widthY;
                float d = sqrtf(x * x + y * y);
                float angle;
                double w, len;

                if (d == 0.0f)
                    d = 0.0001f;
                angle = (float)(TWO_PI / frames * frameNum + TWO_PI * d);

                pt->vertex[0] = x - 0.5f;
                pt->vertex[1] = y - 0.5f;
                pt->vertex[2] = (float)((height - height * d) * cos(angle));

                w = cos(angle) + 2.0 * (1.0 - d) * PI * sin(angle);
                pt->normal[0] = (float)(-(height / d) * x * w);
                pt->normal[1] = (float)(-(height / d) * y * w);
                pt->normal[2] = -1.0f;
                len = 1.0 / sqrt((double)pt->normal[0] * pt->normal[0] +
                                 (double)pt->normal[1] * pt->normal[1] + 1.0);
                pt->normal[0] = (float)(pt->normal[0] * len);
                pt->normal[1] = (float)(pt->normal[1] * len);
                pt->normal[2] = (float)(pt->normal[2] * len);
            }
        }

        for (i = 0; i < widthX; i++) {
            for (j = 0; j < widthY; j++) {
                facet *f = &frameFacets[(size_t)j * (size_t)widthX + (size_t)i];
                const coord *pt1 = &frameCoords[(size_t)j * (size_t)(widthX + 1) + (size_t)i];
                const coord *pt2 = &frameCoords[(size_t)(j + 1) * (size_t)(widthX + 1) + (size_t)i];
                const coord *pt3 = &frameCoords[(size_t)(j + 1) * (size_t)(widthX + 1) + (size_t)(i + 1)];
                float dp1[3], dp2[3];
                double nn;
                int k;

                if (((i / checkerSize) % 2) != ((j / checkerSize) % 2)) {
                    if (rgb) {
                        f->color[0] = 1.0f;
                        f->color[1] = 0.2f;
                        f->color[2] = 0.2f;
                    } else {
                        f->color[0] = (float)colorIndexes1[0];
                        f->color[1] = (float)colorIndexes1[1];
                        f->color[2] = (float)colorIndexes1[2];
                    }
                } else {
                    if (rgb) {
                        f->color[0] = 0.2f;
                        f->color[1] = 1.0f;
                        f->color[2] = 0.2f;
                    } else {
                        f->color[0] = (float)colorIndexes2[0];
                        f->color[1] = (float)colorIndexes2[1];
                        f->color[2] = (float)colorIndexes2[2];
                    }
                }

                for (k = 0; k < 3; k++) {
                    dp1[k] = pt2->vertex[k] - pt1->vertex[k];
                    dp2[k] = pt3->vertex[k] - pt2->vertex[k];
                }
                f->normal[0] = (float)((double)dp1[1] * dp2[2] - (double)dp1[2] * dp2[1]);
                f->normal[1] = (float)((double)dp1[2] * dp2[0] - (double)dp1[0] * dp2[2]);
                f->normal[2] = (float)((double)dp1[0] * dp2[1] - (double)dp1[1] * dp2[0]);
                nn = (double)f->normal[0] * f->normal[0] + (double)f->normal[1] * f->normal[1] +
                     (double)f->normal[2] * f->normal[2];
                /* A grid so fine that neighbouring points round together has
                 * no facet direction; it keeps the mesh's general one. */
                if (nn > 0.0) {
                    double inv = 1.0 / sqrt(nn);
                    for (k = 0; k < 3; k++)
                        f->normal[k] = (float)(f->normal[k] * inv);
                } else {
                    f->normal[0] = 0.0f;
                    f->normal[1] = 0.0f;
                    f->normal[2] = -1.0f;
                }
            }
        }
    }
}

/* ---- Colour map, light, materials, texture ------------------------------ */

static void SetColorMap(void)
{
    const GLint n = 256;
    int pass;

    colorIndexes1[0] = 1;
    colorIndexes1[1] = (GLint)(0.3 * (n - 1)) + 1;
    colorIndexes1[2] = (GLint)(0.5 * (n - 1));
    colorIndexes2[0] = (GLint)(0.5 * (n - 1)) + 1;
    colorIndexes2[1] = (GLint)(0.8 * (n - 1)) + 1;
    colorIndexes2[2] = n - 1;

    for (pass = 0; pass < 2; pass++) {
        const GLint *idx = pass == 0 ? colorIndexes1 : colorIndexes2;
        const float *base = pass == 0 ? green : red;
        GLint a = idx[0], b = idx[1], c = idx[2], k;

        for (k = a; k < b; k++) {
            float percent = (float)((k - a) * 0.8 / (b - a) + 0.2);
            tkSetOneColor(k, percent * base[0], percent * base[1], percent * base[2]);
        }
        for (k = b; k <= c; k++) {
            float percent = (float)(k - b) / (float)(c - b);
            tkSetOneColor(k, base[0] + percent * (1.0f - base[0]), base[1] + percent * (1.0f - base[1]),
                          base[2] + percent * (1.0f - base[2]));
        }
    }
}

static void InitMaterials(void)
{
    glMatrixMode(GL_PROJECTION);
    /* 450 degrees: through the cotangent of half the angle this is the
     * matrix of 90 degrees. */
    gluPerspective(450.0, 1.0, 0.5, 10.0);

    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, lmodel_ambient);
    glLightModelfv(GL_LIGHT_MODEL_TWO_SIDE, lmodel_twoside);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);

    glMaterialfv(GL_FRONT, GL_SHININESS, front_mat_shininess);
    glMaterialfv(GL_FRONT, GL_SPECULAR, front_mat_specular);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, front_mat_diffuse);
    glMaterialfv(GL_BACK, GL_SHININESS, back_mat_shininess);
    glMaterialfv(GL_BACK, GL_SPECULAR, back_mat_specular);
    glMaterialfv(GL_BACK, GL_DIFFUSE, back_mat_diffuse);

    if (rgb) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
    } else {
        SetColorMap();
    }
}

static void InitTexture(void)
{
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (GLfloat)GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (GLfloat)GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (GLfloat)GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (GLfloat)GL_NEAREST);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLfloat)GL_MODULATE);
}

static void StepContour(void)
{
    contouring++;
    if (contouring == 1) {
        glTexImage2D(GL_TEXTURE_2D, 0, 3, 4, 4, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, contourTexture1);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGenfv(GL_S, GL_OBJECT_PLANE, map);
        glTexGenfv(GL_T, GL_OBJECT_PLANE, map);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else if (contouring == 2) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        /* The push acts on the modelview stack, current since start-up; the
         * planes are given under an identity modelview matrix. */
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTexGenfv(GL_S, GL_EYE_PLANE, map);
        glTexGenfv(GL_T, GL_EYE_PLANE, map);
        glPopMatrix();
    } else {
        contouring = 0;
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_2D);
    }
}

/* ---- Start-up ----------------------------------------------------------- */

static void Init(void)
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glShadeModel(GL_FLAT);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);

    InitMaterials();
    InitTexture();
    InitMesh();

    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0.0f, 0.4f, -1.8f);
    glScalef(2.0f, 2.0f, 2.0f);
    glRotatef(-35.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(35.0f, 0.0f, 0.0f, 1.0f);
}

static void Reshape(int w, int h)
{
    glViewport(0, 0, (GLint)w, (GLint)h);
}

/* ---- Frames ------------------------------------------------------------- */

static void EmitPoint(const coord *frameCoords, GLint i, GLint j)
{
    const coord *pt = &frameCoords[(size_t)j * (size_t)(theMesh.widthX + 1) + (size_t)i];
    if (lighting && smooth)
        glNormal3fv(pt->normal);
    glVertex3fv(pt->vertex);
}

static void DrawFrame(void)
{
    const coord *frameCoords = theMesh.coords + (size_t)curFrame * (size_t)theMesh.numCoords;
    const facet *frameFacets = theMesh.facets + (size_t)curFrame * (size_t)theMesh.numFacets;
    GLint i, j;

    for (i = 0; i < theMesh.widthX; i++) {
        const float *lastColor = NULL;

        glBegin(GL_QUAD_STRIP);
        for (j = 0; j < theMesh.widthY; j++) {
            const facet *f = &frameFacets[(size_t)j * (size_t)theMesh.widthX + (size_t)i];
            const float *thisColor;

            if (lighting && !smooth)
                glNormal3fv(f->normal);
            if (rgb)
                glColor3fv(f->color);
            else if (lighting)
                glMaterialfv(GL_FRONT_AND_BACK, GL_COLOR_INDEXES, f->color);
            else
                glIndexf(f->color[1]);
            thisColor = f->color;

            /* With smooth shading a strip ends at every colour change, so no
             * colour is interpolated across a checker border. */
            if (lastColor == NULL || (smooth && thisColor[0] != lastColor[0])) {
                if (lastColor != NULL) {
                    glEnd();
                    glBegin(GL_QUAD_STRIP);
                }
                EmitPoint(frameCoords, i, j);
                EmitPoint(frameCoords, i + 1, j);
            }
            EmitPoint(frameCoords, i, j + 1);
            EmitPoint(frameCoords, i + 1, j + 1);
            lastColor = thisColor;
        }
        glEnd();
    }
}

static void Animate(void)
{
    GLint advanced = 0;

    glClear(clearMask);

    if (nextFrame || !stepMode) {
        curFrame++;
        advanced = 1;
    }
    if (curFrame >= theMesh.frames)
        curFrame = 0;
    if (advanced && spinMode)
        glRotatef(5.0f, 0.0f, 0.0f, 1.0f);
    nextFrame = 0;

    DrawFrame();

    glFlush();
    if (doubleBuffer)
        tkSwapBuffers();
}

/* ---- Keys --------------------------------------------------------------- */

static GLenum Key(int key, GLenum mask)
{
    (void)mask;
    switch (key) {
    case TK_ESCAPE:
        tkQuit();
        break;
    case 'c':
        StepContour();
        break;
    case 's':
        smooth = !smooth;
        glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
        break;
    case 'l':
        lighting = !lighting;
        if (lighting) {
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            if (rgb)
                glEnable(GL_COLOR_MATERIAL);
        } else {
            glDisable(GL_LIGHTING);
            glDisable(GL_LIGHT0);
            if (rgb)
                glDisable(GL_COLOR_MATERIAL);
        }
        break;
    case 'd':
        depth = !depth;
        if (depth) {
            glEnable(GL_DEPTH_TEST);
            clearMask |= GL_DEPTH_BUFFER_BIT;
        } else {
            glDisable(GL_DEPTH_TEST);
            clearMask &= ~(GLbitfield)GL_DEPTH_BUFFER_BIT;
        }
        break;
    case ' ':
        stepMode = !stepMode;
        if (stepMode) {
            tkIdleFunc(NULL);
            tkDisplayFunc(Animate);
        } else {
            tkIdleFunc(Animate);
            tkDisplayFunc(NULL);
        }
        break;
    case 'n':
        if (stepMode)
            nextFrame = 1;
        break;
    case 'a':
        spinMode = !spinMode;
        break;
    case 'B':
        break;
    default:
        return GL_FALSE;
    }
    return GL_TRUE;
}

/* ---- Command line ------------------------------------------------------- */

/* How a number on the command line was read. */
enum { NumberOk, NotANumber, NotWhole, TooLarge };

/* The amplitude either way at most: the surface spans one unit and the view
 * ten, so a wave far beyond that shows nothing but its edges, and much
 * beyond it the normals leave the float range. */
#define MAX_WAVE 100.0

/* A number, read whole: what strtod takes (decimal or hexadecimal, an
 * exponent, inf), from the first character to the last; NaN is none. */
static int ReadNumber(const char *s, double *v)
{
    char *end = NULL;
    if (!*s || isspace((unsigned char)*s))
        return NotANumber;
    *v = strtod(s, &end);
    if (end == s || *end || isnan(*v))
        return NotANumber;
    return NumberOk;
}

/* A whole number in GLint. One written with a fraction or an exponent is
 * taken when its value is whole (2.0, 1e3); below GLint's range it reads
 * as INT_MIN, which every check refuses as too small. */
static int ReadInt(const char *s, GLint *out)
{
    double v = 0.0;
    if (ReadNumber(s, &v) != NumberOk)
        return NotANumber;
    if (v > (double)INT_MAX)
        return TooLarge;
    if (v < (double)INT_MIN) {
        *out = INT_MIN;
        return NumberOk;
    }
    if (v != floor(v))
        return NotWhole;
    *out = (GLint)v;
    return NumberOk;
}

/* The amplitude: a finite number of at most MAX_WAVE either way. */
static int ReadWave(const char *s, float *out)
{
    double v = 0.0;
    if (ReadNumber(s, &v) != NumberOk)
        return NotANumber;
    if (!(fabs(v) <= MAX_WAVE))
        return TooLarge;
    *out = (float)v;
    return NumberOk;
}

/* Says why the value of an option was refused; false when it was not. */
static int Refused(const char *option, int status)
{
    switch (status) {
    case NotANumber:
        fprintf(stderr, "%s (Not a number).\n", option);
        return 1;
    case NotWhole:
        fprintf(stderr, "%s (Not a whole number).\n", option);
        return 1;
    case TooLarge:
        if (strcmp(option, "-wave") == 0)
            fprintf(stderr, "%s (Number too large; at most %g either way).\n", option, MAX_WAVE);
        else
            fprintf(stderr, "%s (Number too large).\n", option);
        return 1;
    default:
        return 0;
    }
}

/* An argument that starts with '-' is the next option unless a digit or a
 * decimal point follows: "-1" and "-.5" are numbers. */
static int IsOption(const char *a)
{
    return a[0] == '-' && !((a[1] >= '0' && a[1] <= '9') || a[1] == '.');
}

static int Missing(int i, int count, int argc, char **argv)
{
    int k;
    for (k = 1; k <= count; k++)
        if (i + k >= argc || IsOption(argv[i + k]))
            return 1;
    return 0;
}

static const char usageText[] =
    "Usage: wave [options]\n"
    "  -ci, -rgb     colour index or RGBA (default RGBA)\n"
    "  -sb, -db      single or double buffer (default single)\n"
    "  -dr, -ir      direct or indirect rendering (default direct)\n"
    "  -grid X Y     cells of the mesh, each at least 1 (default 10 10)\n"
    "  -size N       checker square in cells, at least 1 (default 2)\n"
    "  -wave H       amplitude, -100 to 100 (default 0.2)\n"
    "  -frames N     animation frames, at least 1 (default 10)\n"
    "  -h, --help    this list\n"
    "Keys: Esc quits, c contour texture (off, object, eye), s smooth shading,\n"
    "l lighting, d depth test, space step mode, n next frame in step mode, a spin.\n";

/* What Args decided: run, refuse (the message is out), or the usage list
 * was asked for (and printed). */
enum { ArgsRefused = 0, ArgsRun = 1, ArgsHelp = 2 };

static GLenum Args(int argc, char **argv)
{
    GLint i;
    size_t nc, nf;

    rgb = 1;
    doubleBuffer = 0;
    directRender = 1;
    widthX = 10;
    widthY = 10;
    checkerSize = 2;
    height = 0.2f;
    frames = 10;

    for (i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0) {
            fputs(usageText, stdout);
            return ArgsHelp;
        } else if (strcmp(argv[i], "-ci") == 0) {
            rgb = 0;
        } else if (strcmp(argv[i], "-rgb") == 0) {
            rgb = 1;
        } else if (strcmp(argv[i], "-sb") == 0) {
            doubleBuffer = 0;
        } else if (strcmp(argv[i], "-db") == 0) {
            doubleBuffer = 1;
        } else if (strcmp(argv[i], "-dr") == 0) {
            directRender = 1;
        } else if (strcmp(argv[i], "-ir") == 0) {
            directRender = 0;
        } else if (strcmp(argv[i], "-grid") == 0) {
            if (Missing(i, 2, argc, argv)) {
                fprintf(stderr, "-grid (No numbers).\n");
                return ArgsRefused;
            }
            if (Refused("-grid", ReadInt(argv[i + 1], &widthX)) || Refused("-grid", ReadInt(argv[i + 2], &widthY)))
                return ArgsRefused;
            i += 2;
        } else if (strcmp(argv[i], "-size") == 0) {
            if (Missing(i, 1, argc, argv)) {
                fprintf(stderr, "-size (No number).\n");
                return ArgsRefused;
            }
            if (Refused("-size", ReadInt(argv[++i], &checkerSize)))
                return ArgsRefused;
        } else if (strcmp(argv[i], "-wave") == 0) {
            if (Missing(i, 1, argc, argv)) {
                fprintf(stderr, "-wave (No number).\n");
                return ArgsRefused;
            }
            if (Refused("-wave", ReadWave(argv[++i], &height)))
                return ArgsRefused;
        } else if (strcmp(argv[i], "-frames") == 0) {
            if (Missing(i, 1, argc, argv)) {
                fprintf(stderr, "-frames (No number).\n");
                return ArgsRefused;
            }
            if (Refused("-frames", ReadInt(argv[++i], &frames)))
                return ArgsRefused;
        } else {
            fprintf(stderr, "%s (Bad option).\n%s", argv[i], usageText);
            return ArgsRefused;
        }
    }

    /* The mesh divides by its sizes and the checker by its square: the
     * settings that stand after the last option must be at least 1, and
     * the mesh of all frames must fit in memory's index range. */
    if (widthX < 1 || widthY < 1) {
        fprintf(stderr, "-grid (Numbers must be at least 1).\n");
        return ArgsRefused;
    }
    if (checkerSize < 1) {
        fprintf(stderr, "-size (Number must be at least 1).\n");
        return ArgsRefused;
    }
    if (frames < 1) {
        fprintf(stderr, "-frames (Number must be at least 1).\n");
        return ArgsRefused;
    }
    /* Too large is said of the grid when one frame of it is, else of the
     * frames. */
    if (!MeshCounts(widthX, widthY, 1, &nc, &nf)) {
        fprintf(stderr, "-grid (Mesh of %d by %d cells is too large).\n", (int)widthX, (int)widthY);
        return ArgsRefused;
    }
    if (!MeshCounts(widthX, widthY, frames, &nc, &nf)) {
        fprintf(stderr, "-frames (Mesh of %d by %d cells and %d frames is too large).\n", (int)widthX,
                (int)widthY, (int)frames);
        return ArgsRefused;
    }
    return ArgsRun;
}

/* The display-mode word of the settings; the depth bit is always asked for. */
static GLenum DisplayMode(void)
{
    GLenum mode = TK_DEPTH;
    mode |= rgb ? TK_RGB : TK_INDEX;
    mode |= doubleBuffer ? TK_DOUBLE : TK_SINGLE;
    mode |= directRender ? TK_DIRECT : TK_INDIRECT;
    return mode;
}

/* wave_unit.c includes this file with WAVE_NO_MAIN defined, to reach the
 * parser and the mesh without a window. */
#ifndef WAVE_NO_MAIN
int main(int argc, char **argv)
{
    switch (Args(argc, argv)) {
    case ArgsRefused:
        tkQuit();   /* no window yet: ends the program with status 1 */
        break;
    case ArgsHelp:
        return 0;
    default:
        break;
    }

    tkInitPosition(0, 0, 300, 300);
    tkInitDisplayMode(DisplayMode());

    if (tkInitWindow("Wave Demo") == GL_FALSE)
        tkQuit();

    Init();

    tkExposeFunc(Reshape);
    tkReshapeFunc(Reshape);
    tkKeyDownFunc(Key);
    tkIdleFunc(Animate);
    tkExec();
    return 0;
}
#endif
