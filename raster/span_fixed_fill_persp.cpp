/* The fixed-point textured fill, part two: triangles whose vertices
 * differ in 1/w, their colour and texture coordinates corrected per
 * fragment, and where the level of detail varies, each fragment's level
 * chosen as it goes (see span_fixed_fill.h); a template instance by depth
 * function and depth write. */
#include "span_fixed_fill.h"

#if defined(__SSE2__)

#include <array>
#include <utility>

namespace ras {

constexpr std::array<TexFillFn, 16> kTexFillPersp = texFillTable<true>(std::make_index_sequence<8>{});
constexpr TexFillFn kTexFillPerspNoDepth = fillTex<0, false, true>;

} // namespace ras

#endif
