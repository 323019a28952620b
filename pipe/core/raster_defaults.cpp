// Defaults of the rasterizer's record, written right after the rasterizer
// created it.
#include "kelpan/context.h"
#include "core/core.h"

extern "C" {

void __glInitRasterContext(__glContextRec *gc, RasterContext *rc)
{
    RasterAttrs *a = &rc->Attrs;
    GLushort buf = (rc->Visual.Config && rc->Visual.Config->doubleBuffer) ? GL_BACK : GL_FRONT;

    a->Accum.ClearR = a->Accum.ClearG = a->Accum.ClearB = a->Accum.ClearA = 0.0f;
    a->Color.AlphaRef = 0.0f;
    a->Color.AlphaFunc = GL_ALWAYS;
    a->Color.DrawBuffer = buf;
    a->Color.BlendSrcOp = GL_ONE;
    a->Color.BlendDstOp = GL_ZERO;
    a->Color.BlendEqu = GL_FUNC_ADD_EXT;
    a->Color.LogicOpFunc = GL_COPY;
    a->Color.ClearR = a->Color.ClearG = a->Color.ClearB = a->Color.ClearA = 0.0f;
    a->Color.MaskRGBA = rc->Visual.RedMask | rc->Visual.GreenMask | rc->Visual.BlueMask | rc->Visual.AlphaMask;
    a->Color.ClearI = 0.0f;
    a->Color.MaskI = 0xFFFFFFFFu;
    a->Depth.WriteEnable = 1;
    a->Depth.Func = GL_LESS;
    a->Depth.Clear = 1.0f;
    a->Enable.bits = RENABLE_Dither;
    a->Fog.Red = a->Fog.Green = a->Fog.Blue = a->Fog.Alpha = 0.0f;
    a->Fog.Index = 0.0f;
    a->Hint.PointSmooth = a->Hint.LineSmooth = a->Hint.PolygonSmooth = a->Hint.Fog = a->Hint.Perspective =
        GL_DONT_CARE;
    a->Lighting.ShadeModel = GL_SMOOTH;
    a->Line.StipplePattern = 0xFFFF;
    a->Line.StippleFactor = 1;
    a->Line.Width = 1.0f;
    a->Pixel.IndexShift = a->Pixel.IndexOffset = 0;
    a->Pixel.RedScale = a->Pixel.GreenScale = a->Pixel.BlueScale = a->Pixel.AlphaScale = a->Pixel.DepthScale = 1.0f;
    a->Pixel.RedBias = a->Pixel.GreenBias = a->Pixel.BlueBias = a->Pixel.AlphaBias = a->Pixel.DepthBias = 0.0f;
    a->Pixel.ZoomX = a->Pixel.ZoomY = 1.0f;
    a->Pixel.MapColor = a->Pixel.MapStencil = 0;
    a->Pixel.ReadBuffer = buf;
    a->Point.Size = 1.0f;
    for (int i = 0; i < 32; i++)
        a->PolyStipple.Pattern[i] = 0xFFFFFFFFu;
    a->Scissor.X = a->Scissor.Y = 0;
    a->Scissor.Width = a->Scissor.Height = 0;
    a->Stencil.Func = GL_ALWAYS;
    a->Stencil.Fail = a->Stencil.Pass = a->Stencil.ZPass = GL_KEEP;
    a->Stencil.Reference = 0;
    a->Stencil.CmpMask = 0xFFFFFFFFu;
    a->Stencil.Clear = 0;
    a->Stencil.WriteMask = 0xFFFFFFFFu;
    a->Texture.EnvRed = a->Texture.EnvGreen = a->Texture.EnvBlue = a->Texture.EnvAlpha = 0.0f;
    a->Texture.EnvMode = GL_MODULATE;
    a->Viewport.X = a->Viewport.Y = 0;
    a->Viewport.Width = a->Viewport.Height = 0;
    a->Viewport.Near = 0.0f;
    a->Viewport.Far = 1.0f;

    PixelClientAttrs *p = &rc->Client.Pixel;
    p->PackAlignment = 4;
    p->PackRowLength = p->PackSkipRows = p->PackSkipPixels = 0;
    p->PackLsbFirst = p->PackSwapBytes = 0;
    p->UnpackLsbFirst = p->UnpackSwapBytes = 0;
    p->UnpackAlignment = 4;
    p->UnpackRowLength = p->UnpackSkipRows = p->UnpackSkipPixels = 0;

    // One-entry maps. A failed allocation leaves its pointer null and
    // length 1; the rasterizer must check the pointer.
    RasterMisc *m = &rc->Misc;
    m->PixmapStoSp = (GLuint *)__glMalloc(gc, 4);
    m->PixmapStoSsize = 1;
    if (m->PixmapStoSp)
        m->PixmapStoSp[0] = 0;
    GLfloat **fm[9] = {&m->PixmapItoIp, &m->PixmapRtoRp, &m->PixmapGtoGp, &m->PixmapBtoBp, &m->PixmapAtoAp,
                       &m->PixmapItoRp, &m->PixmapItoGp, &m->PixmapItoBp, &m->PixmapItoAp};
    GLuint *fs[9] = {&m->PixmapItoIsize, &m->PixmapRtoRsize, &m->PixmapGtoGsize, &m->PixmapBtoBsize,
                     &m->PixmapAtoAsize, &m->PixmapItoRsize, &m->PixmapItoGsize, &m->PixmapItoBsize,
                     &m->PixmapItoAsize};
    for (int i = 0; i < 9; i++) {
        *fm[i] = (GLfloat *)__glMalloc(gc, 4);
        *fs[i] = 1;
        if (*fm[i])
            (*fm[i])[0] = 0.0f;
    }
}

// Frees the ten maps of a record, leaving every map empty.
void __glFreePixelMaps(__glContextRec *gc, RasterMisc *m)
{
    __glFree(gc, m->PixmapStoSp);
    __glFree(gc, m->PixmapItoIp);
    __glFree(gc, m->PixmapItoRp);
    __glFree(gc, m->PixmapItoGp);
    __glFree(gc, m->PixmapItoBp);
    __glFree(gc, m->PixmapItoAp);
    __glFree(gc, m->PixmapRtoRp);
    __glFree(gc, m->PixmapGtoGp);
    __glFree(gc, m->PixmapBtoBp);
    __glFree(gc, m->PixmapAtoAp);
    m->PixmapStoSp = nullptr;
    m->PixmapItoIp = m->PixmapItoRp = m->PixmapItoGp = m->PixmapItoBp = m->PixmapItoAp = nullptr;
    m->PixmapRtoRp = m->PixmapGtoGp = m->PixmapBtoBp = m->PixmapAtoAp = nullptr;
    m->PixmapStoSsize = m->PixmapItoIsize = 0;
    m->PixmapItoRsize = m->PixmapItoGsize = m->PixmapItoBsize = m->PixmapItoAsize = 0;
    m->PixmapRtoRsize = m->PixmapGtoGsize = m->PixmapBtoBsize = m->PixmapAtoAsize = 0;
}

void __glNopContextProc(__glContextRec *) {}

} // extern "C"
