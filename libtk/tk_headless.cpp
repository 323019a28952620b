// Headless back end: no window at all. The event loop runs a fixed number
// of turns, feeding a scripted key per turn, and the program's end writes
// the last frame as a PNG image (see tkQuit).
#include "tkpriv.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long kDefaultTurns = 10;

struct HeadlessData {
    long turns;
    int *keys;
    size_t numKeys;
};

HeadlessData headless;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

long readTurns()
{
    const char *v = getenv("TK_FRAMES");
    if (!v || !*v)
        return kDefaultTurns;
    errno = 0;
    char *end = nullptr;
    long n = strtol(v, &end, 10);
    if (errno || end == v || *end || n < 0 || n > INT_MAX) {
        fprintf(stderr, "tk: TK_FRAMES=\"%s\" is not a count from 1 up; running %ld turns\n", v, kDefaultTurns);
        return kDefaultTurns;
    }
    return n;
}

bool headlessOpen(tkWindowRec *w, const char *)
{
    headless.turns = readTurns();
    // No turn draws no frame, and the image would show nothing that was
    // asked for: the window is refused.
    if (headless.turns == 0) {
        fprintf(stderr, "tk: TK_FRAMES=0 runs no turn, so no frame is drawn; give 1 or more\n");
        return false;
    }
    headless.keys = nullptr;
    headless.numKeys = 0;
    const char *script = getenv("TK_KEYS");
    if (script && *script) {
        size_t max = strlen(script);
        headless.keys = (int *)malloc(max * sizeof(int));
        if (!headless.keys)
            return false;
        bool bad = false;
        headless.numKeys = tkParseKeys(script, headless.keys, max, &bad);
        if (bad)
            fprintf(stderr, "tk: TK_KEYS has a malformed escape after %zu keys; the rest is ignored\n",
                    headless.numKeys);
    }
    w->backendData = &headless;
    return true;
}

void headlessExec(tkWindowRec *w)
{
    HeadlessData *h = (HeadlessData *)w->backendData;
    // A fresh window is exposed once before anything else happens.
    tkDeliverExpose(w);
    for (long turn = 0; turn < h->turns; turn++) {
        if ((size_t)turn < h->numKeys && h->keys[turn] >= 0)
            tkDeliverKey(w, h->keys[turn], 0);
        tkDeliverRedraw(w);
        tkDeliverIdle(w);
    }
}

void headlessShow(tkWindowRec *) {}

void headlessClose(tkWindowRec *w)
{
    HeadlessData *h = (HeadlessData *)w->backendData;
    if (h) {
        free(h->keys);
        h->keys = nullptr;
        h->numKeys = 0;
    }
}

} // namespace

size_t tkParseKeys(const char *text, int *codes, size_t max, bool *bad)
{
    size_t n = 0;
    *bad = false;
    for (const char *p = text; *p && n < max; p++) {
        if (*p != '\\') {
            codes[n++] = (unsigned char)*p;
            continue;
        }
        switch (p[1]) {
        case 'e':
            codes[n++] = TK_ESCAPE;
            p++;
            break;
        case '.':
            codes[n++] = -1;
            p++;
            break;
        case '\\':
            codes[n++] = '\\';
            p++;
            break;
        case 'x': {
            int hi = hexDigit(p[2]);
            int lo = hi >= 0 ? hexDigit(p[3]) : -1;
            if (lo < 0) {
                *bad = true;
                return n;
            }
            codes[n++] = hi * 16 + lo;
            p += 3;
            break;
        }
        default:
            *bad = true;
            return n;
        }
    }
    return n;
}

const tkBackend tkHeadlessBackend = {"headless", headlessOpen, headlessExec, headlessShow, headlessClose};
