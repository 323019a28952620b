/* What the window system tells a context about its drawable: the visual
 * at creation, the buffers at every resize. */
#ifndef KELPAN_VISUAL_H
#define KELPAN_VISUAL_H

#include <GL/gl.h>

typedef struct __glXVisualConfigRec {
    GLint vid;                 /* window-system visual id */
    GLint c_class;             /* visual class ("class" is reserved in C++) */
    GLboolean rgba;            /* RGBA (1) or colour index (0) */
    GLint redSize, greenSize, blueSize, alphaSize;
    GLint accumRedSize, accumGreenSize, accumBlueSize, accumAlphaSize;
    GLboolean doubleBuffer;
    GLboolean stereo;
    GLint bufferSize;          /* bits per colour-index pixel (or per RGBA pixel) */
    GLint depthSize;
    GLint stencilSize;
    GLint auxBuffers;
    GLint level;
    GLint visualRating;
    GLint transparentPixel;
    GLint transparentRed, transparentGreen, transparentBlue, transparentAlpha;
    GLint transparentIndex;
    GLint aBufferId;
    GLint pBufferTypes;
    GLint numBuffers;
} __glXVisualConfigRec;

/* Handed to __glResizeNotify: new sizes, and the buffers (null = keep the
 * one the rasterizer has). */
typedef struct __glBufferInfoRec {
    long bufferWidth;
    long bufferHeight;
    long windowWidth;
    void *frontBuffer;
    void *backBuffer;
    void *accumulationBuffer;
    void *frontAlphaBuffer;
    void *backAlphaBuffer;
    void *depthBuffer;
    void *stencilBuffer;
    void *windowClipBuffer;
} __glBufferInfoRec;

#endif
