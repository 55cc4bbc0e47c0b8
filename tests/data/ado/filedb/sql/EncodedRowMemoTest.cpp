// The memo of the last encoded row gives its bytes back only for a row that encodes the same:
// a value equal as a number but written differently (-0 and 0) is another row.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/ado/filedb/sql/EncodedRowMemo.h"

namespace quorvane::ado::filedb::test {
namespace {

// Found tells whether Asked must hit the memo after Remembered has been stored.
struct MemoCase {
    const char* Name;
    Row Remembered;
    Row Asked;
    bool Found;
};

class EncodedRowMemoFind : public testing::TestWithParam<MemoCase> {};

TEST_P(EncodedRowMemoFind, GivesTheBytesOnlyForTheSameRow) {
    EncodedRowMemo memo;
    // A memo with nothing stored must miss, even for a row that would match later.
    EXPECT_EQ(memo.Find(GetParam().Asked), nullptr);
    memo.Remember(GetParam().Remembered, "bytes");
    const std::string* found = memo.Find(GetParam().Asked);
    // Compares presence with the expectation, so an unexpected hit fails as surely as a miss; the
    // bytes are read only on a hit.
    ASSERT_EQ(found != nullptr, GetParam().Found);
    if (found != nullptr) {
        EXPECT_EQ(*found, "bytes");
    }
}

// NaN is unequal to itself under ==, so its case passes only if the memo matches doubles some
// other way.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Several pairs are equal by value yet must miss: -0.0 and 0.0, integer 1 and double 1.0, and 15
// at scale 1 against 150 at scale 2, both 1.5. In MoreValues the remembered row is a prefix of the
// asked one, so comparing only the shared values would wrongly hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodedRowMemoFind,
    testing::Values(
        MemoCase{"SameValues",
                 {Variant(1), Variant("a"), Variant(2.5), Variant()},
                 {Variant(1), Variant("a"), Variant(2.5), Variant()},
                 true},
        MemoCase{"NegativeZeroIsNotZero",
                 {Variant(1), Variant(-0.0)},
                 {Variant(1), Variant(0.0)},
                 false},
        MemoCase{"TheSameNaN", {Variant(kNaN)}, {Variant(kNaN)}, true},
        MemoCase{"AnIntegerIsNotADouble", {Variant(1)}, {Variant(1.0)}, false},
        MemoCase{"ScaleCounts", {Variant(Decimal{15, 1})}, {Variant(Decimal{150, 2})}, false},
        MemoCase{"NullIsNotEmptyText", {Variant("")}, {Variant()}, false},
        MemoCase{"AnotherText", {Variant("a")}, {Variant("b")}, false},
        MemoCase{"MoreValues", {Variant(1)}, {Variant(1), Variant(2)}, false}),
    [](const testing::TestParamInfo<MemoCase>& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quorvane::ado::filedb::test
