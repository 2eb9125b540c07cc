#include "settings/password.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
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

// The number at the start of `text` after `key`, which it then drops; nothing
// when there is no such number or it is too large to matter.
std::optional<std::uint64_t> takeNumber(std::string_view& text, std::string_view key) {
    if (!text.starts_with(key)) {
        return std::nullopt;
    }
    text.remove_prefix(key.size());
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end == text.data()) {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// Whether verifying the hash costs what a password prompt can afford: the
// hash itself says what it costs, and libsodium would pay whatever it says.
bool affordable(std::string_view hash) {
    hash.remove_prefix(std::string_view(crypto_pwhash_argon2id_STRPREFIX).size());
    const auto version = takeNumber(hash, "v=");
    const auto kibibytes = takeNumber(hash, "$m=");
    const auto passes = takeNumber(hash, ",t=");
    const auto lanes = takeNumber(hash, ",p=");
    return version && kibibytes && passes && lanes && hash.starts_with('$') &&
           *kibibytes <= maxHashKibibytes && *passes >= 1 && *passes <= maxHashPasses &&
           *lanes >= 1 && *lanes <= maxHashLanes;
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

static_assert(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 <= maxHashKibibytes &&
                  crypto_pwhash_OPSLIMIT_INTERACTIVE <= maxHashPasses,
              "the hashes made here are verified");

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
        return affordable(stored) &&
               crypto_pwhash_str_verify(stored.c_str(), answer.data(), answer.size()) == 0;
    }
    const auto a = digest(answer);
    const auto b = digest(stored);
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace settings
