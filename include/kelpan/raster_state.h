/* The rasterizer's context record. The pipeline writes the GL state the
 * rasterizer needs into it field by field and marks the group in
 * Misc.Dirty; the rasterizer picks the changes up in ValidateRasterizer.
 * Defaults noted per field are those the pipeline's __glInitRasterContext
 * writes right after RenCreateContext ("-": left as the rasterizer set it). */
#ifndef KELPAN_RASTER_STATE_H
#define KELPAN_RASTER_STATE_H

#include <GL/gl.h>
#include "kelpan/visual.h"

/* ---- Misc.Dirty / Misc.Validated bits (DirtyFlags) ---- */
typedef GLuint DirtyFlags;
#define RDIRTY_bit0              0x1u
#define RDIRTY_Point             0x2u
#define RDIRTY_Line              0x4u
#define RDIRTY_Polygon           0x8u
#define RDIRTY_PolyStipple       0x10u
#define RDIRTY_Pixel             0x20u
#define RDIRTY_Lighting          0x40u
#define RDIRTY_Fog               0x80u
#define RDIRTY_Depth             0x100u
#define RDIRTY_Accum             0x200u
#define RDIRTY_Stencil           0x400u
#define RDIRTY_Viewport          0x800u
#define RDIRTY_bit12             0x1000u
#define RDIRTY_Enable            0x2000u
#define RDIRTY_Color             0x4000u
#define RDIRTY_Hint              0x8000u
#define RDIRTY_bit16             0x10000u
#define RDIRTY_bit17             0x20000u
#define RDIRTY_Texture           0x40000u
#define RDIRTY_Scissor           0x80000u
#define RDIRTY_MPTexture         0x100000u
#define RDIRTY_Buffers           0x40000000u
#define RDIRTY_Geometry          0x80000000u
#define RDIRTY_ALL 0xFFFFFFFFu

/* ---- Misc.DirtyPix bits (DirtyPixFlags) ---- */
typedef GLuint DirtyPixFlags;
#define RDIRTYPIX_MapRtoR        0x1u
#define RDIRTYPIX_MapGtoG        0x2u
#define RDIRTYPIX_MapBtoB        0x4u
#define RDIRTYPIX_MapAtoA        0x8u
#define RDIRTYPIX_MapItoR        0x10u
#define RDIRTYPIX_MapItoG        0x20u
#define RDIRTYPIX_MapItoB        0x40u
#define RDIRTYPIX_MapItoA        0x80u
#define RDIRTYPIX_MapStoS        0x100u
#define RDIRTYPIX_MapItoI        0x200u
#define RDIRTYPIX_Unpack         0x400u
#define RDIRTYPIX_Pack           0x800u

/* ---- Attrs.Enable.bits ---- */
#define RENABLE_MultiBuffer      0x1u
#define RENABLE_Fog              0x2u
#define RENABLE_Texture1D        0x4u
#define RENABLE_Texture2D        0x8u
#define RENABLE_AlphaTest        0x10u
#define RENABLE_Stencil          0x20u
#define RENABLE_Blend            0x40u
#define RENABLE_LogicOp          0x80u
#define RENABLE_Dither           0x100u
#define RENABLE_DepthTest        0x200u
#define RENABLE_PolyStipple      0x400u
#define RENABLE_PolySmooth       0x800u
#define RENABLE_PointSmooth      0x1000u
#define RENABLE_LineStipple      0x2000u
#define RENABLE_LineSmooth       0x4000u
#define RENABLE_PolyOffset       0x8000u
#define RENABLE_Texture3D        0x10000u
#define RENABLE_PointOffset      0x20000u
#define RENABLE_LineOffset       0x40000u
#define RENABLE_Scissor          0x80000u
#define RENABLE_ColorLogicOp     0x100000u

/* ---- Texture objects ---- */

/* Dirty bits of a texture object: both set when it is made; 0x1 again on
 * every parameter change. */
