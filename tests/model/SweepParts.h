// A long sweep in parts that the shards of a test program share.
//
// A test that runs some hundreds of maps through id's qbsp takes minutes, and as one test it runs in
// one shard of its program long after the others have ended. Written as a test of parts instead
// (TEST_P on a fixture SweepParts<F>, instantiated over SweepPartNumbers()), each part sweeps its
// share of the table, and googletest's sharding, which deals the tests out in turn, gives the parts,
// which follow one another, to as many shards. Every row of the table is swept by one part.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>

const int kSweepParts = 8;

// The parts' numbers, for INSTANTIATE_TEST_SUITE_P.
inline auto SweepPartNumbers() -> decltype(::testing::Range(0, kSweepParts))
{
    return ::testing::Range(0, kSweepParts);
}

// Part number part's share of a table: every kSweepParts-th row, from the part's own number on.
template <class Row>
std::vector<Row> SweepShare(const std::vector<Row>& table, int part)
{
    std::vector<Row> share;
    for (size_t i = static_cast<size_t>(part); i < table.size(); i += kSweepParts)
        share.push_back(table[i]);
    return share;
}

template <class Fixture>
class SweepParts : public Fixture, public ::testing::WithParamInterface<int>
{
protected:
    // This part's share of a table.
    template <class Row>
    std::vector<Row> Share(const std::vector<Row>& table) const
    {
        return SweepShare(table, this->GetParam());
    }
    // "part 2 of 4", for the test's messages.
    std::string Part() const
    {
        return "part " + std::to_string(this->GetParam() + 1) + " of " + std::to_string(kSweepParts);
    }
};
