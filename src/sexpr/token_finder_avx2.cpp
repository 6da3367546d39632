// The structural pass for processors with AVX2, BMI and POPCNT: this file
// alone is compiled for them (CMakeLists.txt), and only called where the
// processor has them.
#if defined(__x86_64__)
#include <immintrin.h>

#include "sexpr/token_scan.h"

namespace lumo::token_scan {
namespace {

std::uint64_t half_bits(__m256i hits, int half) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(hits))) << (32 * half);
}

struct Avx2Masks {
    [[gnu::always_inline]] BlockMasks operator()(const char* block) const {
        const __m256i space = _mm256_set1_epi8(0x20), open = _mm256_set1_epi8('('), close = _mm256_set1_epi8(')'),
                      quote = _mm256_set1_epi8('"'), backslash = _mm256_set1_epi8('\\'), hash = _mm256_set1_epi8('#');
        BlockMasks m;
        __m256i rare = _mm256_setzero_si256();
        for (int half = 0; half < 2; ++half) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * half));
            m.space |= half_bits(_mm256_cmpeq_epi8(_mm256_max_epu8(v, space), space), half);  // v <= 0x20, unsigned
            m.paren |= half_bits(_mm256_or_si256(_mm256_cmpeq_epi8(v, open), _mm256_cmpeq_epi8(v, close)), half);
            m.quote |= half_bits(_mm256_cmpeq_epi8(v, quote), half);
            rare = _mm256_or_si256(rare, _mm256_or_si256(_mm256_cmpeq_epi8(v, backslash), _mm256_cmpeq_epi8(v, hash)));
        }
        // Backslashes and "#" are rare outside schematics' texts: their masks only where they are.
        if (!_mm256_testz_si256(rare, rare)) {
            for (int half = 0; half < 2; ++half) {
                const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * half));
                m.backslash |= half_bits(_mm256_cmpeq_epi8(v, backslash), half);
                m.hash |= half_bits(_mm256_cmpeq_epi8(v, hash), half);
            }
        }
        return m;
    }
};

// The places eight at a time without a branch each (tzcnt of no bit is 64):
// up to seven places past the last are written too, and written over later.
struct WriteEight {
    [[gnu::always_inline]] std::size_t operator()(std::uint64_t tokens, std::uint32_t offset, std::uint32_t* out) const {
        const auto n = static_cast<std::size_t>(_mm_popcnt_u64(tokens));
        for (std::size_t i = 0; i < n; i += 8)
            for (std::size_t k = 0; k < 8; ++k) {
                out[i + k] = offset + static_cast<std::uint32_t>(_tzcnt_u64(tokens));
                tokens = _blsr_u64(tokens);
            }
        return n;
    }
};

}  // namespace

BlockMasks block_masks_avx2(const char* block) { return Avx2Masks{}(block); }

std::size_t scan_avx2(TokenScan& s, std::string_view text, std::uint32_t* out, std::size_t room) {
    return scan<Avx2Masks, WriteEight>(s, text, out, room);
}

}  // namespace lumo::token_scan
#endif
