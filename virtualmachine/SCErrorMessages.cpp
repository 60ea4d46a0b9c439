/*
 * Holds the compiler's message texts and hands them out by table position, filtered by a shared
 * warning level.
 */
#include "virtualmachine/SCErrorMessages.h"

namespace {

struct Message {
    int32_t level;
    const char* text;
};

// An entry's index is one less than the number in its text: Get(12) answers "E13:Method not
// defined". Callers pass the index, so reordering entries changes what they print.
const Message kMessages[SCErrorMessages::kCount] = {
    {0, "E01:Syntax error"},
    {0, "E02:Variable already defined"},
    {0, "E03:Function already defined"},
    {1, "W04:Function already declared"},
    {0, "E05:Event already defined"},
    {1, "W06:Event already declared"},
    {0, "E07:Symbol not defined"},
    {0, "E08:Incompatibles types"},
    {0, "E09:Type of expression not expected"},
    {0, "E10:Instruction RETURN is required"},
    {0, "E11:Wrong type for return value"},
    {0, "W12:Instruction RETURN (value) is required"},
    {0, "E13:Method not defined"},
    {0, "E14:Method not declared"},
    {0, "E15:Wrong number of parameters"},
    {0, "E16:Type of one parameter is wrong"},
    {1, "W17:Native type already declared"},
    {1, "W18:Native function already declared"},
    {1, "W19:Unknown native type"},
    {0, "E20:Uncallable symbol"},
    {1, "E21:Symbol already defined"},
    {0, "E22:Class already defined"},
    {0, "E23:String without end"},
    {2, "W24:Visibility conflict between two variables(They have the same name, one of them is hidden.)"},
    {0, "E25:Unable to recover from previous error(s); stopping compilation"},
    {0, "E26:Declaration and definition dont match"},
    {0, "E27:Symbol is not a variable."},
    {0, "E28:Invalid break"},
    {0, "E29:Invalid continue"},
    {0, "E30:Case expression must be constant integer"},
    {0, "E31:Switch expression must be integer"},
};

}  // namespace

// At 0, entries of levels 1 and 2 are held back; a negative value would hide the errors as well.
int32_t SCErrorMessages::mslWarningLevel = 0;

const char* SCErrorMessages::Get(int i) {
    // The range tests come first, so the table is not read outside its bounds. At warning level 1,
    // Get(3) answers its text and Get(23), a level 2 entry, answers null.
    if (i < 0 || i >= kCount || kMessages[i].level > mslWarningLevel) return nullptr;
    return kMessages[i].text;
}
