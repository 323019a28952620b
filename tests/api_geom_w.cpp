// A four-component vertex that End drops leaves nothing of its w behind.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/rtest.h"

#include <string>

// Each vertex is found again by its position after the divide: (1, 0, 0, 2) lands at (0.5, 0) and
// (0, 1, 0, 2) at (0, 0.5), so only the second triangle's first corner falls in the window around
// (0.5, 0.5). Had it kept a w of 4 it would land at (0.125, 0.125) and found would stay false.
TEST(GeomW, DroppedFourComponentVertexLeavesNoW)
{
    OGLSurface *s = oglCreateSurface(16, 16, OGL_RGBA);
    OGLContext *c = oglCreateContext(s, nullptr);
    oglMakeCurrent(c, s);
    glBegin(GL_TRIANGLES);
    glVertex4f(0, 0, 0, 2);
    glVertex4f(1, 0, 0, 2);
    glVertex4f(0, 1, 0, 2);
    glVertex4f(0.5f, 0.5f, 0, 4);  // incomplete: dropped at End
    glEnd();
    glBegin(GL_TRIANGLES);
    glVertex3f(0.5f, 0.5f, 0);     // takes the dropped vertex's slot
    glVertex3f(0.9f, 0.5f, 0);
    glVertex3f(0.5f, 0.9f, 0);
    glEnd();
    // Only what glFlush itself sends is recorded, so both triangles must still be pending here.
    RenRecordClear();
    RenRecordEnable(1);
    glFlush();
    RenRecordEnable(0);
    bool found = false;
    for (int i = 0; i < RenRecordCount(); i++) {
        const RenRecordEntry *e = RenRecordGet(i);
        if (std::string(e->op) != "Polygons")
            continue;
        for (int v = 0; v < e->nverts; v++)
            if (e->verts[v].ndc.x > 0.45f && e->verts[v].ndc.x < 0.55f && e->verts[v].ndc.y > 0.45f &&
                e->verts[v].ndc.y < 0.55f) {
                found = true;
                EXPECT_FLOAT_EQ(e->verts[v].ndc.w, 1.0f);
            }
    }
    EXPECT_TRUE(found);
    RenRecordClear();
    oglMakeCurrent(nullptr, nullptr);
    oglDestroyContext(c);
    oglDestroySurface(s);
}
