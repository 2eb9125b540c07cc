// How the settings password is kept: line 11 of the settings file holds a
// salted, slow hash of it (argon2id). Files written before hashing hold the
// password itself; those are still accepted, and the next save hashes it.
#pragma once

#include <string>

namespace settings {

// A self-describing hash string ("$argon2id$..."). Throws std::runtime_error
// when the hash cannot be made (out of memory).
std::string hashPassword(const std::string& password);

// Whether `answer` is the password `stored` stands for: verified against the
// hash, or, for a stored password that is not a hash, compared in constant
// time.
bool passwordMatches(const std::string& answer, const std::string& stored);

} // namespace settings
