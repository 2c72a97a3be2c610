/*
 * Runs code that should fail and reports mismatches as non-fatal test failures, so the test goes
 * on. The macro takes the expected type at the call and accepts classes derived from it. For
 * tables of cases, raises() packs a type and text into an ExpectedError, which expectRaises()
 * later compares with the exception's exact dynamic type.
 */
#pragma once
// Checks an error's type and its exact text in one line, and prints both on failure.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>

// An exception of an unrelated type is not caught here and leaves the macro. The do-while makes
// the whole a single statement, so it also works in an unbraced if.
#define EXPECT_THROW_MSG(statement, type, message)                                                 \
    do {                                                                                           \
        std::string vondrelCaught_;                                                                \
        bool vondrelThrew_ = false;                                                                \
        try {                                                                                      \
            statement;                                                                             \
        } catch (const type& error) {                                                              \
            vondrelThrew_ = true;                                                                  \
            vondrelCaught_ = error.what();                                                         \
        }                                                                                          \
        EXPECT_TRUE(vondrelThrew_) << #statement " raised no " #type;                              \
        if (vondrelThrew_) {                                                                       \
            EXPECT_EQ(vondrelCaught_, std::string(message));                                       \
        }                                                                                          \
    } while (false)

/// An error that a table of cases expects: its exact type and its text.
struct ExpectedError {
    // A type_index because type_info cannot be copied, and table entries must be.
    std::type_index type;
    std::string message;
};

// Error cannot be deduced, so callers name it: raises<ShapeError>("...").
template <typename Error> ExpectedError raises(std::string message)
{
    return {typeid(Error), std::move(message)};
}

/// Checks that statement raises exactly the expected error, type and text.
inline void expectRaises(const std::function<void()>& statement, const ExpectedError& expected)
{
    try {
        statement();
        ADD_FAILURE() << "no error; expected \"" << expected.message << '"';
    } catch (const std::exception& error) {
        // typeid on the reference gives the thrown object's dynamic type, so a derived class fails
        // here.
        EXPECT_EQ(std::type_index(typeid(error)), expected.type)
            << "raised " << typeid(error).name() << " instead of " << expected.type.name();
        EXPECT_EQ(std::string(error.what()), expected.message);
    }
}
