// Points the console at strings, so a test can type input and read the output.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console.h"

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { Type(""); }
    void TearDown() override { common::Flush_Console(); }  // while Out still exists

    // Replaces the input with Text and forgets the output so far.
    void Type(const std::string &Text) {
        In.str(Text);
        In.clear();
        Out.str("");
        common::Attach_Console(In.rdbuf(), Out.rdbuf());
    }

    std::string Output() {
        common::Flush_Console();
        return Out.str();
    }

    std::istringstream In;
    std::ostringstream Out;
};
