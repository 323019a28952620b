// A four-component vertex that End drops leaves nothing of its w behind.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/raster_test.h"
#include "gl_fixture.h"

#include <string>

TEST(GeomW, DroppedFourComponentVertexLeavesNoW)
{
    glfix::GLContext g(OGL_RGBA);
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
    glfix::startRecording();
    glFlush();
    RenRecordEnable(0);
    bool found = false;
    for (const glfix::RecordedVertex &r : glfix::verticesOf("Polygons"))
        if (r.v.ndc.x > 0.45f && r.v.ndc.x < 0.55f && r.v.ndc.y > 0.45f && r.v.ndc.y < 0.55f) {
            found = true;
            EXPECT_FLOAT_EQ(r.v.ndc.w, 1.0f);
        }
    EXPECT_TRUE(found);
}
