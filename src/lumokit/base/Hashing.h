#pragma once

#include <string>
#include <string_view>

typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace lumo {

// SHA-256 of the given bytes: the 32 raw digest bytes.
std::string sha256(std::string_view bytes);

// SHA-256 of the given bytes as 64 lowercase hex digits.
std::string sha256Hex(std::string_view bytes);
// The same written over `out`, whose buffer is reused.
void assignSHA256Hex(std::string& out, std::string_view bytes);

// The lowercase hexadecimal text of raw bytes, two digits a byte.
std::string hexString(std::string_view bytes);

// A short name for a text in file names: its djb2 hash in lowercase hex digits. It tells texts
// apart; it is no digest to trust.
std::string shortHashName(std::string_view text);

// One SHA-256 computation fed piece by piece, for inputs too large to hold at once.
class SHA256Stream {
public:
    SHA256Stream();
    ~SHA256Stream();
    SHA256Stream(const SHA256Stream&) = delete;
    SHA256Stream& operator=(const SHA256Stream&) = delete;

    void add(std::string_view bytes);
    // The digest as 64 lowercase hex digits; the stream is spent afterwards.
    std::string hexDigest();

private:
    EVP_MD_CTX* context_;
};

} // namespace lumo
