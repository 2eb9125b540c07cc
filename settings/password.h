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
// and matches no answer. Twice the memory and passes of the hashes made here
// (64 MiB, 2 passes, about 0.16 s), so that the password prompt answers within
// a second even for the costliest hash it verifies (about 0.5 s).
inline constexpr std::uint64_t maxHashKibibytes = std::uint64_t{128} << 10; // 128 MiB
inline constexpr std::uint64_t maxHashPasses = 4;
inline constexpr std::uint64_t maxHashLanes = 16;

// Whether `answer` is the password `stored` stands for: verified against the
// hash (within the costs above), or, for a stored password that is not a
// hash, compared in constant time.
bool passwordMatches(const std::string& answer, const std::string& stored);

} // namespace settings
