#pragma once
// Works around a defect of gcc 12 at -O1 and -O2 (not -O3, not clang, not
// under the sanitizers). The induction-variable pass may rewrite the address
// of one array in terms of another that the same loop walks, as "null plus
// an offset computed from `this`". The later pass that decides whether a
// function has side effects reads that as a null dereference, takes every
// store after it in the block as unreachable, declares the function free of
// effects, and the caller's dead-code pass then deletes the call.
//
// A loop that copies from one member array into another, indexed through a
// third (a list of columns, say), is the shape that meets it. Marking such a
// function TORVANE_KEEP_STORES keeps callers from using what that analysis
// concluded, so the call and its stores stay. platform/sys/tests has the
// reduced program that shows the defect.
#if defined(__GNUC__) && !defined(__clang__)
#define TORVANE_KEEP_STORES __attribute__((noipa))
#else
#define TORVANE_KEEP_STORES
#endif
