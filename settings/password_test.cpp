// The stored password hash: only hashes that cost what a password prompt can
// afford are verified; any other is a wrong password, at once.
#include "settings/password.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <sodium.h>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(PasswordHash, OwnHashesAreArgon2id) {
    const std::string stored = settings::hashPassword("Open sesame");
    EXPECT_EQ(stored.rfind("$argon2id$v=19$", 0), 0U) << stored;
}

// The answer matches the password exactly, whether the file keeps its hash
// or, as older files do, the password in the clear.
TEST(PasswordHash, OnlyTheExactPasswordMatches) {
    struct Case {
        const char* password;
        bool hashed;
        const char* answer;
        bool matches;
    };
    std::map<std::string, std::string> hashes;
    for (const Case& c : std::vector<Case>{
             {"Open sesame", true, "Open sesame", true},
             {"Open sesame", true, "open sesame", false},
             {"Open sesame", true, "OPEN SESAME", false},
             {"Open sesame", true, "Open sesame ", false},
             {"x", true, "", false},
             {"", true, "", true},
             {"", true, "x", false},
             {"plain", false, "plain", true},
             {"plain", false, "Plain", false},
             {"plain", false, "plainer", false},
             {"plain", false, "plai", false},
             {"", false, "", true},
             {"", false, "x", false},
         }) {
        SCOPED_TRACE(testing::Message() << c.password << (c.hashed ? " hashed" : " in the clear")
                                        << ", answer " << c.answer);
        // Each hash takes a good part of a second: one per password.
        if (c.hashed && !hashes.contains(c.password)) {
            hashes[c.password] = settings::hashPassword(c.password);
        }
        const std::string stored = c.hashed ? hashes[c.password] : c.password;
        EXPECT_EQ(settings::passwordMatches(c.answer, stored), c.matches);
    }
}

struct CostCase {
    const char* name;
    const char* parameters; // what the hash claims, between "$v=19$" and its salt
};
void PrintTo(const CostCase& c, std::ostream* os) {
    *os << c.name;
}

class CostlyHash : public testing::TestWithParam<CostCase> {
  protected:
    // Made once: each hash takes a good part of a second.
    static const std::string& hashOfPw() {
        static const std::string hash = settings::hashPassword("pw");
        return hash;
    }
};

// The hash of the right answer with its cost changed: with the cost checked,
// the answer is refused. Verified, most of these would not end in a lifetime,
// and the test would end only at its time-out.
TEST_P(CostlyHash, IsAWrongPassword) {
    std::string stored = hashOfPw();
    const std::size_t from = stored.find("$m=") + 1;
    const std::size_t to = stored.find('$', from);
    stored.replace(from, to - from, GetParam().parameters);
    EXPECT_FALSE(settings::passwordMatches("pw", stored)) << stored;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CostlyHash,
    testing::Values(CostCase{"FourGibibytesAndBillionsOfPasses", "m=4194304,t=4294967295,p=1"},
                    CostCase{"BillionsOfPasses", "m=65536,t=4294967295,p=1"},
                    CostCase{"AGibibyteAndTenPasses", "m=1048576,t=10,p=1"},
                    CostCase{"NumberTooLong", "m=99999999999999999999999,t=2,p=1"},
                    CostCase{"ManyLanes", "m=65536,t=2,p=17"}, CostCase{"NoPasses", "m=65536,p=1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A true hash of the right answer that costs just over the limit, one way or
// the other, which libsodium itself verifies: refused all the same.
TEST(PasswordHash, TheRightAnswerToAHashOverTheLimitIsWrong) {
    ASSERT_GE(sodium_init(), 0);
    for (const auto& [passes, kibibytes] :
         {std::pair{settings::maxHashPasses + 1, std::uint64_t{8}},
          std::pair{std::uint64_t{1}, settings::maxHashKibibytes + 1}}) {
        SCOPED_TRACE(testing::Message() << passes << " passes over " << kibibytes << " KiB");
        char stored[crypto_pwhash_STRBYTES] = {};
        ASSERT_EQ(crypto_pwhash_str_alg(stored, "pw", 2, passes, kibibytes * 1024,
                                        crypto_pwhash_ALG_ARGON2ID13),
                  0);
        ASSERT_EQ(crypto_pwhash_str_verify(stored, "pw", 2), 0) << stored;
        EXPECT_FALSE(settings::passwordMatches("pw", stored)) << stored;
    }
}

} // namespace
