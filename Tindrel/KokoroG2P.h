#pragma once
// The English phonemizer, its token record and the phoneme vocabulary, as the engine uses them.
// Until the English phonemizer is part of the build, a plain stand-in with the same shape serves
// (detail/InterimEnglishG2P.h), so the engine and its payload can be built and tested.

#if __has_include("Tindrel/EnglishG2P.h")
#include "Tindrel/DataResourcesUtil.h"
#include "Tindrel/EnglishG2P.h"
#include "Tindrel/MToken.h"
#include "Tindrel/Phonemizer.h"
#include "Tindrel/Tokenizer.h"
#define VZ_TINDREL_INTERIM_ENGLISH_G2P 0
#else
#include "Tindrel/detail/InterimEnglishG2P.h"
#define VZ_TINDREL_INTERIM_ENGLISH_G2P 1
#endif
