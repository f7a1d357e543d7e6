// Test helpers for raised failures.
#pragma once

#include "foundation/Failure.h"

#include <gtest/gtest.h>

#include <optional>

/// Runs `body` under its own failure frame; answers the failure it raised, if any.
template <class Body>
std::optional<TFailure> CatchRaisedFailure(Body&& body) {
    TFailureFrame frame;
    try {
        body();
        frame.Remove();
    } catch (const TFailure& failure) {  // the test looks at it
        return failure;
    }
    return std::nullopt;
}

/// Expects `statement` to raise failure `number` (any message).
#define EXPECT_FAILURE(statement, number)                                                         \
    do {                                                                                          \
        auto raised_ = CatchRaisedFailure([&] { statement; });                                    \
        if (raised_) {                                                                            \
            EXPECT_EQ(raised_->Number(), (number)) << #statement;                                 \
        } else {                                                                                  \
            ADD_FAILURE() << #statement << " raised no failure, expected " << (number);           \
        }                                                                                         \
    } while (0)

/// Expects `statement` to raise no failure.
#define EXPECT_NO_FAILURE(statement)                                                              \
    do {                                                                                          \
        auto raised_ = CatchRaisedFailure([&] { statement; });                                    \
        if (raised_) ADD_FAILURE() << #statement << " raised " << raised_->what();                \
    } while (0)
