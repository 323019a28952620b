// Begin/End groups of vertex and attribute records for the vertex-run
// tests: each case issues its group's commands (the same drawing in
// immediate mode or into a list), under a state, and says whether the
// optimiser may store the group as a vertex run.
#ifndef KELPAN_TESTS_LIST_RUN_CASES_H
#define KELPAN_TESTS_LIST_RUN_CASES_H

#include "array/array_paths.h"

#include <functional>
#include <string>
#include <vector>

namespace runcase {

using arrtest::Attr;
using arrtest::Format;

// One row both issues the group and says what to expect of it: how its drawings are compared and
// whether a run results. Changing a field can therefore change the expectation too.
struct Case {
    // More than a label: compare() searches it for "texture generation" and "two sides", so
    // rewording a name can change what is compared.
    std::string what;
    Format f;
    std::string order;   // per vertex: C colour, N normal, T texture, V vertex
    GLenum mode;
    long count;
    arrtest::RunState run;
    std::function<void(long)> extra;  // before vertex i's commands (null: none)
    // ListRuns expects exactly one run record for true and none for false.
    bool converts;
    // What the vertices' fields mean under the case's state: texture
    // coordinates only while texturing, back colours only lit on two sides.
    arrtest::Compare compare() const
    {
        // Coordinates count when the group sends them (a T in the order) or when the state
        // generates them, as in the row with order NV that names texture generation. The last
        // field is true for the row "two sides culled".
        return {order.find('T') != std::string::npos || what.find("texture generation") != std::string::npos,
                false, true, what.find("two sides") != std::string::npos};
    }
};

// Vertex i's commands in the case's order, with whatever it adds first.
inline void vertexCommands(const Case &c, const arrtest::Data &d, long i)
{
    // Runs ahead of the vertex's own commands and within Begin/End, so what it sets applies from
    // vertex i on.
    if (c.extra)
        c.extra(i);
    // Letters may repeat: CCV sends the same colour twice before the vertex. A letter other than
    // C, N or T sends the vertex, so V has to come last for the attributes to belong to it.
    for (char k : c.order) {
        switch (k) {
        case 'C': arrtest::colorCall(c.f.color, d.color.at(i)); break;
        case 'N': arrtest::normalCall(c.f.normal, d.normal.at(i)); break;
        case 'T': arrtest::texCall(c.f.tex, d.tex.at(i)); break;
        default: arrtest::vertexCall(c.f.vertex, d.vertex.at(i)); break;
        }
    }
}

// Needs a current context, and data made in the format c.f for at least c.count vertices, since
// at(i) is asked for the indices below that count.
inline void group(const Case &c, const arrtest::Data &d)
{
    glBegin(c.mode);
    for (long i = 0; i < c.count; i++)
        vertexCommands(c, d, i);
    glEnd();
}

// Sphere mapping derives the coordinates from the normals, so the unlit row that uses this still
// needs its normals.
inline void texturedWithGeneration() { arrtest::textureGeneration(GL_SPHERE_MAP); }
inline void textured() { glEnable(GL_TEXTURE_2D); }

// With colour material on, the current colour replaces material values, so the group's colours
// matter although lighting is on.
inline void litColourMaterial()
{
    arrtest::lightOn();
    glEnable(GL_COLOR_MATERIAL);
}

// The whole drawing moved far outside the view.
inline void movedOutside() { glTranslatef(400.0f, 0.0f, 0.0f); }

// Builds the table anew on each call. Row 0 has to stay one that converts, because
// OnlyWithTheRunsBit takes it as its sample. In the rows fmt() takes the vertex, colour, normal
// and texture formats in that order, and {} leaves one out.
inline std::vector<Case> cases()
{
    const Attr v2{2, GL_FLOAT}, v3{3, GL_FLOAT}, v4{4, GL_FLOAT}, c3f{3, GL_FLOAT}, c4f{4, GL_FLOAT},
        c3ub{3, GL_UNSIGNED_BYTE}, c4ub{4, GL_UNSIGNED_BYTE}, c3d{3, GL_DOUBLE}, n3f{3, GL_FLOAT}, n3b{3, GL_BYTE},
        t1{1, GL_FLOAT}, t2{2, GL_FLOAT}, t3{3, GL_FLOAT}, t4{4, GL_FLOAT}, t2s{2, GL_SHORT};
    using arrtest::fmt;
    // The last member is the function that sets the state up; lambdas combine several where a row
    // needs more than one.
    const arrtest::RunState rgba{}, lit{OGL_RGBA | OGL_DEPTH, false, arrtest::lightOn},
        fb{OGL_RGBA | OGL_DEPTH, true, {}}, fbLit{OGL_RGBA | OGL_DEPTH, true, arrtest::lightOn},
        index{OGL_INDEX | OGL_DEPTH, false, {}}, planes{OGL_RGBA | OGL_DEPTH, false, arrtest::clipPlaneOn},
        texgen{OGL_RGBA | OGL_DEPTH, false, texturedWithGeneration},
        material{OGL_RGBA | OGL_DEPTH, false, litColourMaterial},
        twoSided{OGL_RGBA | OGL_DEPTH, false, [] { arrtest::lightOn(); arrtest::twoSidedCulled(); }},
        outline{OGL_RGBA | OGL_DEPTH, false, arrtest::outlinedNoEdges},
        outside{OGL_RGBA | OGL_DEPTH, false, movedOutside},
        outsideLit{OGL_RGBA | OGL_DEPTH, true, [] { arrtest::lightOn(); textured(); movedOutside(); }},
        tex{OGL_RGBA | OGL_DEPTH, false, textured},
        texLit{OGL_RGBA | OGL_DEPTH, false, [] { arrtest::lightOn(); textured(); }},
        texFbLit{OGL_RGBA | OGL_DEPTH, true, [] { arrtest::lightOn(); textured(); }};
    // The shortest converting row has 40 vertices; the one named too short has 30. The other
    // groups that stay as they are have 60 or more, so their length is not what keeps them.
    std::vector<Case> out = {
        // Layouts a run takes, under the states that read them.
        {"V3F triangles", fmt(v3), "V", GL_TRIANGLES, 90, rgba, {}, true},
        {"V2F line strip", fmt(v2), "V", GL_LINE_STRIP, 70, rgba, {}, true},
        {"C3F V3F lines", fmt(v3, c3f), "CV", GL_LINES, 64, rgba, {}, true},
        {"C4F V2F points, feedback", fmt(v2, c4f), "CV", GL_POINTS, 61, fb, {}, true},
        {"C4UB V3F fan", fmt(v3, c4ub), "CV", GL_TRIANGLE_FAN, 80, rgba, {}, true},
        {"C3UB V3F strip", fmt(v3, c3ub), "CV", GL_TRIANGLE_STRIP, 80, rgba, {}, true},
        {"N3F V3F lit strip", fmt(v3, {}, n3f), "NV", GL_TRIANGLE_STRIP, 100, lit, {}, true},
        {"N3F V3F unlit", fmt(v3, {}, n3f), "NV", GL_QUADS, 96, rgba, {}, true},
        {"N3F V3F unlit, normals for texture generation", fmt(v3, {}, n3f), "NV", GL_TRIANGLES, 90, texgen, {},
         true},
        {"C4F N3F V3F lit quads", fmt(v3, c4f, n3f), "CNV", GL_QUADS, 120, lit, {}, true},
        {"N3F C4F V3F, the normal first", fmt(v3, c4f, n3f), "NCV", GL_QUAD_STRIP, 100, lit, {}, true},
        {"C4F N3F V3F, colour material", fmt(v3, c4f, n3f), "CNV", GL_TRIANGLES, 99, material, {}, true},
        {"C3F N3F V3F, two sides culled", fmt(v3, c3f, n3f), "CNV", GL_TRIANGLE_STRIP, 90, twoSided, {}, true},
        {"T2F V3F polygon across buffers", fmt(v3, {}, {}, t2), "TV", GL_POLYGON, 75, tex, {}, true},
        {"T1F V2F line loop", fmt(v2, {}, {}, t1), "TV", GL_LINE_LOOP, 40, tex, {}, true},
        {"T3F C4UB V3F", fmt(v3, c4ub, {}, t3), "TCV", GL_TRIANGLES, 60, tex, {}, true},
        {"T4F N3F V3F lit, feedback", fmt(v3, {}, n3f, t4), "TNV", GL_TRIANGLE_FAN, 70, texFbLit, {}, true},
        {"T2F C4F N3F V3F lit", fmt(v3, c4f, n3f, t2), "TCNV", GL_TRIANGLES, 120, texLit, {}, true},
        {"C4F V3F, a user clip plane", fmt(v3, c4f), "CV", GL_TRIANGLE_STRIP, 90, planes, {}, true},
        {"C3F V3F outlined, edge flag off", fmt(v3, c3f), "CV", GL_QUADS, 64, outline, {}, true},
        {"C3F V3F, colour-index visual", fmt(v3, c3f), "CV", GL_TRIANGLES, 60, index, {}, true},
        {"C4F N3F V3F large, inside", fmt(v3, c4f, n3f), "CNV", GL_TRIANGLES, 900, lit, {}, true},
        {"C4F N3F V3F large, outside the view", fmt(v3, c4f, n3f), "CNV", GL_TRIANGLE_STRIP, 900, outside, {},
         true},
        {"T2F C3UB V2F large, outside, lit, feedback", fmt(v2, c3ub, {}, t2), "TCV", GL_LINES, 800, outsideLit, {},
         true},
        // Other types: the list holds them as floats.
        {"double colours", fmt(v3, c3d), "CV", GL_TRIANGLES, 60, rgba, {}, true},
        {"byte normals", fmt(v3, {}, n3b), "NV", GL_TRIANGLES, 60, lit, {}, true},
        {"short texture coordinates", fmt(v3, {}, {}, t2s), "TV", GL_TRIANGLES, 60, tex, {}, true},
        // Groups that stay as they are.
        {"too short", fmt(v3, c4f), "CV", GL_TRIANGLES, 30, rgba, {}, false},
        {"four-component vertices", fmt(v4, c4f), "CV", GL_TRIANGLES, 60, rgba, {}, false},
        {"a colour on some vertices only", fmt(v3, c4f), "V", GL_TRIANGLES, 60, rgba,
         [](long i) {
             // Vertices 3, 10, 17 and so on to 59 send a colour, 9 of the 60; the others keep the
             // current one, so the vertices do not share one set of commands.
             if (i % 7 == 3)
                 glColor3f(0.2f, 0.4f, (float)i / 60.0f);
         },
         false},
        {"the order changes", fmt(v3, c4f, n3f), "V", GL_TRIANGLES, 60, lit,
         [](long i) {
             const GLfloat c[4] = {0.5f, (float)i / 60.0f, 0.25f, 1.0f}, n[3] = {0.0f, 0.6f, 0.8f};
             // Odd vertices send colour then normal, even ones normal then colour: the same
             // attributes throughout, but no single order for the group.
             if (i & 1) {
                 glColor4fv(c);
                 glNormal3fv(n);
             } else {
                 glNormal3fv(n);
                 glColor4fv(c);
             }
         },
         false},
        {"a colour twice per vertex", fmt(v3, c3f), "CCV", GL_TRIANGLES, 60, rgba, {}, false},
        {"a material in the group", fmt(v3, {}, n3f), "NV", GL_TRIANGLE_STRIP, 64, lit,
         [](long i) {
             // A single change at vertex 20, in effect from there on. glMaterialfv is legal
             // between Begin and End, but it is not one of the attributes the order string can
             // name.
             if (i == 20) {
                 const GLfloat m[4] = {0.9f, 0.1f, 0.1f, 1.0f};
                 glMaterialfv(GL_FRONT, GL_DIFFUSE, m);
             }
         },
         false},
        {"edge flags in the group", fmt(v3, c3f), "CV", GL_TRIANGLES, 60, outline,
         [](long i) { glEdgeFlag((i % 3) != 1); }, false},
        {"an evaluator point in the group", fmt(v3, c3f), "CV", GL_LINE_STRIP, 60, rgba,
         [](long i) {
             // One evaluator record at vertex 30 is enough to keep the whole group out of a run.
             if (i == 30)
                 glEvalCoord1f(0.5f);
         },
         false},
        {"a colour index in the group", fmt(v3), "V", GL_POINTS, 60, index,
         [](long i) { glIndexi((GLint)i); }, false},
    };
    return out;
}

} // namespace runcase

#endif
