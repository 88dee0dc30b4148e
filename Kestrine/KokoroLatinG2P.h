#pragma once
// The rule-based Latin-script phonemizers as the engine actor uses them. Until they are part of the
// build, a plain stand-in of the same shape serves (detail/InterimLatinPhonemizer.h).

#if __has_include("latin-g2p/KokoroLatinPhonemizer.h")
#include "latin-g2p/KokoroLatinPhonemizer.h"
#define VZ_KESTRINE_INTERIM_LATIN_G2P 0
#else
#include "Kestrine/detail/InterimLatinPhonemizer.h"
#define VZ_KESTRINE_INTERIM_LATIN_G2P 1
#endif