#define TEXOBJ_DIRTY_PARAMS 0x1u
#define TEXOBJ_DIRTY_IMAGES 0x2u

struct RenTexImages;           /* the rasterizer's mipmap images of one object */

typedef struct _TexObject {
    GLuint Name;               /* 0 for a default object */
    GLubyte Dirty;
    GLubyte Deleted;           /* deleted while still bound somewhere */
    GLushort Dimension;        /* GL_TEXTURE_1D/2D/3D_EXT; 0 while never bound */
    GLuint UseCount;           /* bindings in all contexts of the share group */
    struct _TexObject *Next;   /* the rasterizer's link */
    GLfloat BorderRed, BorderGreen, BorderBlue, BorderAlpha;
    GLushort MinFilter;
    GLushort MagFilter;
    GLushort WrapS, WrapT, WrapR;
    GLushort reserved;
    GLfloat Priority;
    struct RenTexImages *Images; /* rasterizer-private: the level images */
} TexObject;

/* ---- RasterAttrs: copies of the GL attribute groups ---- */

typedef struct AccumAttrs {
    GLfloat ClearR, ClearG, ClearB, ClearA;           /* 0.0 */
} AccumAttrs;

typedef struct ColorAttrs {
    GLfloat AlphaRef;                                 /* 0.0 */
    GLushort AlphaFunc;                               /* GL_ALWAYS */
    GLushort DrawBuffer;                              /* GL_BACK if double-buffered, else GL_FRONT */
    GLushort BlendSrcOp;                              /* GL_ONE */
    GLushort BlendDstOp;                              /* GL_ZERO */
    GLushort BlendEqu;                                /* GL_FUNC_ADD_EXT (0x8006) */
    GLushort LogicOpFunc;                             /* GL_COPY */
    GLfloat ClearR, ClearG, ClearB, ClearA;           /* 0.0 */
    GLuint MaskRGBA;                                  /* OR of the four Visual masks */
    GLfloat ClearI;                                   /* 0.0 */
    GLuint MaskI;                                     /* 0xFFFFFFFF */
} ColorAttrs;

typedef struct DepthAttrs {
    GLubyte WriteEnable;                              /* 1 */
    GLushort Func;                                    /* GL_LESS */
    GLfloat Clear;                                    /* 1.0 */
} DepthAttrs;

typedef struct EnableAttrs {
    GLuint bits;                                      /* RENABLE_Dither only */
} EnableAttrs;

typedef struct FogAttrs {
    GLfloat Red, Green, Blue, Alpha;                  /* 0.0 */
    GLfloat Index;                                    /* 0.0 */
} FogAttrs;

typedef struct HintAttrs {
    GLushort PointSmooth, LineSmooth, PolygonSmooth, Fog, Perspective; /* GL_DONT_CARE */
    GLushort Subpixel;                                /* - */
} HintAttrs;

typedef struct LightingAttrs {
    GLushort ShadeModel;                              /* GL_SMOOTH */
} LightingAttrs;

typedef struct LineAttrs {
    GLushort StipplePattern;                          /* 0xFFFF */
    GLushort StippleFactor;                           /* 1 */
    GLfloat Width;                                    /* 1.0 */
} LineAttrs;

typedef struct PixelAttrs {
    GLint IndexShift, IndexOffset;                    /* 0 */
    GLfloat RedScale, GreenScale, BlueScale, AlphaScale, DepthScale; /* 1.0 */
    GLfloat RedBias, GreenBias, BlueBias, AlphaBias, DepthBias;      /* 0.0 */
    GLfloat ZoomX, ZoomY;                             /* 1.0 */
    GLubyte MapColor, MapStencil;                     /* 0 */
    GLushort ReadBuffer;                              /* as DrawBuffer */
} PixelAttrs;

typedef struct PointAttrs {
    GLfloat Size;                                     /* 1.0 */
} PointAttrs;

typedef struct PolygonAttrs {
    GLfloat Factor, Bias;                             /* - */
} PolygonAttrs;

