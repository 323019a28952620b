// Readers of the records of a compiled list, for the white-box list tests
// (they see the library's own headers).
#ifndef KELPAN_TESTS_LIST_RECORDS_H
#define KELPAN_TESTS_LIST_RECORDS_H

#include "kelpan/context.h"
#include "list/records.h"

namespace listfix {

// The first record of list `name`, past any empty blocks; null when the
// list does not exist or holds nothing.
inline const GLubyte *firstRecord(GLuint name)
{
    __glListRec **s = __glLookupList(__gl.context, name);
    if (!s)
        return nullptr;
    const __glListItemRec *b = (*s)->headdata;
    while (b && b->size == 0)
        b = b->nextitem;
    return b ? __glItemData(b) : nullptr;
}

// Bytes of the record at r up to the next one.
inline GLuint recordBytes(const GLubyte *r)
{
    GLuint len;
    const GLubyte *payload = __glRecordPayload(r, &len);
    return (GLuint)(payload - r) + len;
}

} // namespace listfix

#endif
