#pragma once
// The widest vector instructions this process's own kernels may use: the processor's, held at or
// below the maximum oneDNN is given (ONEDNN_MAX_CPU_ISA, or its older name DNNL_MAX_CPU_ISA), so one
// setting moves every kernel down, ours and the libraries' alike (benches measure each level so).

#include <cctype>
#include <cstdlib>
#include <string>

namespace vz {

enum class VectorLevel { baseline, avx2, avx512 };

// The widest level the processor itself has, whatever the limit.
inline VectorLevel processorVectorLevel()
{
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        return VectorLevel::baseline;
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
        return VectorLevel::avx512;
    return VectorLevel::avx2;
#else
    return VectorLevel::baseline;
#endif
}

inline const char* vectorLevelName(VectorLevel level)
{
    switch (level) {
    case VectorLevel::avx512:
        return "AVX-512";
    case VectorLevel::avx2:
        return "AVX2";
    case VectorLevel::baseline:
        break;
    }
    return "baseline";
}

inline VectorLevel vectorLevel()
{
    static const VectorLevel level = [] {
#if defined(__x86_64__) && defined(__GNUC__)
        std::string limit;
        for (const char* name : {"ONEDNN_MAX_CPU_ISA", "DNNL_MAX_CPU_ISA"})
            if (const char* v = std::getenv(name); v && *v && limit.empty())
                limit = v;
        for (char& ch : limit)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        const bool allowAvx512 = limit.empty() || limit == "ALL" ||
                                 limit.find("AVX512") != std::string::npos ||
                                 limit.find("AMX") != std::string::npos;
        const bool allowAvx2 = allowAvx512 || limit.rfind("AVX2", 0) == 0;
        const VectorLevel processor = processorVectorLevel();
        if (allowAvx512 && processor == VectorLevel::avx512)
            return VectorLevel::avx512;
        if (allowAvx2 && processor != VectorLevel::baseline)
            return VectorLevel::avx2;
#endif
        return VectorLevel::baseline;
    }();
    return level;
}

} // namespace vz
