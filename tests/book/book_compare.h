#pragma once

#include "book/records.h"

#include <gtest/gtest.h>

// Two books hold the same values, list by list, so that a failure names
// the list that differs.
inline void expectSameBook(const Book& a, const Book& b) {
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.accounts, b.accounts);
    EXPECT_EQ(a.transactions, b.transactions);
    EXPECT_EQ(a.bills, b.bills);
    EXPECT_EQ(a.royalties, b.royalties);
    EXPECT_EQ(a.categories, b.categories);
    EXPECT_EQ(a.currency, b.currency);
}
