// Pictures for the tests that compare what was drawn with what should have
// been: an image read back from the colour buffer, a comparison with an
// expected image pixel by pixel, and, when they differ, the expected, the
// actual and a difference image written as PNG files whose paths the
// failure message names. The files go to $TEST_TMPDIR when it is set, else
// to test-pictures/ under the folder the test runs in (the build folder's
// tests/ under CTest).
//
// The PNG writer is self-contained (stored deflate blocks, no compression),
// so the tests need no image library.
#ifndef KELPAN_TESTS_PICTURE_H
#define KELPAN_TESTS_PICTURE_H

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace glfix {

// RGBA bytes, bottom row first, as glReadPixels gives them.
struct Image {
    int w = 0, h = 0;
    std::vector<GLubyte> rgba;

    Image() = default;
    Image(int width, int height) : w(width), h(height), rgba((size_t)width * (size_t)height * 4, 0) {}
    GLubyte *at(int x, int y) { return &rgba[((size_t)y * (size_t)w + (size_t)x) * 4]; }
    const GLubyte *at(int x, int y) const { return &rgba[((size_t)y * (size_t)w + (size_t)x) * 4]; }
};

// The colour buffer's w x h pixels from the origin.
inline Image readColour(int w, int h)
{
    Image img(w, h);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    return img;
}

namespace png {

inline uint32_t crc32(const unsigned char *p, size_t n, uint32_t c = 0xFFFFFFFFu)
{
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        for (int k = 0; k < 8; k++)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c;
}

inline void put32(std::vector<unsigned char> &out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back((unsigned char)(v >> s));
}

inline void chunk(std::vector<unsigned char> &out, const char type[5], const std::vector<unsigned char> &data)
{
    put32(out, (uint32_t)data.size());
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(&out[start], out.size() - start) ^ 0xFFFFFFFFu);
}

} // namespace png

// Writes the image's colour (not its alpha) as an 8-bit RGB PNG, top row
// first; false when the file cannot be written.
inline bool writePng(const std::string &path, const Image &img)
{
    std::vector<unsigned char> raw; // filter byte 0, then the row
    raw.reserve((size_t)img.h * ((size_t)img.w * 3 + 1));
    for (int y = img.h - 1; y >= 0; y--) {
        raw.push_back(0);
        for (int x = 0; x < img.w; x++)
            raw.insert(raw.end(), img.at(x, y), img.at(x, y) + 3);
    }
    std::vector<unsigned char> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0;;) {
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back((unsigned char)n);
        z.push_back((unsigned char)(n >> 8));
        z.push_back((unsigned char)~n);
        z.push_back((unsigned char)(~n >> 8));
        z.insert(z.end(), raw.begin() + (ptrdiff_t)at, raw.begin() + (ptrdiff_t)(at + n));
        at += n;
        if (last)
            break;
    }
    png::put32(z, (b << 16) | a);
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> ihdr;
    png::put32(ihdr, (uint32_t)img.w);
    png::put32(ihdr, (uint32_t)img.h);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter choice, no interlace
    png::chunk(out, "IHDR", ihdr);
    png::chunk(out, "IDAT", z);
    png::chunk(out, "IEND", {});
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

// Where the pictures of a failing test go (made when missing), ending in '/'.
inline std::string pictureDir()
{
    std::string dir;
    if (const char *t = std::getenv("TEST_TMPDIR"); t && *t) {
        dir = t;
    } else {
        char cwd[4096];
        dir = getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/test-pictures" : "test-pictures";
    }
    mkdir(dir.c_str(), 0777);
    return dir + "/";
}

// A file name for a picture of the running test: suite, test and label.
inline std::string picturePath(const std::string &label, const char *kind)
{
    std::string name;
    if (const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(t->test_suite_name()) + "." + t->name();
    if (!label.empty())
        name += "." + label;
    for (char &c : name)
        if (!std::isalnum((unsigned char)c) && c != '.' && c != '-')
            c = '_';
    return pictureDir() + name + "." + kind + ".png";
}

// Writes the actual image alone (where only a checksum says what was
// expected) and returns a sentence naming it for a failure message.
inline std::string saveActual(const std::string &label, const Image &actual)
{
    const std::string path = picturePath(label, "actual");
    return writePng(path, actual) ? "actual image: " + path : "could not write " + path;
}

// What a pixel's drawn colour is judged: right, wrong, or any colour will
// do there.
enum class Px { Right, Wrong, Any };
using Judge = std::function<Px(int x, int y, const GLubyte *drawn)>;

// Judges every pixel. When one is wrong, writes <test>.<label>.expected.png,
// .actual.png and .diff.png (dimmed expected where the pixel is right, red
// where it is wrong, dark blue where any colour will do) and fails with the
// count of wrong pixels, the first of them and the three paths.
inline ::testing::AssertionResult samePicture(const std::string &label, const Image &expected, const Image &actual,
                                              const Judge &judge)
{
    if (expected.w != actual.w || expected.h != actual.h)
        return ::testing::AssertionFailure() << "the images differ in size";
    Image diff(actual.w, actual.h);
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < actual.h; y++)
        for (int x = 0; x < actual.w; x++) {
            GLubyte *d = diff.at(x, y);
            switch (judge(x, y, actual.at(x, y))) {
            case Px::Any: d[2] = 96; break;
            case Px::Wrong:
                d[0] = 255;
                if (wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
                break;
            case Px::Right:
                for (int c = 0; c < 3; c++)
                    d[c] = (GLubyte)(expected.at(x, y)[c] / 4);
                break;
            }
        }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    const GLubyte *e = expected.at(firstX, firstY), *a = actual.at(firstX, firstY);
    ::testing::AssertionResult r = ::testing::AssertionFailure();
    r << wrong << " pixels wrong; the first at (" << firstX << ", " << firstY << "): expected about " << (int)e[0]
      << " " << (int)e[1] << " " << (int)e[2] << " " << (int)e[3] << ", drawn " << (int)a[0] << " " << (int)a[1]
      << " " << (int)a[2] << " " << (int)a[3] << "\n";
    const struct {
        const char *kind;
        const Image &img;
    } files[] = {{"expected", expected}, {"actual", actual}, {"diff", diff}};
    for (const auto &f : files) {
        const std::string path = picturePath(label, f.kind);
        r << (writePng(path, f.img) ? f.kind + std::string(" image: ") : std::string("could not write ")) << path
          << "\n";
    }
    return r;
}

// The same with a tolerance per pixel on each of red, green and blue (and
// alpha, with four channels); a negative tolerance: any colour will do
// there.
inline ::testing::AssertionResult samePicture(const std::string &label, const Image &expected, const Image &actual,
                                              const std::function<int(int x, int y)> &tolerance, int channels = 3)
{
    return samePicture(label, expected, actual, [&](int x, int y, const GLubyte *drawn) {
        const int tol = tolerance(x, y);
        if (tol < 0)
            return Px::Any;
        for (int c = 0; c < channels; c++)
            if (std::abs((int)expected.at(x, y)[c] - (int)drawn[c]) > tol)
                return Px::Wrong;
        return Px::Right;
    });
}

} // namespace glfix

#endif
