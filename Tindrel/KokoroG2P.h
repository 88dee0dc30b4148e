#pragma once
// The English phonemizer, its token record and the phoneme vocabulary, as the engine uses them.

#include "Tindrel/DataResourcesUtil.h"
#include "Tindrel/EnglishG2P.h"
#include "Tindrel/MToken.h"
#include "Tindrel/Phonemizer.h"
#include "Tindrel/Tokenizer.h"
