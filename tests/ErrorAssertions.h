#pragma once
// Checks an error's type and its exact text in one line, and prints both on failure.

#include <gtest/gtest.h>

#include <string>

#define EXPECT_THROW_MSG(statement, type, message)                                              \
    do {                                                                                        \
        std::string vondrelCaught_;                                                             \
        bool vondrelThrew_ = false;                                                             \
        try {                                                                                   \
            statement;                                                                          \
        } catch (const type& error) {                                                           \
            vondrelThrew_ = true;                                                               \
            vondrelCaught_ = error.what();                                                      \
        }                                                                                       \
        EXPECT_TRUE(vondrelThrew_) << #statement " raised no " #type;                           \
        if (vondrelThrew_) {                                                                    \
            EXPECT_EQ(vondrelCaught_, std::string(message));                                    \
        }                                                                                       \
    } while (false)
