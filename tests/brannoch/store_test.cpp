/*
 * Checks how a student record is stored behind a key-and-pointer record: Make_KAPRec stores a
 * copy, Get_DataRec hands a copy back, and Free_RecMemory releases the stored one. The names here
 * are local arrays, which the stored records only point to and which outlive them.
 */
#include "store.h"

#include <gtest/gtest.h>

using namespace brannoch;

namespace {

TEST(Store, StoredRecordIsACopySharingTheNameArray) {
    char Name[] = "Anne";
    StudentRec_T Rec{-12, Name, PartTimeNonMod};
    const KAPRec_T KAPRec = Make_KAPRec(Rec);
    Rec.StuNum = 99;  // the stored copy does not follow the record's fields...
    Rec.Mode = FullTimeMod;
    Name[0] = 'E';  // ...but does share its name array
    const StudentRec_T Stored = Get_DataRec(KAPRec);
    EXPECT_EQ(Stored.StuNum, -12);
    EXPECT_EQ(Stored.Mode, PartTimeNonMod);
    // This compares the two pointers, not the texts, and so proves that the array is shared; the
    // next check compares the text.
    EXPECT_EQ(Stored.Name, Name);
    EXPECT_STREQ(Stored.Name, "Enne");
    EXPECT_EQ(Get_KAPRecKey(KAPRec), -12);
    Free_RecMemory(KAPRec);
}

// Both records are alive at the same time, so their addresses must differ although both keys are
// 0. A key therefore does not identify a stored record.
TEST(Store, EqualKeysDifferentAddresses) {
    char Anne[] = "Anne";
    const KAPRec_T First = Make_KAPRec({0, Anne, FullTimeMod});
    const KAPRec_T Second = Make_KAPRec({0, Anne, PartTimeMod});
    EXPECT_EQ(Get_KAPRecKey(First), Get_KAPRecKey(Second));
    EXPECT_NE(First.Address, Second.Address);
    Free_RecMemory(First);
    Free_RecMemory(Second);
}

TEST(Store, KeyCarriesEverySixteenBitValue) {
    char Anne[] = "Anne";
    const StuNum_T Numbers[] = {0, 1, -1, 32767, -32768};
    for (const StuNum_T Number : Numbers) {
        const KAPRec_T KAPRec = Make_KAPRec({Number, Anne, FullTimeMod});
        EXPECT_EQ(Get_KAPRecKey(KAPRec), Number);
        Free_RecMemory(KAPRec);
    }
}

// The key lives in the key-and-pointer record itself, so it can be read after the release.
// Copy.Address dangles by then, which is why the data is fetched before the release and not after
// it.
TEST(Store, KeyAndEarlierCopiesOutliveTheStoredRecord) {
    char Anne[] = "Anne";
    const KAPRec_T KAPRec = Make_KAPRec({321, Anne, FullTimeNonMod});
    const KAPRec_T Copy = KAPRec;
    const StudentRec_T Earlier = Get_DataRec(Copy);
    Free_RecMemory(KAPRec);
    EXPECT_EQ(Get_KAPRecKey(Copy), 321);
    EXPECT_EQ(Earlier.StuNum, 321);
    EXPECT_STREQ(Earlier.Name, "Anne");
}

// The record's operations assert what they state of their arguments.
TEST(Store, MisuseIsAsserted) {
#if defined(NDEBUG) || !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "assertions are off in this build, or it has no death tests";
#else
    EXPECT_DEBUG_DEATH(Free_RecMemory({7, nullptr}), "Address != nullptr");
    EXPECT_DEBUG_DEATH(Get_DataRec({7, nullptr}), "Address != nullptr");
    EXPECT_DEBUG_DEATH(Write_Rec({7, nullptr, FullTimeMod}), "Name != nullptr");
#endif
}

}  // namespace
