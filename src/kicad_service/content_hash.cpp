/*
 * Hashes the bytes with OpenSSL's one-shot digest call and spells each byte as two hex digits,
 * high half first, so 0x0a becomes "0a".
 */
#include "kicad_service/content_hash.h"

#include <openssl/evp.h>

namespace lumo {

std::string sha256_hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

}  // namespace lumo
