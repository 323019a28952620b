// The displayed buffer as an 8-bit RGB PNG file (libpng, when it was found
// at build time).
#include "tkpriv.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef TK_HAVE_PNG
#include <csetjmp>
#include <png.h>

namespace {

// Everything libpng's longjmp can skip over lives here, not in locals with
// destructors.
struct PngJob {
    FILE *file;
    png_structp png;
    png_infop info;
    uint32_t *pixels;
    png_bytep row;
};

// Accepts a job at any stage of set-up, because unset members are null. The info struct is
// released together with the write struct it belongs to.
void finishJob(PngJob *job)
{
    if (job->png)
        png_destroy_write_struct(&job->png, job->info ? &job->info : nullptr);
    if (job->file)
        fclose(job->file);
    free(job->pixels);
    free(job->row);
}

bool writeRows(PngJob *job, int width, int height)
{
    // libpng reports errors by jumping back here, so this must precede the other libpng calls, and
    // they must all run while this function is active.
    if (setjmp(png_jmpbuf(job->png)))
        return false;
    png_init_io(job->png, job->file);
    png_set_IHDR(job->png, job->info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(job->png, job->info);
    for (int y = 0; y < height; y++) {
        const uint32_t *src = job->pixels + (size_t)y * (size_t)width;
        for (int x = 0; x < width; x++) {
            // Shifts split the word the same way on any byte order: 0x00FF8000 becomes 255, 128,
            // 0.
            job->row[3 * x + 0] = (png_byte)(src[x] >> 16);
            job->row[3 * x + 1] = (png_byte)(src[x] >> 8);
            job->row[3 * x + 2] = (png_byte)src[x];
        }
        png_write_row(job->png, job->row);
    }
    png_write_end(job->png, nullptr);
    return true;
}

} // namespace

int tkWritePNG(const tkWindowRec *w, const char *path)
{
    int width = 0, height = 0;
    if (!w->surface || !oglSurfacePixels(w->surface, &width, &height) || width <= 0 || height <= 0) {
        fprintf(stderr, "tk: no picture to write to %s\n", path);
        return 0;
    }
    PngJob job;
    // finishJob relies on these nulls when a later step fails.
    memset(&job, 0, sizeof job);
    size_t count = (size_t)width * (size_t)height;
    job.pixels = (uint32_t *)malloc(count * sizeof(uint32_t));
    job.row = (png_bytep)malloc((size_t)width * 3);
    if (!job.pixels || !job.row || !tkFrontPixels(w, job.pixels, count, &width, &height)) {
        fprintf(stderr, "tk: out of memory writing %s\n", path);
        finishJob(&job);
        return 0;
    }
    // Opened only once the pixels are in hand, so a failure before this leaves an existing file
    // untouched.
    job.file = fopen(path, "wb");
    if (!job.file) {
        fprintf(stderr, "tk: cannot write %s: %s\n", path, strerror(errno));
        finishJob(&job);
        return 0;
    }
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    job.info = job.png ? png_create_info_struct(job.png) : nullptr;
    bool ok = job.png && job.info && writeRows(&job, width, height);
    // Pushes out what stdio still buffers, so that a write error such as a full disk shows up
    // here.
    if (ok && fflush(job.file) != 0)
        ok = false;
    finishJob(&job);
    if (!ok) {
        fprintf(stderr, "tk: writing %s failed\n", path);
        // Removes the partial image, after finishJob has closed it.
        remove(path);
        return 0;
    }
    return 1;
}

#else

// Answers -1 rather than 0, so tkQuit does not turn a missing libpng into a failed run.
int tkWritePNG(const tkWindowRec *, const char *path)
{
    fprintf(stderr, "tk: built without libpng; the last frame is not written to %s\n", path);
    return -1;
}

#endif