typedef struct PolyStippleAttrs {
    GLuint Pattern[32];                               /* every word 0xFFFFFFFF */
} PolyStippleAttrs;

typedef struct ScissorAttrs {
    GLint X, Y;                                       /* 0 */
    GLuint Width, Height;                             /* 0 */
} ScissorAttrs;

typedef struct StencilAttrs {
    GLushort Func;                                    /* GL_ALWAYS */
    GLushort Fail, Pass, ZPass;                       /* GL_KEEP */
    GLuint Reference;                                 /* 0 */
    GLuint CmpMask;                                   /* 0xFFFFFFFF */
    GLuint Clear;                                     /* 0 */
    GLuint WriteMask;                                 /* 0xFFFFFFFF */
} StencilAttrs;

typedef struct TextureAttrs {
    GLfloat EnvRed, EnvGreen, EnvBlue, EnvAlpha;      /* 0.0 */
    GLushort EnvMode;                                 /* GL_MODULATE */
    struct _TexObject *Object1D, *Object2D, *Object3D; /* - (the texture state binds them) */
} TextureAttrs;

typedef struct ViewportAttrs {
    GLint X, Y;                                       /* 0 */
    GLuint Width, Height;                             /* 0 */
    GLfloat Near;                                     /* 0.0 */
    GLfloat Far;                                      /* 1.0 */
} ViewportAttrs;

typedef struct RasterAttrs {
    AccumAttrs Accum;
    ColorAttrs Color;
    DepthAttrs Depth;
    EnableAttrs Enable;
    FogAttrs Fog;
    HintAttrs Hint;
    LightingAttrs Lighting;
    LineAttrs Line;
    PixelAttrs Pixel;
    PointAttrs Point;
    PolygonAttrs Polygon;
    PolyStippleAttrs PolyStipple;
    ScissorAttrs Scissor;
    StencilAttrs Stencil;
    TextureAttrs Texture;
    ViewportAttrs Viewport;
} RasterAttrs;

/* ---- Client attributes: pixel store ---- */

typedef struct PixelClientAttrs {
    GLuint PackAlignment;                             /* 4 */
    GLint PackRowLength;                              /* 0 */
    GLint PackSkipRows;                               /* 0 */
    GLint PackSkipPixels;                             /* 0 */
    GLint PackSkipImages;                             /* - */
    GLint PackImageHeight;                            /* - */
    GLubyte PackLsbFirst;                             /* 0 */
    GLubyte PackSwapBytes;                            /* 0 */
    GLubyte UnpackLsbFirst;                           /* 0 */
    GLubyte UnpackSwapBytes;                          /* 0 */
    GLuint UnpackAlignment;                           /* 4 */
    GLint UnpackRowLength;                            /* 0 */
    GLint UnpackSkipRows;                             /* 0 */
    GLint UnpackSkipPixels;                           /* 0 */
    GLint UnpackSkipImages;                           /* - */
    GLint UnpackImageHeight;                          /* - */
} PixelClientAttrs;

typedef struct RasterClientAttrs {
    PixelClientAttrs Pixel;
} RasterClientAttrs;

/* ---- Misc: dirty words and pixel maps ---- */

typedef struct RasterMisc {
    DirtyFlags Dirty;            /* groups changed since the last validation */
    GLuint ValidationMask;       /* groups the rasterizer wants to validate (set by it) */
    DirtyPixFlags DirtyPix;      /* pixel-transfer state changed */
    DirtyFlags Validated;        /* groups the rasterizer has validated */
    GLubyte ResetStipple;        /* 1: a new line-stipple run begins */
    /* The ten maps are allocated and freed by the pipeline's heap. */
    GLuint *PixmapStoSp;   GLuint PixmapStoSsize;
    GLfloat *PixmapItoIp;  GLuint PixmapItoIsize;
    GLfloat *PixmapItoRp, *PixmapItoGp, *PixmapItoBp, *PixmapItoAp;
    GLuint PixmapItoRsize, PixmapItoGsize, PixmapItoBsize, PixmapItoAsize;
    GLfloat *PixmapRtoRp, *PixmapGtoGp, *PixmapBtoBp, *PixmapAtoAp;
    GLuint PixmapRtoRsize, PixmapGtoGsize, PixmapBtoBsize, PixmapAtoAsize;
    GLint ColorMapping[256];
    GLint InverseColorMapping[256];
    void *Palette;               /* host palette handle; the rasterizer's */
} RasterMisc;

