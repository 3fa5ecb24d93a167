/*
 * Runs the request loop on typed input with a small table of two requests and compares the whole
 * dialogue, prompts included. Run answers how often the counting request was carried out.
 */
#include "loop.h"

#include <string>

#include "console_fixture.h"

using namespace common;

namespace {

void Count(int *Calls) { ++*Calls; }
void Say_Menu() { Write_Text("<menu>"); }

// Handlers may take the loop's argument, as Count does, or nothing, as Say_Menu does. There is no
// entry for x because the loop itself ends on it.
const Request_T<int *> Table[] = {{'c', Count}, {'m', Say_Menu}};

class LoopTest : public ConsoleTest {
protected:
    // Runs the loop on Input; answers how often 'c' was carried out.
    int Run(const std::string &Input) {
        Type(Input);
        int Calls = 0;
        Loop(&Calls, Table);
        return Calls;
    }
};

TEST_F(LoopTest, StartsWithTheMenuAndEndsOnXBeforeDispatch) {
    EXPECT_EQ(Run("x"), 0);
    EXPECT_EQ(Output(), "<menu>\n\nNext request [0] ==> ");
}

// Letters are matched by case, so X is an unbound letter and does not end the loop. Unbound
// letters raise the prompt's number too.
TEST_F(LoopTest, CountsEveryLetterAndHintsAtUnboundOnes) {
    EXPECT_EQ(Run("\n\n c\nXq mcx"), 2);
    EXPECT_EQ(Output(),
              "<menu>\n\nNext request [0] ==> "
              "\n\nNext request [1] ==> "
              "\n m for menu \n\n\nNext request [2] ==> "
              "\n m for menu \n\n\nNext request [3] ==> "
              "<menu>\n\nNext request [4] ==> "
              "\n\nNext request [5] ==> ");
}

TEST_F(LoopTest, EndOfInputEndsTheLoopWithALineBreak) {
    EXPECT_EQ(Run("c \n "), 1);
    EXPECT_EQ(Output(), "<menu>\n\nNext request [0] ==> \n\nNext request [1] ==> \n");
}

TEST_F(LoopTest, PromptNumberWrapsAfter32767) {
    // After 32768 letters the count has passed 32767 and shows as 32768 - 65536 = -32768.
    Run(std::string(32768, 'q') + "x");
    const std::string Dialogue = Output();
    EXPECT_NE(Dialogue.find("[32767] ==> \n m for menu \n\n\nNext request [-32768] ==> "), std::string::npos);
    EXPECT_TRUE(Dialogue.ends_with("\n\nNext request [-32768] ==> "));
}

}  // namespace
