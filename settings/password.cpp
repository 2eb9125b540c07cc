#include "settings/password.h"

#include <array>
#include <sodium.h>
#include <stdexcept>
#include <string_view>

namespace settings {
namespace {

void requireSodium() {
    if (sodium_init() < 0) {
        throw std::runtime_error("The password library could not be initialised.");
    }
}

bool isHash(std::string_view stored) {
    return stored.starts_with(crypto_pwhash_argon2id_STRPREFIX);
}

// Digests of equal length, so neither the contents nor the length of the
// stored password shows in the time the comparison takes.
std::array<unsigned char, crypto_generichash_BYTES> digest(std::string_view text) {
    std::array<unsigned char, crypto_generichash_BYTES> out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), nullptr, 0);
    return out;
}

} // namespace

std::string hashPassword(const std::string& password) {
    requireSodium();
    std::array<char, crypto_pwhash_STRBYTES> out{};
    if (crypto_pwhash_str_alg(
            out.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("There is not enough memory to protect the password.");
    }
    return out.data();
}

bool passwordMatches(const std::string& answer, const std::string& stored) {
    requireSodium();
    if (isHash(stored)) {
        return crypto_pwhash_str_verify(stored.c_str(), answer.data(), answer.size()) == 0;
    }
    const auto a = digest(answer);
    const auto b = digest(stored);
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace settings
