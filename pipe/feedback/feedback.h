/* Feedback and selection: what the other folders call of feedback/. */
#ifndef KELPAN_PIPE_FEEDBACK_FEEDBACK_H
#define KELPAN_PIPE_FEEDBACK_FEEDBACK_H

#include "kelpan/context.h"

extern "C" {

/* feedback and selection */
void __glInitFeedback(__glContextRec *gc);
void __glInitSelect(__glContextRec *gc);
void __glFeedbackPoint(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glFeedbackLine(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glFeedbackTriangle(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glSelectPoint(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glSelectLine(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glSelectTriangle(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
/* One float into the feedback buffer (dropped once it is full). */
void __glFeedbackTag(__glContextRec *gc, GLfloat value);
/* Window x, y, z of n consecutive vertices from their ndc, into their slots. */
void ValidateWindowAll(__glContextRec *gc, const __glVertexRec *v, GLint n);
/* One vertex in the feedback buffer's layout. */
void FeedbackVertex(__glContextRec *gc, const __glVertexRec *v);
/* The records of glBitmap, glDrawPixels and glCopyPixels in feedback mode:
 * the token and the raster position vertex as it stands. */
void __glFeedbackBitmap(__glContextRec *gc, const __glVertexRec *rasterPos);
void __glFeedbackDrawPixels(__glContextRec *gc, const __glVertexRec *rasterPos);
void __glFeedbackCopyPixels(__glContextRec *gc, const __glVertexRec *rasterPos);
/* One selection hit at window depth z; a new pass. */
void __glSelectHit(__glContextRec *gc, GLfloat z);
void __glStartSelect(__glContextRec *gc);

}

#endif
