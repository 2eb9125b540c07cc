// How the settings password is kept: line 11 of the settings file holds a
// salted, slow hash of it (argon2id). Files written before hashing hold the
// password itself; those are still accepted, and the next save hashes it.
#pragma once

#include <cstdint>
#include <string>

namespace settings {

// A self-describing hash string ("$argon2id$..."). Throws std::runtime_error
// when the hash cannot be made (out of memory).
std::string hashPassword(const std::string& password);

// The most a stored hash may cost to verify; one that claims more (a file
// made by hand can claim gigabytes and billions of passes) is never verified
// and matches no answer. The hashes made here cost far less.
inline constexpr std::uint64_t maxHashKibibytes = std::uint64_t{1} << 20; // 1 GiB
inline constexpr std::uint64_t maxHashPasses = 10;
inline constexpr std::uint64_t maxHashLanes = 16;

// Whether `answer` is the password `stored` stands for: verified against the
// hash (within the costs above), or, for a stored password that is not a
// hash, compared in constant time.
bool passwordMatches(const std::string& answer, const std::string& stored);

} // namespace settings
