/*
 * Defines the marker for exported symbols.
 */
#ifndef KELPAN_EXPORT_H
#define KELPAN_EXPORT_H
/* Stays exported even under -fvisibility=hidden. */
#define KGL_EXPORT __attribute__((visibility("default")))
#endif