/* ---- Filled by the rasterizer, read by the pipeline ---- */

typedef struct RasterProperties {
    GLfloat PointSizeGranularity, PointSizeMin, PointSizeMax;
    GLfloat LineWidthGranularity, LineWidthMin, LineWidthMax;
    GLuint ViewportWidthMax, ViewportHeightMax;
    GLuint PixelMapTableMax;
    GLuint TextureSizeMax;
    GLuint TextureLevelMax;
    GLuint TextureSize3DMax;
    GLuint StencilMax;
    GLuint SubpixelBits;
    const GLuint *Notifiers;     /* zero-terminated list of notification kinds, or null; 1 = draw buffer */
    GLfloat ResolvableZ;         /* depth step of one polygon-offset unit */
} RasterProperties;

typedef struct RasterMPProperties {
    GLuint ThreadID;
} RasterMPProperties;

typedef struct VisualAttrs {
    GLuint RedMask, GreenMask, BlueMask, AlphaMask;   /* bit masks of a pixel word */
    __glXVisualConfigRec *Config;                     /* the visual of the context */
} VisualAttrs;

/* The surface's buffers. Colour pixels are 32-bit words (0xAARRGGBB, or a
 * colour index in the low bits); row 0 is the bottom row; a row holds
 * PixmapWidth pixels. Depth cells are floats in [0, 1], stencil cells
 * bytes, accumulation cells four signed 16-bit components (r, g, b, a). */
typedef struct RasterBuffers {
    void *ColorBufferPtrs[8];    /* [0] front, [1] back */
    void *AlphaBufferPtrs[8];    /* [0] front, [1] back */
    void *ColorBuffer;           /* the colour buffer drawn into */
    void *AlphaBuffer;           /* the alpha buffer drawn into */
    GLfloat *DepthBuffer;
    GLubyte *StencilBuffer;
    GLubyte *WindowClip;
    GLubyte WindowClipEnable;
    void *AccumBuffer;           /* 8-byte cells */
    GLuint WindowWidth;
    GLuint PixmapWidth;
    GLuint PixmapHeight;
    GLint X, Y;
    GLubyte multibufferinHW, accumbufferinHW, alphabufferinHW;
    GLubyte depthbufferinHW, stencilbufferinHW, auxbufferinHW;
} RasterBuffers;

/* Window-system functions of a hardware rasterizer; this one has none. */
typedef struct dd_kgl_functions {
    void (*fn[13])(void);
} dd_kgl_functions;

/* Device-configuration data of a hardware rasterizer; unused here. */
typedef struct DCRInfo {
    GLuint reserved[4];
} DCRInfo;

typedef struct RasterVersion {
    GLint Major, Minor;
    const char *Extensions;      /* blank-separated extension names it offers */
    const char *Renderer;        /* glGetString(GL_RENDERER) */
} RasterVersion;

struct RenPrivate;               /* the rasterizer's own per-context state */
typedef struct RasterPrivates {
    struct RenPrivate *Impl;
} RasterPrivates;

typedef struct _RState {
    RasterAttrs Attrs;
    RasterClientAttrs Client;
    RasterMisc Misc;
    RasterProperties Properties;
    RasterMPProperties MPProperties;
    VisualAttrs Visual;
    RasterBuffers Buffers;
    dd_kgl_functions SharedKglRaster;
    DCRInfo dcrinfo;
    RasterVersion Version;
    RasterPrivates Privates;
} RasterContext;

typedef RasterContext RState;

#endif
